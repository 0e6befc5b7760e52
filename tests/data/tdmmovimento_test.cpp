#include "support/modulos.h"

#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

using db::Dataset;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

class TDmMovimentoTest : public testing_support::ModulosTest {
protected:
    TDmMovimento* mv() { return modulos->dmMovimento; }
    db::Transaction* ts() { return mv()->TsMovimento; }
    std::vector<QVariant> um(const QString& sql, const QVariantList& p = {}) { return db::executeSql(ts(), sql, p); }

    // A payment plan committed by the registers screen: surcharge and its days.
    int plano(double acrescimo, const std::vector<int>& dias) {
        db::Transaction* t = modulos->dm->TsCadSimples;
        const int cod = db::executeSql(t, S("SELECT GEN_ID(GEN_PLANOSPAGAMENTO, 1) FROM RDB$DATABASE")).at(0).toInt();
        db::executeSql(t,
                       S("INSERT INTO PLANOSPAGAMENTO (CODPLANOPGTO, DESCRICAO, ACRESCIMO, STATUS, TIPO) "
                         "VALUES (?, 'Plano de teste', ?, 'A', 'A')"),
                       {cod, acrescimo});
        for (int d : dias)
            db::executeSql(t, S("INSERT INTO DIAS (CODDIA, CODPLANOPGTO, DIAS) VALUES (GEN_ID(GEN_DIAS, 1), ?, ?)"),
                           {cod, d});
        t->commit();
        return cod;
    }

    // The expense screen's steps up to the installments: movement, its value, supplier and payment plan.
    void novaDespesa(double valor, int codPlano, const QDate& data = QDate(2024, 1, 10), bool fornecedor = true) {
        mv()->FiltrarMovimentos(S("AND CODMOVIMENTO IS NULL"));
        mv()->QMovimentos->open();
        for (Dataset* d : {mv()->QDespesasReceitas, mv()->QFornMov, mv()->QContasPagarReceber, mv()->QParcelasContas,
                           mv()->QDinheiro, mv()->QTotalMov, mv()->QDadosMov})
            d->open();
        Dataset* m = mv()->QMovimentos;
        m->append();
        m->field(S("TIPO"))->setValue(S("DP"));
        m->field(S("CODIGOCONTABIL"))->setValue(S("4.01.005"));
        m->field(S("DATA"))->setValue(data);
        m->post();
        m->edit();
        mv()->QDespesasReceitas->append();
        mv()->QDespesasReceitas->field(S("VALOR"))->setValue(valor);
        mv()->QDespesasReceitas->post();
        if (fornecedor) {
            mv()->QFornMov->append();
            mv()->QFornMov->field(S("CODFORNECEDOR"))->setValue(1);
            mv()->QFornMov->post();
        }
        mv()->QContasPagarReceber->append();
        mv()->QContasPagarReceber->field(S("CODPLANOPGTO"))->setValue(codPlano);
        mv()->QContasPagarReceber->post();
    }

    struct Parcela {
        int nr;
        double valor;
        QDate vencimento;
        QString pago;
    };
    std::vector<Parcela> parcelas() {
        std::vector<Parcela> out;
        const QVariant conta = mv()->QContasPagarReceber->value(S("CODCONTA"));
        for (const auto& r : db::selectSql(ts(),
                                           S("SELECT NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO FROM PARCELASCONTAS "
                                             "WHERE CODCONTA = ? ORDER BY NRPARCELA"),
                                           {conta}))
            out.push_back({r[0].toInt(), r[1].toDouble(), r[2].toDate(), r[3].toString()});
        return out;
    }

    void dinheiroNaEntrada(double valor) {
        mv()->QDinheiro->append();
        mv()->QDinheiro->field(S("VALOR"))->setValue(valor);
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
            EXPECT_EQ(ps[i].pago, S("N"));
            if (!c.vencimentos.empty()) {
                EXPECT_EQ(ps[i].vencimento, c.vencimentos[i]);
            }
        }
        EXPECT_DOUBLE_EQ(mv()->QMovimentos->field(S("VALORTOTAL"))->asFloat(), c.valor);
        EXPECT_TRUE(mv()->QMovimentos->editing());
        mv()->QMovimentos->cancel();
        ts()->rollbackRetaining();
    }
    EXPECT_TRUE(tela->mensagens.isEmpty());
    EXPECT_TRUE(tela->caixas.isEmpty());
}

