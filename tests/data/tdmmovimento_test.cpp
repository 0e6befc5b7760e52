/*
 * Drives the movement data module through an expense's life against a database. The fixture
 * helpers commit a payment plan, walk the expense screen's datasets up to the payable account, and
 * read the installments back with SQL. Each test then calls GerarParcelas, LimparParcelas, the
 * payable and cheque filters, or the settlement calls. All helpers work through mv() and its
 * transaction ts(), so order matters: novaDespesa must run before parcelas() or dinheiroNaEntrada,
 * which read or append to the datasets it opens. Screen effects are checked through tela's
 * recorded boxes, messages, questions and dialogs.
 */
#include "support/modulos.h"

#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;

class TDmMovimentoTest : public testing_support::ModulosTest {
protected:
    TDmMovimento* mv() { return modulos->dmMovimento; }
    db::Transaction* ts() { return mv()->TsMovimento; }
    // Runs one statement on the movement transaction and returns one row's columns by position.
    // Its writes are seen by the module's datasets and are undone by rollbackRetaining.
    std::vector<QVariant> um(const QString& sql, const QVariantList& p = {}) { return db::executeSql(ts(), sql, p); }

    // A payment plan committed by the registers screen: surcharge and its days.
    int plano(double acrescimo, const std::vector<int>& dias) {
        db::Transaction* t = modulos->dm->TsCadSimples;
        // The key is taken from the generator before the insert so the DIAS rows below can point
        // at it.
        const int cod = db::executeSql(t, u"SELECT GEN_ID(GEN_PLANOSPAGAMENTO, 1) FROM RDB$DATABASE"_s).at(0).toInt();
        db::executeSql(t,
                       u"INSERT INTO PLANOSPAGAMENTO (CODPLANOPGTO, DESCRICAO, ACRESCIMO, STATUS, TIPO) "
                       "VALUES (?, 'Plano de teste', ?, 'A', 'A')"_s,
                       {cod, acrescimo});
        // One DIAS row per entry. An empty list leaves the plan without days, which GerarParcelas
        // turns into a single installment due on the movement date (third case below).
        for (int d : dias)
            db::executeSql(t, u"INSERT INTO DIAS (CODDIA, CODPLANOPGTO, DIAS) VALUES (GEN_ID(GEN_DIAS, 1), ?, ?)"_s,
                           {cod, d});
        // Committed on TsCadSimples, a different transaction from ts(), so the plan exists outside
        // it when the movement code looks it up.
        t->commit();
        return cod;
    }

    // The expense screen's steps up to the installments: movement, its value, supplier and payment plan.
    void novaDespesa(double valor, int codPlano, const QDate& data = QDate(2024, 1, 10), bool fornecedor = true) {
        // This filter matches no rows, so QMovimentos opens empty, ready for a new movement.
        mv()->FiltrarMovimentos(u"AND CODMOVIMENTO IS NULL"_s);
        mv()->QMovimentos->open();
        // Every detail set that the installment and totals code uses is opened here, once, so
        // later steps can append to or read them.
        for (Dataset* d : {mv()->QDespesasReceitas, mv()->QFornMov, mv()->QContasPagarReceber, mv()->QParcelasContas,
                           mv()->QDinheiro, mv()->QTotalMov, mv()->QDadosMov})
            d->open();
        Dataset* m = mv()->QMovimentos;
        m->append();
        m->field(u"TIPO"_s)->setValue(u"DP"_s);
        m->field(u"CODIGOCONTABIL"_s)->setValue(u"4.01.005"_s);
        m->field(u"DATA"_s)->setValue(data);
        // The movement is posted first so it exists before its details, then put back in edit.
        // Installments can only change while the movement is in edit, as
        // ParcelaSoSeAlteraComOMovimentoEmEdicaoENuncaQuitada shows.
        m->post();
        m->edit();
        mv()->QDespesasReceitas->append();
        mv()->QDespesasReceitas->field(u"VALOR"_s)->setValue(valor);
        mv()->QDespesasReceitas->post();
        // Leaving the supplier out makes GerarParcelas refuse with a message
        // (DespesaSemFornecedorOuSemDireitoNaoGeraParcelas).
        if (fornecedor) {
            mv()->QFornMov->append();
            mv()->QFornMov->field(u"CODFORNECEDOR"_s)->setValue(1);
            mv()->QFornMov->post();
        }
        mv()->QContasPagarReceber->append();
        mv()->QContasPagarReceber->field(u"CODPLANOPGTO"_s)->setValue(codPlano);
        mv()->QContasPagarReceber->post();
    }

