#include "support/modulos.h"

#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

// Two workstations on the real server, each with its own data modules, paying the same installment.
class MovimentoServidorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        tela = std::make_unique<testing_support::Tela>();
        a = estacao();
        b = estacao();
    }

    std::unique_ptr<DataModules> estacao() { return testing_support::estacaoNoServidor(server, remoto); }

    // The payment screen's work on one installment: a payment row, then settling it.
    void pagar(DataModules* m, int parcela) {
        TDmMovimento* mv = m->dmMovimento;
        mv->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
        mv->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
        mv->QContasPagar->open();
        mv->QPagamento->open();
        mv->QPagamento->append();
        mv->QPagamento->post();
        mv->QuitarParcela(QString::number(parcela));
    }

    // One installment on the workstation's list with its payments and cheques, as the main screen has it
    // before a payment.
    void listar(DataModules* m, int parcela) {
        TDmMovimento* mv = m->dmMovimento;
        mv->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
        mv->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
        mv->QContasPagar->open();
        ASSERT_EQ(mv->QContasPagar->recordCount(), 1);
        mv->QPagamento->reopen();
        mv->AbrirChequesParcelas(QString::number(parcela));
    }

    // A partial payment in cash, confirmed.
    void pagarEmParte(DataModules* m, int parcela, double valor) {
        listar(m, parcela);
        m->dmMovimento->PagarEmDinheiro(valor);
        ASSERT_TRUE(m->dmMovimento->ConfirmarPagamento(false));
    }

    // "Total" on the installment, confirmed with that much cash.
    void pagarTotal(DataModules* m, int parcela) {
        listar(m, parcela);
        TDmMovimento* mv = m->dmMovimento;
        const double restante = mv->QContasPagar->field(u"RESTANTE"_s)->asFloat();
        mv->QuitarParcelas({0});
        mv->ConfirmarTotal(restante, restante, false, 0);
    }

    double um(const QString& sql) {
        auto outra = testing_support::connectServer(server, remoto);
        db::Transaction t(outra.get());
        return db::executeSql(&t, sql).at(0).toDouble();
    }
    // Today's cash book, as another workstation sees it.
    double livroDeHoje() {
        return um(u"SELECT COALESCE(SUM(VALOR), 0) FROM CAIXAPARCELAS WHERE DATA = CURRENT_DATE"_s);
    }

    // As another workstation sees it: the installment's payments, their cash movement and the cash book
    // written since livroAntes all amount to what was paid; no discount unless one is expected.
    void conferir(int parcela, double pago, const char* estado, double livroAntes, double desconto = 0) {
        const QString p = QString::number(parcela);
        EXPECT_NEAR(um(u"SELECT COALESCE(SUM(VALOR), 0) FROM PARCELASPGTO WHERE CODPARCELA = "_s + p), pago, 0.00005)
            << "payments";
        EXPECT_NEAR(um(u"SELECT COALESCE(SUM(MC.VALOR), 0) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON "
                       "(PG.CODPARCELAPGTO = MC.CODPARCELAPGTO) WHERE PG.CODPARCELA = "_s +
                       p),
                    pago, 0.00005)
            << "cash movement";
        EXPECT_NEAR(livroDeHoje() - livroAntes, pago, 0.00005) << "cash book";
        EXPECT_NEAR(um(u"SELECT COALESCE(SUM(D.VALOR), 0) FROM DESCONTOPARCELA D WHERE D.CODDESCONTOPARCELA IN "
                       "(SELECT L.CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON "
                       "(PG.CODPARCELAPGTO = L.CODPARCELAPGTO) WHERE PG.CODPARCELA = "_s +
                       p + u")"_s),
                    desconto, 0.00005)
            << "discount";
        auto outra = testing_support::connectServer(server, remoto);
        db::Transaction t(outra.get());
        EXPECT_EQ(db::executeSql(&t, u"SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = "_s + p).at(0).toString(),
                  QString::fromUtf8(estado));
    }

    // The installments the cases use, each of 240 and open.
    void parcelasDe240(const QList<int>& parcelas) {
        auto outra = testing_support::connectServer(server, remoto);
        db::Transaction t(outra.get());
        for (int p : parcelas)
            db::executeSql(&t, u"UPDATE PARCELASCONTAS SET VALORPARCELA = 240, PAGO = 'N' WHERE CODPARCELA = ?"_s, {p});
        t.commit();
    }

    testing_support::Server server;
    QString remoto;
    std::unique_ptr<testing_support::Tela> tela;
    std::unique_ptr<DataModules> a, b;
};