TEST_F(TDmMovimentoTest, DinheiroMaiorQueOTotalApagaAsParcelasEAvisa) {
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    ASSERT_EQ(parcelas().size(), 3u);
    dinheiroNaEntrada(150);
    mv()->GerarParcelas();
    EXPECT_TRUE(parcelas().empty()) << "the old installments are gone";
    EXPECT_EQ(tela->caixas, QStringList{S("Não é possivel gerar parcelas com valor negativo!")});
}

TEST_F(TDmMovimentoTest, GerarParcelasNaoFazNadaSemValorSemPlanoOuComParcelaPaga) {
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    ASSERT_EQ(parcelas().size(), 3u);

    // Without a plan: the old installments stay.
    mv()->QContasPagarReceber->edit();
    mv()->QContasPagarReceber->field(S("CODPLANOPGTO"))->clear();
    mv()->QContasPagarReceber->post();
    mv()->GerarParcelas();
    EXPECT_EQ(parcelas().size(), 3u);

    // A total below one cent: likewise.
    mv()->QContasPagarReceber->edit();
    mv()->QContasPagarReceber->field(S("CODPLANOPGTO"))->setValue(2);
    mv()->QContasPagarReceber->post();
    mv()->QDespesasReceitas->edit();
    mv()->QDespesasReceitas->field(S("VALOR"))->setValue(0.004);
    mv()->QDespesasReceitas->post();
    mv()->GerarParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    EXPECT_TRUE(tela->caixas.isEmpty());

    // A settled installment: refused, everything kept, and clearing is refused too.
    um(S("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODCONTA = ? AND NRPARCELA = 2"),
       {mv()->QContasPagarReceber->value(S("CODCONTA"))});
    mv()->QParcelasContas->refresh();
    mv()->QDespesasReceitas->edit();
    mv()->QDespesasReceitas->field(S("VALOR"))->setValue(500);
    mv()->QDespesasReceitas->post();
    mv()->GerarParcelas();
    mv()->LimparParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    EXPECT_EQ(tela->caixas, (QStringList{S("Já tem Parcela paga, não pode ser gerado outras parcelas!"),
                                         S("Já tem Parcela paga, não pode ser excluido nenhuma parcela!")}));
    EXPECT_TRUE(tela->perguntas.isEmpty());
}

TEST_F(TDmMovimentoTest, ParcelaComPagamentoNaoEhApagadaNemRegerada) {
    novaDespesa(300, 4);
    mv()->GerarParcelas();
    const auto antes = parcelas();
    ASSERT_EQ(antes.size(), 3u);
    um(S("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) SELECT GEN_ID(GEN_PARCELASPGTO, 1), "
         "CODPARCELA, 10, CURRENT_DATE, 'D' FROM PARCELASCONTAS WHERE CODCONTA = ? AND NRPARCELA = 1"),
       {mv()->QContasPagarReceber->value(S("CODCONTA"))});
    mv()->GerarParcelas();
    mv()->LimparParcelas();
    ASSERT_EQ(tela->caixas.size(), 2);
    EXPECT_TRUE(tela->caixas[0].startsWith(S("Já tem Parcela com pagamento lançado, não pode ser gerado")));
    EXPECT_TRUE(tela->caixas[1].startsWith(S("Já tem Parcela com pagamento lançado, não pode ser excluido")));
    EXPECT_TRUE(tela->perguntas.isEmpty()) << "refused before asking";
    EXPECT_EQ(parcelas().size(), 3u);
}

TEST_F(TDmMovimentoTest, DespesaSemFornecedorOuSemDireitoNaoGeraParcelas) {
    novaDespesa(100, 4, QDate(2024, 1, 10), false);
    mv()->GerarParcelas();
    EXPECT_EQ(tela->mensagens, QStringList{S("Para Gerar parcelas é necessário escolher o fornecedor!")});
    EXPECT_TRUE(parcelas().empty());
    mv()->QMovimentos->cancel();
    ts()->rollbackRetaining();

    // MARIA loses "Compra"/"Parcelas": the check shows its refusal and nothing is generated.
    db::executeSql(modulos->dm->Transaction, S("UPDATE ACOESTABELAS SET PERMITIDO = 'N' WHERE CODACAOTABELA = 3"));
    modulos->dm->Transaction->commit();
    ASSERT_TRUE(logar(S("MARIA")));
    novaDespesa(100, 4);
    mv()->GerarParcelas();
    EXPECT_TRUE(parcelas().empty());
    EXPECT_EQ(tela->caixas, QStringList{S("Usuário não autorizado a  (Parcelas)  (Compra)")});
}