    struct Parcela {
        int nr;
        double valor;
        QDate vencimento;
        QString pago;
    };
    // Reads the rows from the database by the account's CODCONTA, not from QParcelasContas, so it
    // sees what GerarParcelas wrote without a refresh. Ordered by NRPARCELA, so index i holds
    // installment i + 1.
    std::vector<Parcela> parcelas() {
        std::vector<Parcela> out;
        const QVariant conta = mv()->QContasPagarReceber->value(u"CODCONTA"_s);
        for (const auto& r : db::selectSql(ts(),
                                           u"SELECT NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO FROM PARCELASCONTAS "
                                           "WHERE CODCONTA = ? ORDER BY NRPARCELA"_s,
                                           {conta}))
            out.push_back({r[0].toInt(), r[1].toDouble(), r[2].toDate(), r[3].toString()});
        return out;
    }

    // A cash part paid at entry. GerarParcelas divides only what is left: 100 with 30 in cash
    // gives one installment of 70.
    void dinheiroNaEntrada(double valor) {
        mv()->QDinheiro->append();
        mv()->QDinheiro->field(u"VALOR"_s)->setValue(valor);
        mv()->QDinheiro->post();
    }
};

TEST_F(TDmMovimentoTest, GerarParcelasDivideEmDezMilesimosComAcrescimoDoPlano) {
    struct Caso {
        double valor, acrescimo, dinheiro;
        std::vector<int> dias;
        std::vector<double> esperadas;
        std::vector<QDate> vencimentos;
    };
    const QDate d0(2024, 1, 10);
    // Case 1: 100 / 3 = 33.333… is kept to four decimals, due 30, 60 and 90 days after 10 Jan 2024
    // (leap year, so day 60 is 10 Mar). Case 2: 10% of 100 gives 110, in four parts of 27.5. Case
    // 4: 0.02 / 3 = 0.00667 becomes 0.0067.
    const Caso casos[] = {
        {100,
         0,
         0,
         {30, 60, 90},
         {33.3333, 33.3333, 33.3333},
         {QDate(2024, 2, 9), QDate(2024, 3, 10), QDate(2024, 4, 9)}},
        {100, 10, 0, {30, 60, 90, 120}, {27.5, 27.5, 27.5, 27.5}, {}},
        {100, 10, 30, {}, {70}, {d0}}, // no days: what is left after the cash part, no surcharge, due at once
        {0.02, 0, 0, {10, 20, 30}, {0.0067, 0.0067, 0.0067}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        novaDespesa(c.valor, plano(c.acrescimo, c.dias), d0);
        if (c.dinheiro > 0)
            dinheiroNaEntrada(c.dinheiro);
        mv()->GerarParcelas();
        const auto ps = parcelas();
        ASSERT_EQ(ps.size(), c.esperadas.size());
        for (size_t i = 0; i < ps.size(); ++i) {
            EXPECT_EQ(ps[i].nr, int(i) + 1);
            EXPECT_DOUBLE_EQ(ps[i].valor, c.esperadas[i]);
            EXPECT_EQ(ps[i].pago, u"N"_s);
            // An empty vencimentos list means the due dates are not checked for that case.
            if (!c.vencimentos.empty()) {
                EXPECT_EQ(ps[i].vencimento, c.vencimentos[i]);
            }
        }
        // The movement total keeps the typed value. In case 2 the surcharge goes into the
        // installments (4 × 27.5 = 110) but not into VALORTOTAL (100).
        EXPECT_DOUBLE_EQ(mv()->QMovimentos->field(u"VALORTOTAL"_s)->asFloat(), c.valor);
        EXPECT_TRUE(mv()->QMovimentos->editing());
        mv()->QMovimentos->cancel();
        // Cancelling and rolling back removes each case's movement and installments, so every case
        // starts from the sample data. Retaining keeps ts() open for the next novaDespesa.
        ts()->rollbackRetaining();
    }
    EXPECT_TRUE(tela->mensagens.isEmpty());
    EXPECT_TRUE(tela->caixas.isEmpty());
}

TEST_F(TDmMovimentoTest, DinheiroMaiorQueOTotalApagaAsParcelasEAvisa) {
    // In the sample data, plan 4 gives three installments, as the assertion below requires.
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    ASSERT_EQ(parcelas().size(), 3u);
    // Cash of 150 against 100 leaves −50. The three old rows are deleted before the negative
    // amount is refused, so the list ends empty and a box is shown.
    dinheiroNaEntrada(150);
    mv()->GerarParcelas();
    EXPECT_TRUE(parcelas().empty()) << "the old installments are gone";
    EXPECT_EQ(tela->caixas, QStringList{u"Não é possivel gerar parcelas com valor negativo!"_s});
}

TEST_F(TDmMovimentoTest, GerarParcelasNaoFazNadaSemValorSemPlanoOuComParcelaPaga) {
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    ASSERT_EQ(parcelas().size(), 3u);

    // Without a plan: the old installments stay.
    mv()->QContasPagarReceber->edit();
    // With no plan, GerarParcelas returns early and the earlier installments stay.
    mv()->QContasPagarReceber->field(u"CODPLANOPGTO"_s)->clear();
    mv()->QContasPagarReceber->post();
    mv()->GerarParcelas();
    EXPECT_EQ(parcelas().size(), 3u);

    // A total below one cent: likewise.
    mv()->QContasPagarReceber->edit();
    // Plan 2 is put back so that the sub-cent value below is the only cause of the refusal.
    mv()->QContasPagarReceber->field(u"CODPLANOPGTO"_s)->setValue(2);
    mv()->QContasPagarReceber->post();
    mv()->QDespesasReceitas->edit();
    // 0.004 is under one cent: no rows change and no box is shown.
    mv()->QDespesasReceitas->field(u"VALOR"_s)->setValue(0.004);
    mv()->QDespesasReceitas->post();
    mv()->GerarParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    EXPECT_TRUE(tela->caixas.isEmpty());

    // A settled installment: refused, everything kept, and clearing is refused too.
    um(u"UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODCONTA = ? AND NRPARCELA = 2"_s,
       {mv()->QContasPagarReceber->value(u"CODCONTA"_s)});
    mv()->QParcelasContas->refresh();
    mv()->QDespesasReceitas->edit();
    mv()->QDespesasReceitas->field(u"VALOR"_s)->setValue(500);
    mv()->QDespesasReceitas->post();
    mv()->GerarParcelas();
    // Both calls are refused with a box each, and LimparParcelas refuses before asking its
    // question, so tela->perguntas stays empty.
    mv()->LimparParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    EXPECT_EQ(tela->caixas, (QStringList{u"Já tem Parcela paga, não pode ser gerado outras parcelas!"_s,
                                         u"Já tem Parcela paga, não pode ser excluido nenhuma parcela!"_s}));
    EXPECT_TRUE(tela->perguntas.isEmpty());
}

TEST_F(TDmMovimentoTest, ParcelaComPagamentoNaoEhApagadaNemRegerada) {
    novaDespesa(300, 4);
    mv()->GerarParcelas();
    const auto antes = parcelas();
    ASSERT_EQ(antes.size(), 3u);
    // Adds a payment of 10 to installment 1 without marking it settled. The recorded payment alone
    // is what blocks regenerating and clearing.
    um(u"INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) SELECT GEN_ID(GEN_PARCELASPGTO, 1), "
       "CODPARCELA, 10, CURRENT_DATE, 'D' FROM PARCELASCONTAS WHERE CODCONTA = ? AND NRPARCELA = 1"_s,
       {mv()->QContasPagarReceber->value(u"CODCONTA"_s)});
    mv()->GerarParcelas();
    mv()->LimparParcelas();
    ASSERT_EQ(tela->caixas.size(), 2);
    EXPECT_TRUE(tela->caixas[0].startsWith(u"Já tem Parcela com pagamento lançado, não pode ser gerado"_s));
    EXPECT_TRUE(tela->caixas[1].startsWith(u"Já tem Parcela com pagamento lançado, não pode ser excluido"_s));
    EXPECT_TRUE(tela->perguntas.isEmpty()) << "refused before asking";
    EXPECT_EQ(parcelas().size(), 3u);
}

TEST_F(TDmMovimentoTest, DespesaSemFornecedorOuSemDireitoNaoGeraParcelas) {
    novaDespesa(100, 4, QDate(2024, 1, 10), false);
    mv()->GerarParcelas();
    EXPECT_EQ(tela->mensagens, QStringList{u"Para Gerar parcelas é necessário escolher o fornecedor!"_s});
    EXPECT_TRUE(parcelas().empty());
    mv()->QMovimentos->cancel();
    ts()->rollbackRetaining();

    // MARIA loses "Compra"/"Parcelas": the check shows its refusal and nothing is generated.
    db::executeSql(modulos->dm->Transaction, u"UPDATE ACOESTABELAS SET PERMITIDO = 'N' WHERE CODACAOTABELA = 3"_s);
    modulos->dm->Transaction->commit();
    ASSERT_TRUE(logar(u"MARIA"_s));
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    EXPECT_TRUE(parcelas().empty());
    // The double space is part of the message as built.
    EXPECT_EQ(tela->caixas, QStringList{u"Usuário não autorizado a  (Parcelas)  (Compra)"_s});
}

TEST_F(TDmMovimentoTest, LimparParcelasPerguntaAntes) {
    novaDespesa(90, 4);
    mv()->GerarParcelas();
    // tela->respostas supplies answers to the next questions in order: false keeps the rows, true
    // clears them.
    tela->respostas = {false};
    mv()->LimparParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    tela->respostas = {true};
    mv()->LimparParcelas();
    EXPECT_TRUE(parcelas().empty());
    EXPECT_EQ(tela->perguntas, (QStringList{u"Limpar Parcelas?"_s, u"Limpar Parcelas?"_s}));
    // Clearing also empties the open QParcelasContas, not only the table.
    EXPECT_TRUE(mv()->QParcelasContas->isEmpty());
}

TEST_F(TDmMovimentoTest, ParcelaSoSeAlteraComOMovimentoEmEdicaoENuncaQuitada) {
    novaDespesa(100, 2);
    mv()->GerarParcelas();
    Dataset* p = mv()->QParcelasContas;
    // Plan 2 gives a single installment.
    ASSERT_EQ(p->recordCount(), 1);
    // Posting takes the movement out of edit. From then on, editing or appending an installment
    // aborts and leaves the set browsing.
    mv()->QMovimentos->post();
    EXPECT_THROW(p->edit(), db::AbortError);
    EXPECT_THROW(p->append(), db::AbortError);
    EXPECT_FALSE(p->editing());
    mv()->QMovimentos->edit();
    // All installments are settled while the movement is back in edit. Editing is still refused,
    // now with a box.
    um(u"UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODCONTA = ?"_s, {mv()->QContasPagarReceber->value(u"CODCONTA"_s)});
    p->refresh();
    EXPECT_THROW(p->edit(), db::AbortError);
    EXPECT_EQ(tela->caixas, QStringList{u"Parcela já baixada, não poe ser alterado!"_s});
    EXPECT_FALSE(p->editing());
}

TEST_F(TDmMovimentoTest, DescontoEAcrescimoSeExcluem) {
    novaDespesa(200, 4);
    Dataset* d = mv()->QDadosMov;
    d->append();
    EXPECT_DOUBLE_EQ(d->field(u"VALORMOVIMENTO"_s)->asFloat(), 200);
    EXPECT_DOUBLE_EQ(d->field(u"TOTALFINAL"_s)->asFloat(), 200);
    EXPECT_EQ(d->field(u"TIPODESCONTO"_s)->asString(), u"%"_s);
    // 10% of 200 takes 20 off, giving 180. Setting a discount zeroes the surcharge.
    d->field(u"DESCONTO"_s)->setValue(10.0);
    EXPECT_DOUBLE_EQ(d->field(u"TOTALFINAL"_s)->asFloat(), 180);
    EXPECT_DOUBLE_EQ(d->field(u"ACRESCIMO"_s)->asFloat(), 0);
    d->field(u"TIPOACRESCIMO"_s)->setValue(u"$"_s);
    // A flat surcharge of 5 gives 200 + 5 = 205 and zeroes the discount, since the two exclude
    // each other.
    d->field(u"ACRESCIMO"_s)->setValue(5.0);
    EXPECT_DOUBLE_EQ(d->field(u"TOTALFINAL"_s)->asFloat(), 205);
    EXPECT_DOUBLE_EQ(d->field(u"DESCONTO"_s)->asFloat(), 0);
    d->post();
    // Editing again recomputes from the server's totals (the surcharge is now part of TOTALGERAL).
    d->edit();
    EXPECT_DOUBLE_EQ(d->field(u"TOTALFINAL"_s)->asFloat(), 205);
    d->cancel();
}

TEST_F(TDmMovimentoTest, MovimentoSemPlanoDeContasFicaEmEdicaoSemAviso) {
    mv()->FiltrarMovimentos(u"AND CODMOVIMENTO IS NULL"_s);
    EXPECT_EQ(mv()->QMovimentos->sql(),
              (QStringList{u"select * from MOVIMENTOSPRODUTOS"_s, u"WHERE TIPO IN ('DP', 'RE', 'DF')"_s,
                           u"AND CODMOVIMENTO IS NULL"_s}));
    mv()->QMovimentos->open();
    mv()->QMovimentos->append();
    EXPECT_EQ(mv()->QMovimentos->field(u"CODFILIAL"_s)->asInteger(), 1) << "configured default branch";
    EXPECT_EQ(mv()->QMovimentos->field(u"SITUACAO"_s)->asString(), u"A"_s);
    mv()->QMovimentos->field(u"TIPO"_s)->setValue(u"DP"_s);
    // A DP movement with no accounting code aborts without any box or message and stays in insert,
    // so the user can still fill it in.
    EXPECT_THROW(mv()->QMovimentos->post(), db::AbortError);
    EXPECT_EQ(mv()->QMovimentos->state(), db::DatasetState::Insert);
    EXPECT_TRUE(tela->caixas.isEmpty());
    EXPECT_TRUE(tela->mensagens.isEmpty());
    // A purchase takes the configured purchase account.
    mv()->QMovimentos->field(u"TIPO"_s)->setValue(u"CO"_s);
    mv()->QMovimentos->post();
    EXPECT_EQ(mv()->QMovimentos->field(u"CODIGOCONTABIL"_s)->asString(), u"4.02.003"_s);
}

TEST_F(TDmMovimentoTest, FalhaAoGravarMostraAMensagemDoConjuntoEPara) {
    novaDespesa(100, 4, QDate(2024, 1, 10), false);
    // A detail settled by the movement's save fails: the detail's message, and the save stops.
    mv()->QDocumentoMov->open();
    mv()->QDocumentoMov->append();
    // An invalid CFOP makes the document detail fail when the movement's save sends it.
    mv()->QDocumentoMov->field(u"CODCFOP"_s)->setValue(999); // no such code
    EXPECT_THROW(mv()->Gravar(mv()->QMovimentos), db::AbortError);
    ASSERT_EQ(tela->caixas.size(), 1);
    // The box names the failing dataset, then a newline, then the cause; the next assertion
    // requires that the cause is there.
    EXPECT_TRUE(tela->caixas[0].startsWith(u"Nao foi possível gravar Documento\n"_s)) << qPrintable(tela->caixas[0]);
    EXPECT_GT(tela->caixas[0].size(), u"Nao foi possível gravar Documento\n"_s.size()) << "and why";
    EXPECT_FALSE(mv()->QDocumentoMov->updatesPending()) << "the refused change is not sent again";
    EXPECT_EQ(mv()->QDocumentoMov->state(), db::DatasetState::Insert) << "it waits in the form to be corrected";
    EXPECT_TRUE(mv()->QMovimentos->editing());

    tela->caixas.clear();
    mv()->QFornMov->append();
    mv()->QFornMov->field(u"CODFORNECEDOR"_s)->setValue(999); // no such supplier
    // Gravar can also be called on a detail set directly. The message then names that detail.
    EXPECT_THROW(mv()->Gravar(mv()->QFornMov), db::AbortError);
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].startsWith(u"Nao foi possível gravar Fornecedor\n"_s));
}