TEST_F(MovimentoServidorTest, DuasEstacoesQuitandoAMesmaParcela) {
    pagar(a.get(), 5);
    EXPECT_THROW(pagar(b.get(), 5), db::LockConflictError) << "nowait: the second one fails at once";
    b->dmMovimento->TsMovimento->rollbackRetaining();
    a->dmMovimento->TsMovimento->commitRetaining();

    auto outra = testing_support::connectServer(server, remoto);
    db::Transaction t(outra.get());
    EXPECT_EQ(db::executeSql(&t, u"SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5"_s).at(0).toString(), u"S"_s);
    EXPECT_EQ(db::executeSql(&t, u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 5"_s).at(0).toInt(), 1);
    b.reset();
    a.reset();
}

TEST_F(MovimentoServidorTest, QuitarSelecionadasDeUmaListaAntigaNaoPagaDuasVezes) {
    // Both workstations list installments 5 and 6 as open.
    for (DataModules* m : {a.get(), b.get()}) {
        m->dmMovimento->FiltrarContasPagar(u"AND PC.CODPARCELA IN (5, 6)"_s, u"ORDER BY PC.CODPARCELA"_s);
        m->dmMovimento->QContasPagar->open();
        ASSERT_EQ(m->dmMovimento->QContasPagar->recordCount(), 2);
    }
    // A settles 6 but has not committed: B's attempt fails at once on the lock, writing nothing.
    a->dmMovimento->QuitarParcelas({1});
    tela->caixas.clear();
    EXPECT_THROW(b->dmMovimento->QuitarParcelas({0, 1}), db::AbortError);
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(u"está sendo paga em outra estação"_s)) << qPrintable(tela->caixas[0]);
    b->dmMovimento->TsMovimento->rollbackRetaining();
    a->dmMovimento->TsMovimento->commitRetaining();

    // Once A committed, B's stale list is refused by name and nothing of B's work stays.
    tela->caixas.clear();
    EXPECT_THROW(b->dmMovimento->QuitarParcelas({0, 1}), db::AbortError);
    b->dmMovimento->TsMovimento->rollbackRetaining();
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(u"(código 6,"_s)) << qPrintable(tela->caixas[0]);

    auto outra = testing_support::connectServer(server, remoto);
    db::Transaction t(outra.get());
    EXPECT_EQ(db::executeSql(&t, u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6"_s).at(0).toInt(), 1);
    EXPECT_EQ(db::executeSql(&t, u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 5"_s).at(0).toInt(), 0);
    EXPECT_EQ(db::executeSql(&t, u"SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5"_s).at(0).toString(), u"N"_s)
        << "B's settlement of 5 went with its rollback";
    b.reset();
    a.reset();
}

// "Total" and "Em Conta" pay what the installment still owes, read again under its lock, not what an older
// list showed: A paid 100 of 240 meanwhile, so B's list still showing 240 is refused and, read again, pays
// 140.
TEST_F(MovimentoServidorTest, TotalDeUmaListaAntigaPagaSoORestante) {
    const struct {
        const char* nome;
        int parcela;
        bool emConta;
    } casos[] = {{"Total", 6, false}, {"Em Conta", 7, true}};
    parcelasDe240({6, 7});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double livroAntes = livroDeHoje();
        TDmMovimento* mb = b->dmMovimento;
        listar(b.get(), c.parcela);
        pagarEmParte(a.get(), c.parcela, 100);

        tela->caixas.clear();
        EXPECT_THROW(mb->QuitarParcelas({0}), db::AbortError);
        mb->TsMovimento->rollbackRetaining(); // as the main screen does after a refusal
        ASSERT_EQ(tela->caixas.size(), 1);
        EXPECT_TRUE(tela->caixas[0].contains(u"(código %1,"_s.arg(c.parcela))) << qPrintable(tela->caixas[0]);
        EXPECT_TRUE(tela->caixas[0].contains(u"restam agora 140,00"_s)) << qPrintable(tela->caixas[0]);
        EXPECT_TRUE(tela->caixas[0].contains(u"Papelaria Nova Era"_s)) << qPrintable(tela->caixas[0]);
        conferir(c.parcela, 100, "N", livroAntes);

        // The list read again shows 140, and 140 is what settles it.
        listar(b.get(), c.parcela);
        ASSERT_DOUBLE_EQ(mb->QContasPagar->field(u"RESTANTE"_s)->asFloat(), 140);
        mb->QuitarParcelas({0});
        if (c.emConta)
            mb->ConfirmarEmConta(140, 1, 2, u"Pagamento pelo banco"_s, u"TED 1"_s);
        else
            mb->ConfirmarTotal(140, 140, false, 0);
        conferir(c.parcela, 240, "S", livroAntes);
    }
}

// A's payment, still pending, is confirmed after B paid the same installment: refused when B settled it or
// when A's payments no longer fit what it owes (also a settlement with a discount worked out on the old
// amounts); kept when they still fit. Refused, nothing of A's stays and A's lists show what the database
// holds.
TEST_F(MovimentoServidorTest, PagamentoConfirmadoDepoisDeOutraEstacaoPagar) {
    enum class Acao { Confirmar, QuitarComDesconto };
    const struct {
        const char* nome;
        int parcela;
        bool outraQuita; // B settles with "Total"; otherwise B pays 100
        double estaPaga;
        Acao acao;
        const char* aviso; // null: accepted
        double pagoNoFim;
        const char* estado;
    } casos[] = {
        {"quitada com Total", 6, true, 100, Acao::Confirmar, "já foi quitada em outra estação", 240, "S"},
        {"paga em parte, não cabe mais", 7, false, 200, Acao::Confirmar, "restam agora 140,00", 100, "N"},
        {"paga em parte, ainda cabe", 10, false, 100, Acao::Confirmar, nullptr, 200, "N"},
        {"quitar com o desconto de antes", 11, false, 100, Acao::QuitarComDesconto, "restam agora 140,00", 100, "N"},
    };
    parcelasDe240({6, 7, 10, 11});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double livroAntes = livroDeHoje();
        TDmMovimento* ma = a->dmMovimento;
        listar(a.get(), c.parcela);
        ma->PagarEmDinheiro(c.estaPaga);
        if (c.outraQuita)
            pagarTotal(b.get(), c.parcela);
        else
            pagarEmParte(b.get(), c.parcela, 100);

        tela->caixas.clear();
        const bool aceito = c.acao == Acao::Confirmar ? ma->ConfirmarPagamento(false) : ma->QuitarComDesconto();
        EXPECT_EQ(aceito, c.aviso == nullptr);
        if (c.aviso) {
            ASSERT_EQ(tela->caixas.size(), 1);
            EXPECT_TRUE(tela->caixas[0].contains(QString::fromUtf8(c.aviso))) << qPrintable(tela->caixas[0]);
            EXPECT_TRUE(tela->caixas[0].contains(u"(código %1,"_s.arg(c.parcela))) << qPrintable(tela->caixas[0]);
            EXPECT_DOUBLE_EQ(ma->TotalPagoParcela(), c.pagoNoFim) << "what A shows is what the database holds";
        } else {
            EXPECT_TRUE(tela->caixas.isEmpty());
        }
        EXPECT_FALSE(ma->TsMovimento->dirty());
        conferir(c.parcela, c.pagoNoFim, c.estado, livroAntes);
    }
}

// A's Confirmar or Quitar meets B's pending "Total" on the installment: refused at once on the lock, nothing
// of A's payment stays, and A's payments list is read again, so that a second try sees nothing paid and
// cannot settle the installment on payments that were rolled back.
TEST_F(MovimentoServidorTest, ConfirmacaoRecusadaNaTravaNaoDeixaPagamentoNaTela) {
    enum class Acao { Confirmar, ConfirmarQuitando, QuitarComDesconto };
    const struct {
        const char* nome;
        int parcela;
        double estaPaga;
        Acao acao;
    } casos[] = {
        {"Confirmar em parte", 6, 100, Acao::Confirmar},
        {"Confirmar quitando", 7, 240, Acao::ConfirmarQuitando},
        {"Quitar com desconto", 10, 200, Acao::QuitarComDesconto},
    };
    parcelasDe240({6, 7, 10});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double livroAntes = livroDeHoje();
        TDmMovimento* ma = a->dmMovimento;
        TDmMovimento* mb = b->dmMovimento;
        listar(a.get(), c.parcela);
        ma->PagarEmDinheiro(c.estaPaga);
        listar(b.get(), c.parcela);
        mb->QuitarParcelas({0}); // B's "Total" waits in its dialog

        tela->caixas.clear();
        bool aceito = true;
        switch (c.acao) {
        case Acao::Confirmar:
            aceito = ma->ConfirmarPagamento(false);
            break;
        case Acao::ConfirmarQuitando:
            aceito = ma->ConfirmarPagamento(true);
            break;
        case Acao::QuitarComDesconto:
            aceito = ma->QuitarComDesconto();
            break;
        }
        EXPECT_FALSE(aceito);
        ASSERT_EQ(tela->caixas.size(), 1);
        EXPECT_TRUE(tela->caixas[0].contains(u"(código %1,"_s.arg(c.parcela))) << qPrintable(tela->caixas[0]);
        EXPECT_TRUE(tela->caixas[0].contains(u"está sendo paga em outra estação"_s)) << qPrintable(tela->caixas[0]);
        EXPECT_FALSE(ma->TsMovimento->dirty());
        EXPECT_EQ(ma->QPagamento->recordCount(), 0);
        EXPECT_DOUBLE_EQ(ma->TotalPagoParcela(), 0) << "the dialog's totals come from what is there";

        mb->CancelarTotal();
        conferir(c.parcela, 0, "N", livroAntes);
        // Tried again, A confirms what it now shows: nothing paid, the installment stays open.
        EXPECT_TRUE(ma->ConfirmarPagamento(ma->ValorDevidoParcela() <= ma->TotalPagoParcela()));
        conferir(c.parcela, 0, "N", livroAntes);
    }
}

// The shortfall discount and the settlement are one commit: when the server refuses the commit, neither
// stays. (A commit trigger refuses any transaction that wrote a discount.)
TEST_F(MovimentoServidorTest, DescontoEQuitacaoNumSoCommit) {
    {
        auto outra = testing_support::connectServer(server, remoto);
        db::Transaction t(outra.get());
        for (const char* ddl : {
                 "CREATE EXCEPTION TESTE_COMMIT_RECUSADO 'commit recusado pelo teste'",
                 "CREATE TRIGGER TESTE_MARCA_DESCONTO FOR DESCONTOPARCELA AFTER INSERT AS "
                 "DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'DESCONTO', '1'); END",
                 "CREATE TRIGGER TESTE_RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                 "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'DESCONTO') = '1') THEN EXCEPTION "
                 "TESTE_COMMIT_RECUSADO; END",
             }) {
            db::executeSql(&t, QString::fromUtf8(ddl));
            t.commit();
        }
    }
    parcelasDe240({6, 7});
    auto c = estacao(); // attached with the triggers in place
    TDmMovimento* mv = c->dmMovimento;

    double livroAntes = livroDeHoje();
    listar(c.get(), 6);
    mv->PagarEmDinheiro(200);
    EXPECT_THROW(mv->QuitarComDesconto(), db::DbError);
    EXPECT_FALSE(mv->TsMovimento->dirty());
    conferir(6, 0, "N", livroAntes);

    livroAntes = livroDeHoje();
    listar(c.get(), 7);
    mv->QuitarParcelas({0});
    EXPECT_THROW(mv->ConfirmarTotal(240, 200, false, 40), db::DbError);
    mv->CancelarTotal();
    conferir(7, 0, "N", livroAntes);
    c.reset();
}