TEST_F(TDmMovimentoTest, LimparParcelasPerguntaAntes) {
    novaDespesa(90, 4);
    mv()->GerarParcelas();
    tela->respostas = {false};
    mv()->LimparParcelas();
    EXPECT_EQ(parcelas().size(), 3u);
    tela->respostas = {true};
    mv()->LimparParcelas();
    EXPECT_TRUE(parcelas().empty());
    EXPECT_EQ(tela->perguntas, (QStringList{S("Limpar Parcelas?"), S("Limpar Parcelas?")}));
    EXPECT_TRUE(mv()->QParcelasContas->isEmpty());
}

TEST_F(TDmMovimentoTest, ParcelaSoSeAlteraComOMovimentoEmEdicaoENuncaQuitada) {
    novaDespesa(100, 2);
    mv()->GerarParcelas();
    Dataset* p = mv()->QParcelasContas;
    ASSERT_EQ(p->recordCount(), 1);
    mv()->QMovimentos->post();
    EXPECT_THROW(p->edit(), db::AbortError);
    EXPECT_THROW(p->append(), db::AbortError);
    EXPECT_FALSE(p->editing());
    mv()->QMovimentos->edit();
    um(S("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODCONTA = ?"), {mv()->QContasPagarReceber->value(S("CODCONTA"))});
    p->refresh();
    EXPECT_THROW(p->edit(), db::AbortError);
    EXPECT_EQ(tela->caixas, QStringList{S("Parcela já baixada, não poe ser alterado!")});
    EXPECT_FALSE(p->editing());
}

TEST_F(TDmMovimentoTest, DescontoEAcrescimoSeExcluem) {
    novaDespesa(200, 4);
    Dataset* d = mv()->QDadosMov;
    d->append();
    EXPECT_DOUBLE_EQ(d->field(S("VALORMOVIMENTO"))->asFloat(), 200);
    EXPECT_DOUBLE_EQ(d->field(S("TOTALFINAL"))->asFloat(), 200);
    EXPECT_EQ(d->field(S("TIPODESCONTO"))->asString(), S("%"));
    d->field(S("DESCONTO"))->setValue(10.0);
    EXPECT_DOUBLE_EQ(d->field(S("TOTALFINAL"))->asFloat(), 180);
    EXPECT_DOUBLE_EQ(d->field(S("ACRESCIMO"))->asFloat(), 0);
    d->field(S("TIPOACRESCIMO"))->setValue(S("$"));
    d->field(S("ACRESCIMO"))->setValue(5.0);
    EXPECT_DOUBLE_EQ(d->field(S("TOTALFINAL"))->asFloat(), 205);
    EXPECT_DOUBLE_EQ(d->field(S("DESCONTO"))->asFloat(), 0);
    d->post();
    // Editing again recomputes from the server's totals (the surcharge is now part of TOTALGERAL).
    d->edit();
    EXPECT_DOUBLE_EQ(d->field(S("TOTALFINAL"))->asFloat(), 205);
    d->cancel();
}

TEST_F(TDmMovimentoTest, MovimentoSemPlanoDeContasFicaEmEdicaoSemAviso) {
    mv()->FiltrarMovimentos(S("AND CODMOVIMENTO IS NULL"));
    EXPECT_EQ(mv()->QMovimentos->sql(),
              (QStringList{S("select * from MOVIMENTOSPRODUTOS"), S("WHERE TIPO IN ('DP', 'RE', 'DF')"),
                           S("AND CODMOVIMENTO IS NULL")}));
    mv()->QMovimentos->open();
    mv()->QMovimentos->append();
    EXPECT_EQ(mv()->QMovimentos->field(S("CODFILIAL"))->asInteger(), 1) << "configured default branch";
    EXPECT_EQ(mv()->QMovimentos->field(S("SITUACAO"))->asString(), S("A"));
    mv()->QMovimentos->field(S("TIPO"))->setValue(S("DP"));
    EXPECT_THROW(mv()->QMovimentos->post(), db::AbortError);
    EXPECT_EQ(mv()->QMovimentos->state(), db::DatasetState::Insert);
    EXPECT_TRUE(tela->caixas.isEmpty());
    EXPECT_TRUE(tela->mensagens.isEmpty());
    // A purchase takes the configured purchase account.
    mv()->QMovimentos->field(S("TIPO"))->setValue(S("CO"));
    mv()->QMovimentos->post();
    EXPECT_EQ(mv()->QMovimentos->field(S("CODIGOCONTABIL"))->asString(), S("4.02.003"));
}