// --- open payables, payments, cheques ----------------------------------------------------------------------------

TEST_F(TDmMovimentoTest, FiltrarContasPagarMontaAsLinhasEListaAsAbertas) {
    // With no filter and no order, the SQL keeps its four lines, the last two empty.
    mv()->FiltrarContasPagar({}, {});
    Dataset* q = mv()->QContasPagar;
    EXPECT_EQ(q->sql(),
              (QStringList{u"SELECT * FROM SPCONTASPAGAR PC"_s, u"WHERE PC.PAGO ='N'"_s, QString(), QString()}));
    q->open();
    // The view's row count matches a count over the base tables of unsettled installments on CO,
    // DP and DF movements: 14 in the sample.
    EXPECT_EQ(q->recordCount(), um(u"SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                                   "P.CODCONTA JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = C.CODMOVIMENTO WHERE "
                                   "P.PAGO = 'N' AND M.TIPO IN ('CO', 'DP', 'DF')"_s)
                                    .at(0)
                                    .toInt());
    EXPECT_EQ(q->recordCount(), 14);

    // The filter brings a :DATA parameter. The loop checks that every due date is on or before
    // today and that dates never go down.
    mv()->FiltrarContasPagar(u"AND PC.VENCIMENTO<=:DATA"_s, u"ORDER BY PC.VENCIMENTO"_s);
    q->paramByName(u"DATA"_s).setValue(QDate::currentDate());
    q->open();
    ASSERT_GT(q->recordCount(), 0);
    QDate anterior;
    for (q->first(); !q->eof(); q->next()) {
        const QDate v = q->field(u"VENCIMENTO"_s)->asDate();
        EXPECT_LE(v, QDate::currentDate());
        EXPECT_TRUE(anterior.isNull() || anterior <= v);
        anterior = v;
    }
    EXPECT_EQ(q->field(u"RESTANTE"_s)->displayLabel, u"Valor"_s);
}