// Two clerks picked the same customer's cheque (800,00) from their portfolio lists. While the first one's
// payment is open, the second one's pass-on, with or without its deposit, is refused at once as in use
// elsewhere; once the first commits, as used; when the first cancels, the second may use it. Either way the
// cheque pays one installment once.
TEST_F(MovimentoServidorTest, ChequeDeClienteEscolhidoEmDuasEstacoesPagaUmaVez) {
    const struct {
        const char* nome;
        bool primeiraConfirma;
    } casos[] = {{"PrimeiraConfirma", true}, {"PrimeiraCancela", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (&c != casos) {
            // A fresh database and two workstations for each case.
            tela.reset();
            SetUp();
        }
        parcelasDe240({6, 7});
        TDmMovimento* ma = a->dmMovimento;
        TDmMovimento* mb = b->dmMovimento;
        for (DataModules* m : {a.get(), b.get()}) {
            listar(m, m == a.get() ? 6 : 7);
            m->dmMovimento->FiltrarChequesReceber(u"AND SP.CODCHEQUE = 12"_s);
            m->dmMovimento->QPesquisaCheques->open();
            ASSERT_EQ(m->dmMovimento->QPesquisaCheques->recordCount(), 1);
        }
        ma->PagarComChequeCarteira(true);

        tela->caixas.clear();
        for (const bool depositar : {true, false}) {
            EXPECT_THROW(mb->PagarComChequeCarteira(depositar), db::AbortError);
            EXPECT_DOUBLE_EQ(mb->TotalPagoParcela(), 0);
        }
        ASSERT_EQ(tela->caixas.size(), 2);
        for (const QString& m : tela->caixas)
            EXPECT_TRUE(m.contains(u"nº 000417 está sendo usado em outra estação"_s)) << qPrintable(m);

        if (c.primeiraConfirma)
            ASSERT_TRUE(ma->ConfirmarPagamento(false));
        else
            ma->TsMovimento->rollbackRetaining();
        tela->caixas.clear();
        if (c.primeiraConfirma) {
            EXPECT_THROW(mb->PagarComChequeCarteira(false), db::AbortError);
            ASSERT_EQ(tela->caixas.size(), 1);
            EXPECT_TRUE(tela->caixas[0].contains(u"não está mais em carteira"_s)) << qPrintable(tela->caixas[0]);
        } else {
            mb->PagarComChequeCarteira(false);
            EXPECT_TRUE(tela->caixas.isEmpty());
        }
        ASSERT_TRUE(mb->ConfirmarPagamento(false));

        const int usada = c.primeiraConfirma ? 6 : 7;
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = 12"_s), 1) << "linked once";
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHPARCELAS CP JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = "
                     "CP.CODPARCELAPGTO) WHERE CP.CODCHEQUE = 12 AND PG.VALOR = 800 AND PG.CODPARCELA = "_s +
                     QString::number(usada)),
                  1);
        EXPECT_EQ(um(u"SELECT COALESCE(SUM(VALOR), 0) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)"_s), 800)
            << "paid once";
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 12"_s), c.primeiraConfirma ? 1 : 0);
        EXPECT_EQ(um(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = 12"_s), 0);
        b.reset();
        a.reset();
    }
}