TEST_F(TDmMovimentoTest, FalhaAoGravarMostraAMensagemDoConjuntoEPara) {
    novaDespesa(100, 4, QDate(2024, 1, 10), false);
    // A detail settled by the movement's save fails: the detail's message, and the save stops.
    mv()->QDocumentoMov->open();
    mv()->QDocumentoMov->append();
    mv()->QDocumentoMov->field(S("CODCFOP"))->setValue(999); // no such code
    EXPECT_THROW(mv()->Gravar(mv()->QMovimentos), db::AbortError);
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].startsWith(S("Nao foi possível gravar Documento\n"))) << qPrintable(tela->caixas[0]);
    EXPECT_GT(tela->caixas[0].size(), S("Nao foi possível gravar Documento\n").size()) << "and why";
    EXPECT_FALSE(mv()->QDocumentoMov->updatesPending()) << "the refused change is not sent again";
    EXPECT_EQ(mv()->QDocumentoMov->state(), db::DatasetState::Insert) << "it waits in the form to be corrected";
    EXPECT_TRUE(mv()->QMovimentos->editing());

    tela->caixas.clear();
    mv()->QFornMov->append();
    mv()->QFornMov->field(S("CODFORNECEDOR"))->setValue(999); // no such supplier
    EXPECT_THROW(mv()->Gravar(mv()->QFornMov), db::AbortError);
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].startsWith(S("Nao foi possível gravar Fornecedor\n")));
}

// --- open payables, payments, cheques ----------------------------------------------------------------------------

TEST_F(TDmMovimentoTest, FiltrarContasPagarMontaAsLinhasEListaAsAbertas) {
    mv()->FiltrarContasPagar({}, {});
    Dataset* q = mv()->QContasPagar;
    EXPECT_EQ(q->sql(),
              (QStringList{S("SELECT * FROM SPCONTASPAGAR PC"), S("WHERE PC.PAGO ='N'"), QString(), QString()}));
    q->open();
    EXPECT_EQ(q->recordCount(), um(S("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                                     "P.CODCONTA JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = C.CODMOVIMENTO WHERE "
                                     "P.PAGO = 'N' AND M.TIPO IN ('CO', 'DP', 'DF')"))
                                    .at(0)
                                    .toInt());
    EXPECT_EQ(q->recordCount(), 14);

    mv()->FiltrarContasPagar(S("AND PC.VENCIMENTO<=:DATA"), S("ORDER BY PC.VENCIMENTO"));
    q->paramByName(S("DATA")).setValue(QDate::currentDate());
    q->open();
    ASSERT_GT(q->recordCount(), 0);
    QDate anterior;
    for (q->first(); !q->eof(); q->next()) {
        const QDate v = q->field(S("VENCIMENTO"))->asDate();
        EXPECT_LE(v, QDate::currentDate());
        EXPECT_TRUE(anterior.isNull() || anterior <= v);
        anterior = v;
    }
    EXPECT_EQ(q->field(S("RESTANTE"))->displayLabel, S("Valor"));
}

TEST_F(TDmMovimentoTest, FornecedorComApostrofoEhAchadoPeloFiltro) {
    um(S("INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME) VALUES (50, 'D''Ávila Madeiras')"));
    um(S(
        "INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) VALUES (500, '4.01.005', "
        "1, 'DP', CURRENT_DATE)"));
    um(S("INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (500, 50)"));
    um(S("INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO, CODPLANOPGTO) VALUES (500, 500, 2)"));
    um(S("INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO) VALUES (500, "
         "500, 1, 77, CURRENT_DATE, 'N')"));
    const QString nome = S("D'Ávila Madeiras");
    mv()->FiltrarContasPagar(S("AND PC.FORNECEDOR = ") + sqltexto::Aspas(nome), S("ORDER BY PC.FORNECEDOR"));
    mv()->QContasPagar->open();
    ASSERT_EQ(mv()->QContasPagar->recordCount(), 1);
    EXPECT_EQ(mv()->QContasPagar->field(S("CODPARCELA"))->asInteger(), 500);
    EXPECT_EQ(mv()->QContasPagar->field(S("FORNECEDOR"))->asString(), nome);
    mv()->FiltrarContasPagar(S("AND UPPER(PC.FORNECEDOR) LIKE UPPER('") + sqltexto::Escapar(S("d'á")) + S("%')"), {});
    mv()->QContasPagar->open();
    EXPECT_EQ(mv()->QContasPagar->recordCount(), 1);
}