TEST_F(TDmMovimentoTest, FornecedorComApostrofoEhAchadoPeloFiltro) {
    // Sample rows are inserted directly with key 500, for a supplier whose name contains an
    // apostrophe.
    um(u"INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME) VALUES (50, 'D''Ávila Madeiras')"_s);
    um(u"INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) VALUES (500, '4.01.005', "
       "1, 'DP', CURRENT_DATE)"_s);
    um(u"INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (500, 50)"_s);
    um(u"INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO, CODPLANOPGTO) VALUES (500, 500, 2)"_s);
    um(u"INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO) VALUES (500, "
       "500, 1, 77, CURRENT_DATE, 'N')"_s);
    const QString nome = u"D'Ávila Madeiras"_s;
    // Aspas turns the name into a quoted SQL literal, so the apostrophe reaches the view intact
    // and the equality finds the one row.
    mv()->FiltrarContasPagar(u"AND PC.FORNECEDOR = "_s + sqltexto::Aspas(nome), u"ORDER BY PC.FORNECEDOR"_s);
    mv()->QContasPagar->open();
    ASSERT_EQ(mv()->QContasPagar->recordCount(), 1);
    EXPECT_EQ(mv()->QContasPagar->field(u"CODPARCELA"_s)->asInteger(), 500);
    EXPECT_EQ(mv()->QContasPagar->field(u"FORNECEDOR"_s)->asString(), nome);
    // Escapar is used inside a hand-written quoted LIKE pattern. UPPER on both sides lets "d'á"
    // match "D'Ávila".
    mv()->FiltrarContasPagar(u"AND UPPER(PC.FORNECEDOR) LIKE UPPER('"_s + sqltexto::Escapar(u"d'á"_s) + u"%')"_s, {});
    mv()->QContasPagar->open();
    EXPECT_EQ(mv()->QContasPagar->recordCount(), 1);
}

TEST_F(TDmMovimentoTest, ChequesAPagarEEmCarteira) {
    // With an empty filter the cheque query has six lines, the third left blank.
    mv()->FiltrarChequesPagar({});
    Dataset* p = mv()->QPesquisaChPagar;
    EXPECT_EQ(p->sql().size(), 6);
    EXPECT_EQ(p->sql()[2], QString());
    p->open();
    QList<int> cods;
    for (p->first(); !p->eof(); p->next())
        cods << p->field(u"CODCHEQUE"_s)->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{2, 3, 4, 5})) << "cheque 1 cleared; 4 came back";
    ASSERT_TRUE(p->locate(u"CODCHEQUE"_s, 4));
    EXPECT_EQ(p->field(u"ALINEA"_s)->asString(), u"11"_s);

    // Only two cheques to pay are due by today.
    mv()->FiltrarChequesPagar(u"AND SP.VENCIMENTO<=:DATA"_s);
    p->paramByName(u"DATA"_s).setValue(QDate::currentDate());
    p->open();
    EXPECT_EQ(p->recordCount(), 2);

    mv()->FiltrarChequesReceber({});
    Dataset* r = mv()->QPesquisaCheques;
    r->open();
    cods.clear();
    for (r->first(); !r->eof(); r->next())
        cods << r->field(u"CODCHEQUE"_s)->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{11, 12, 13})) << "14 was passed on";

    // The codes go in as one already-quoted, comma-separated text.
    mv()->AbrirChequesParcelas(u"'1', '8'"_s);
    cods.clear();
    for (mv()->QViewChParcelas->first(); !mv()->QViewChParcelas->eof(); mv()->QViewChParcelas->next())
        cods << mv()->QViewChParcelas->field(u"CODCHEQUE"_s)->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{1, 4}));
}