TEST_F(TDmMovimentoTest, ChequesAPagarEEmCarteira) {
    mv()->FiltrarChequesPagar({});
    Dataset* p = mv()->QPesquisaChPagar;
    EXPECT_EQ(p->sql().size(), 6);
    EXPECT_EQ(p->sql()[2], QString());
    p->open();
    QList<int> cods;
    for (p->first(); !p->eof(); p->next())
        cods << p->field(S("CODCHEQUE"))->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{2, 3, 4, 5})) << "cheque 1 cleared; 4 came back";
    ASSERT_TRUE(p->locate(S("CODCHEQUE"), 4));
    EXPECT_EQ(p->field(S("ALINEA"))->asString(), S("11"));

    mv()->FiltrarChequesPagar(S("AND SP.VENCIMENTO<=:DATA"));
    p->paramByName(S("DATA")).setValue(QDate::currentDate());
    p->open();
    EXPECT_EQ(p->recordCount(), 2);

    mv()->FiltrarChequesReceber({});
    Dataset* r = mv()->QPesquisaCheques;
    r->open();
    cods.clear();
    for (r->first(); !r->eof(); r->next())
        cods << r->field(S("CODCHEQUE"))->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{11, 12, 13})) << "14 was passed on";

    mv()->AbrirChequesParcelas(S("'1', '8'"));
    cods.clear();
    for (mv()->QViewChParcelas->first(); !mv()->QViewChParcelas->eof(); mv()->QViewChParcelas->next())
        cods << mv()->QViewChParcelas->field(S("CODCHEQUE"))->asInteger();
    std::sort(cods.begin(), cods.end());
    EXPECT_EQ(cods, (QList<int>{1, 4}));
}

TEST_F(TDmMovimentoTest, QuitarParcelaPorCodigo) {
    EXPECT_FALSE(mv()->QuitarParcela(S("99999")));
    EXPECT_EQ(tela->mensagens, QStringList{S("Parcela não encontrada!")});
    EXPECT_TRUE(mv()->QuitarParcela(S("5")));
    EXPECT_EQ(um(S("SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5")).at(0).toString(), S("S"));
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 5 AND PAGO = 'S'")), 0)
        << "nothing committed";
    ts()->commitRetaining();
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 5 AND PAGO = 'S'")), 1);
    EXPECT_EQ(mv()->QQuitaParcela->sql(),
              (QStringList{S("select * from PARCELASCONTAS"), S("WHERE CODPARCELA ='5'"), S("WITH LOCK")}));

    // Settled already (by another workstation, say): refused by name, nothing written.
    EXPECT_FALSE(mv()->QuitarParcela(S("5")));
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(S("(código 5,"))) << qPrintable(tela->caixas[0]);
    EXPECT_TRUE(tela->caixas[0].contains(S("já foi quitada"))) << qPrintable(tela->caixas[0]);
    EXPECT_FALSE(ts()->dirty()) << "nothing applied for it";
}