TEST_F(TDmMovimentoTest, QuitarParcelaPorCodigo) {
    // An unknown code returns false with a message and writes nothing.
    EXPECT_FALSE(mv()->QuitarParcela(u"99999"_s));
    EXPECT_EQ(tela->mensagens, QStringList{u"Parcela não encontrada!"_s});
    EXPECT_TRUE(mv()->QuitarParcela(u"5"_s));
    EXPECT_EQ(um(u"SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5"_s).at(0).toString(), u"S"_s);
    // contar reads outside ts(), so it only sees committed data: 0 until the commitRetaining
    // below.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 5 AND PAGO = 'S'"_s), 0)
        << "nothing committed";
    ts()->commitRetaining();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 5 AND PAGO = 'S'"_s), 1);
    // The code is compared as quoted text and the row is locked with WITH LOCK while it is being
    // settled.
    EXPECT_EQ(mv()->QQuitaParcela->sql(),
              (QStringList{u"select * from PARCELASCONTAS"_s, u"WHERE CODPARCELA ='5'"_s, u"WITH LOCK"_s}));

    // Settled already (by another workstation, say): refused by name, nothing written.
    EXPECT_FALSE(mv()->QuitarParcela(u"5"_s));
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(u"(código 5,"_s)) << qPrintable(tela->caixas[0]);
    EXPECT_TRUE(tela->caixas[0].contains(u"já foi quitada"_s)) << qPrintable(tela->caixas[0]);
    // The refusal leaves ts() with no pending change.
    EXPECT_FALSE(ts()->dirty()) << "nothing applied for it";
}

TEST_F(TDmMovimentoTest, PagamentoComCaixaEMovimentoDeCaixa) {
    ASSERT_TRUE(logar(u"MARIA"_s));
    mv()->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
    mv()->QContasPagar->paramByName(u"COD"_s).setValue(4);
    mv()->QContasPagar->open();
    mv()->QPagamento->open();
    EXPECT_EQ(mv()->QPagamento->recordCount(), 1) << "the sample's part payment";
    // A new payment starts on installment 4 with branch 1, the remaining 1250.8, type D, MARIA's
    // employee code 2, today's date and account 2.01.001.
    mv()->QPagamento->append();
    Dataset* pg = mv()->QPagamento;
    EXPECT_EQ(pg->field(u"CODPARCELA"_s)->asInteger(), 4);
    EXPECT_EQ(pg->field(u"CODFILIAL"_s)->asInteger(), 1);
    EXPECT_DOUBLE_EQ(pg->field(u"VALOR"_s)->asFloat(), 1250.8);
    EXPECT_EQ(pg->field(u"TIPO"_s)->asString(), u"D"_s);
    EXPECT_EQ(pg->field(u"CODFUNCIONARIO"_s)->asInteger(), 2);
    EXPECT_EQ(pg->field(u"DATA"_s)->asDate(), QDate::currentDate());
    EXPECT_EQ(pg->field(u"CODIGOCONTABIL"_s)->asString(), u"2.01.001"_s);
    // A part payment of 750.8 instead of the whole remainder.
    pg->field(u"VALOR"_s)->setValue(750.8);
    pg->post();
    const int cod = pg->field(u"CODPARCELAPGTO"_s)->asInteger();

    // The stored value compares equal to 750.8, so the digits beyond it are dropped.
    mv()->LancarCaixaParcela(u"Copel"_s, u"PAGAMENTO"_s, 750.80004999, u"DINHEIRO"_s);
    const auto cx =
        um(u"SELECT VALOR, DESCRICAO, FORMAPGTO, TIPOMOV, DATA FROM CAIXAPARCELAS ORDER BY CODCXPARCELA DESC ROWS 1"_s);
    EXPECT_DOUBLE_EQ(cx[0].toDouble(), 750.8);
    EXPECT_EQ(cx[1].toString(), u"Copel"_s);
    EXPECT_EQ(cx[2].toString(), u"DINHEIRO"_s);
    EXPECT_EQ(cx[4].toDate(), QDate::currentDate());

    mv()->GerarMovCaixaPgto(cod);
    // A second call for the same payment replaces its cash entry, leaving one PP row of 750.8.
    mv()->GerarMovCaixaPgto(cod);
    const auto mc = um(u"SELECT COUNT(*), MAX(VALOR), MAX(TIPO) FROM MOVCAIXA WHERE CODPARCELAPGTO = ?"_s, {cod});
    EXPECT_EQ(mc[0].toInt(), 1) << "rebuilt, not doubled";
    EXPECT_DOUBLE_EQ(mc[1].toDouble(), 750.8);
    EXPECT_EQ(mc[2].toString(), u"PP"_s);

    // Once settled, installment 4 no longer appears in the open-payables list.
    mv()->QuitarParcela(QString::number(4));
    mv()->FiltrarContasPagar({}, {});
    mv()->QContasPagar->open();
    EXPECT_FALSE(mv()->QContasPagar->locate(u"CODPARCELA"_s, 4)) << "a settled installment leaves the list";
}