TEST_F(TDmMovimentoTest, PagamentoComCaixaEMovimentoDeCaixa) {
    ASSERT_TRUE(logar(S("MARIA")));
    mv()->FiltrarContasPagar(S("AND PC.CODPARCELA = :COD"), {});
    mv()->QContasPagar->paramByName(S("COD")).setValue(4);
    mv()->QContasPagar->open();
    mv()->QPagamento->open();
    EXPECT_EQ(mv()->QPagamento->recordCount(), 1) << "the sample's part payment";
    mv()->QPagamento->append();
    Dataset* pg = mv()->QPagamento;
    EXPECT_EQ(pg->field(S("CODPARCELA"))->asInteger(), 4);
    EXPECT_EQ(pg->field(S("CODFILIAL"))->asInteger(), 1);
    EXPECT_DOUBLE_EQ(pg->field(S("VALOR"))->asFloat(), 1250.8);
    EXPECT_EQ(pg->field(S("TIPO"))->asString(), S("D"));
    EXPECT_EQ(pg->field(S("CODFUNCIONARIO"))->asInteger(), 2);
    EXPECT_EQ(pg->field(S("DATA"))->asDate(), QDate::currentDate());
    EXPECT_EQ(pg->field(S("CODIGOCONTABIL"))->asString(), S("2.01.001"));
    pg->field(S("VALOR"))->setValue(750.8);
    pg->post();
    const int cod = pg->field(S("CODPARCELAPGTO"))->asInteger();

    mv()->LancarCaixaParcela(S("Copel"), S("PAGAMENTO"), 750.80004999, S("DINHEIRO"));
    const auto cx =
        um(S("SELECT VALOR, DESCRICAO, FORMAPGTO, TIPOMOV, DATA FROM CAIXAPARCELAS ORDER BY CODCXPARCELA DESC ROWS 1"));
    EXPECT_DOUBLE_EQ(cx[0].toDouble(), 750.8);
    EXPECT_EQ(cx[1].toString(), S("Copel"));
    EXPECT_EQ(cx[2].toString(), S("DINHEIRO"));
    EXPECT_EQ(cx[4].toDate(), QDate::currentDate());

    mv()->GerarMovCaixaPgto(cod);
    mv()->GerarMovCaixaPgto(cod);
    const auto mc = um(S("SELECT COUNT(*), MAX(VALOR), MAX(TIPO) FROM MOVCAIXA WHERE CODPARCELAPGTO = ?"), {cod});
    EXPECT_EQ(mc[0].toInt(), 1) << "rebuilt, not doubled";
    EXPECT_DOUBLE_EQ(mc[1].toDouble(), 750.8);
    EXPECT_EQ(mc[2].toString(), S("PP"));

    mv()->QuitarParcela(QString::number(4));
    mv()->FiltrarContasPagar({}, {});
    mv()->QContasPagar->open();
    EXPECT_FALSE(mv()->QContasPagar->locate(S("CODPARCELA"), 4)) << "a settled installment leaves the list";
}

TEST_F(TDmMovimentoTest, DepositoDuasVezesFalhaNaChave) {
    mv()->ConfirmarDeposito(2, QString(), QDate::currentDate());
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 2")).at(0).toInt(), 1);
    EXPECT_THROW(mv()->ConfirmarDeposito(2, S("de novo"), QDate::currentDate()), db::UniqueKeyError);
    ts()->rollbackRetaining();
    EXPECT_EQ(um(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 2")).at(0).toInt(), 0);
}

TEST_F(TDmMovimentoTest, DevolverChequeCriaOuReabreADevolucao) {
    QString alinea = S("11");
    tela->dialogo = [&](const QString&, QObject* ctx) {
        auto* m = qobject_cast<TDmMovimento*>(ctx);
        m->QDevolveCheque->field(S("ALINEA"))->setValue(alinea);
        m->QDevolveCheque->post();
        return 1;
    };
    mv()->DevolverCheque(3); // no return yet
    EXPECT_EQ(tela->dialogos, QStringList{TDmMovimento::dialogoDevolveCheque()});
    auto r = um(S("SELECT ALINEA, DATA FROM CHDEVOLVIDOS WHERE CODCHEQUE = 3"));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].toString(), S("11"));
    EXPECT_EQ(r[1].toDate(), QDate::currentDate());

    alinea = S("12");
    QString estado;
    tela->dialogo = [&](const QString&, QObject*) {
        estado = mv()->QDevolveCheque->state() == db::DatasetState::Edit ? S("edit") : S("other");
        mv()->QDevolveCheque->field(S("ALINEA"))->setValue(alinea);
        mv()->QDevolveCheque->post();
        return 1;
    };
    mv()->DevolverCheque(4); // returned before: reopened
    EXPECT_EQ(estado, S("edit"));
    EXPECT_EQ(um(S("SELECT COUNT(*), MAX(ALINEA) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 4"))[1].toString(), S("12"));
}

TEST_F(TDmMovimentoTest, MostrarDevolvidosDoEmitente) {
    mv()->MostrarDevolvidos(S("x' OR '1'='1"));
    EXPECT_TRUE(mv()->QMostraDevolvidos->isEmpty());
    EXPECT_TRUE(tela->dialogos.isEmpty());
    tela->dialogo = [](const QString&, QObject*) { return 0; };
    mv()->MostrarDevolvidos(S("12345678000195"));
    EXPECT_EQ(mv()->QMostraDevolvidos->recordCount(), 1);
    EXPECT_EQ(mv()->QMostraDevolvidos->field(S("ALINEA"))->asString(), S("11"));
    EXPECT_EQ(tela->dialogos, QStringList{TDmMovimento::dialogoDevolvidos()});
}