TEST_F(TDmMovimentoTest, DepositoDuasVezesFalhaNaChave) {
    mv()->ConfirmarDeposito(2, QString(), QDate::currentDate());
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 2"_s).at(0).toInt(), 1);
    // Depositing cheque 2 a second time breaks the unique key and throws.
    EXPECT_THROW(mv()->ConfirmarDeposito(2, u"de novo"_s, QDate::currentDate()), db::UniqueKeyError);
    // Nothing was committed, so the rollback also removes the first deposit.
    ts()->rollbackRetaining();
    EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 2"_s).at(0).toInt(), 0);
}

TEST_F(TDmMovimentoTest, DevolverChequeCriaOuReabreADevolucao) {
    QString alinea = u"11"_s;
    // Acts as the user in the return dialog: it fills ALINEA, posts through the module passed as
    // ctx, and returns 1.
    tela->dialogo = [&](const QString&, QObject* ctx) {
        auto* m = qobject_cast<TDmMovimento*>(ctx);
        m->QDevolveCheque->field(u"ALINEA"_s)->setValue(alinea);
        m->QDevolveCheque->post();
        return 1;
    };
    // Cheque 3 has no return yet, so a new row is created, dated today.
    mv()->DevolverCheque(3); // no return yet
    EXPECT_EQ(tela->dialogos, QStringList{TDmMovimento::dialogoDevolveCheque()});
    auto r = um(u"SELECT ALINEA, DATA FROM CHDEVOLVIDOS WHERE CODCHEQUE = 3"_s);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].toString(), u"11"_s);
    EXPECT_EQ(r[1].toDate(), QDate::currentDate());

    alinea = u"12"_s;
    QString estado;
    // Records the state the dialog finds QDevolveCheque in, before changing it.
    tela->dialogo = [&](const QString&, QObject*) {
        estado = mv()->QDevolveCheque->state() == db::DatasetState::Edit ? u"edit"_s : u"other"_s;
        mv()->QDevolveCheque->field(u"ALINEA"_s)->setValue(alinea);
        mv()->QDevolveCheque->post();
        return 1;
    };
    // Cheque 4 already has a return, so its row is reopened in edit and changed to "12" instead of
    // a second row being appended.
    mv()->DevolverCheque(4); // returned before: reopened
    EXPECT_EQ(estado, u"edit"_s);
    EXPECT_EQ(um(u"SELECT COUNT(*), MAX(ALINEA) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 4"_s)[1].toString(), u"12"_s);
}

TEST_F(TDmMovimentoTest, MostrarDevolvidosDoEmitente) {
    // A document text with quotes matches no issuer: the set stays empty and no dialog opens.
    mv()->MostrarDevolvidos(u"x' OR '1'='1"_s);
    EXPECT_TRUE(mv()->QMostraDevolvidos->isEmpty());
    EXPECT_TRUE(tela->dialogos.isEmpty());
    // The dialog returns 0 at once; the test only checks that it was asked for and that one row
    // was loaded.
    tela->dialogo = [](const QString&, QObject*) { return 0; };
    mv()->MostrarDevolvidos(u"12345678000195"_s);
    EXPECT_EQ(mv()->QMostraDevolvidos->recordCount(), 1);
    EXPECT_EQ(mv()->QMostraDevolvidos->field(u"ALINEA"_s)->asString(), u"11"_s);
    EXPECT_EQ(tela->dialogos, QStringList{TDmMovimento::dialogoDevolvidos()});
}
