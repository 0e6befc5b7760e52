// The business steps of paying, without any window.
#include "support/modulos.h"

#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;

class PagamentosTest : public testing_support::ModulosTest {
protected:
    TDmMovimento* mv() { return modulos->dmMovimento; }

    // What the main screen does before the payment dialog: the list on one installment, its payments and cheques.
    void naParcela(int parcela) {
        mv()->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
        mv()->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
        mv()->QContasPagar->open();
        ASSERT_EQ(mv()->QContasPagar->recordCount(), 1);
        mv()->QPagamento->reopen();
        mv()->AbrirChequesParcelas(QString::number(parcela));
    }

    // A sum as another workstation sees it.
    double valor(const QString& sql) {
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        return Arredondar(4, db::executeSql(&t, sql).at(0).toDouble());
    }

    void naCarteira(int cheque) {
        mv()->FiltrarChequesReceber(u"AND SP.CODCHEQUE = "_s + QString::number(cheque));
        mv()->QPesquisaCheques->open();
        ASSERT_EQ(mv()->QPesquisaCheques->recordCount(), 1);
    }
};

TEST_F(PagamentosTest, ChequeDeClienteRetiradoDoPagamentoVoltaParaACarteira) {
    naParcela(6); // 240,00
    naCarteira(11);
    mv()->PagarComChequeCarteira(true);
    mv()->PagarEmDinheiro(40);
    EXPECT_EQ(mv()->QViewChParcelas->recordCount(), 1);
    EXPECT_DOUBLE_EQ(mv()->TotalPagoParcela(), 2540);

    mv()->ExcluirChequeDoPagamento(11);
    EXPECT_EQ(mv()->QViewChParcelas->recordCount(), 0);
    EXPECT_DOUBLE_EQ(mv()->TotalPagoParcela(), 40) << "the cheque's payment no longer counts";
    ASSERT_TRUE(mv()->ConfirmarPagamento(false));

    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = 11 AND DEPOSITADO IS NULL"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 11"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = 11"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6"_s), 1);
    // Back in the portfolio: offered again.
    naCarteira(11);
}

TEST_F(PagamentosTest, ChequeProprioRetiradoDoPagamentoEExcluido) {
    naParcela(6);
    Dataset* ch = mv()->QCheques;
    ch->open();
    ch->append();
    ch->field(u"TIPO"_s)->setValue(u"P"_s);
    ch->field(u"NRCHEQUE"_s)->setValue(u"777"_s);
    ch->field(u"VALOR"_s)->setValue(240);
    mv()->Gravar(ch);
    const int cod = ch->field(u"CODCHEQUE"_s)->asInteger();
    mv()->PagarComChequeProprio();
    EXPECT_EQ(mv()->QViewChParcelas->recordCount(), 1);
    mv()->ExcluirChequeDoPagamento(cod);
    ASSERT_TRUE(mv()->ConfirmarPagamento(false));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '777'"_s), 0);
}

// A cheque taken out of the payment takes its payment along, with everything that payment wrote; the cash
// paid beside it stays, and the books agree with what is left.
TEST_F(PagamentosTest, ChequeRetiradoLevaSeuPagamentoELivroCaixa) {
    const struct {
        const char* nome;
        bool proprio;
    } casos[] = {{"Proprio", true}, {"DeCliente", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double livroAntes = valor(u"SELECT COALESCE(SUM(VALOR), 0) FROM CAIXAPARCELAS"_s);
        naParcela(7);    // 240,00
        int cheque = 12; // 800,00 in the portfolio
        if (c.proprio) {
            Dataset* ch = mv()->QCheques;
            ch->open();
            ch->append();
            ch->field(u"TIPO"_s)->setValue(u"P"_s);
            ch->field(u"NRCHEQUE"_s)->setValue(u"778"_s);
            ch->field(u"VALOR"_s)->setValue(200);
            mv()->Gravar(ch);
            cheque = ch->field(u"CODCHEQUE"_s)->asInteger();
            mv()->PagarComChequeProprio();
        } else {
            naCarteira(cheque);
            mv()->PagarComChequeCarteira(true);
        }
        mv()->PagarEmDinheiro(40);
        mv()->ExcluirChequeDoPagamento(cheque);
        EXPECT_DOUBLE_EQ(mv()->TotalPagoParcela(), 40) << "the cheque's payment no longer counts";
        EXPECT_DOUBLE_EQ(mv()->TotalChequesParcela(), 0);
        ASSERT_TRUE(mv()->ConfirmarPagamento(false));

        const QString ch = QString::number(cheque);
        EXPECT_EQ(valor(u"SELECT COALESCE(SUM(VALOR), 0) FROM PARCELASPGTO WHERE CODPARCELA = 7"_s), 40);
        EXPECT_EQ(valor(u"SELECT COALESCE(SUM(MC.VALOR), 0) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON "
                        "(PG.CODPARCELAPGTO = MC.CODPARCELAPGTO) WHERE PG.CODPARCELA = 7"_s),
                  40);
        EXPECT_EQ(valor(u"SELECT COALESCE(SUM(VALOR), 0) FROM CAIXAPARCELAS"_s) - livroAntes, 40);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = "_s + ch), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS CP WHERE NOT EXISTS (SELECT 1 FROM PARCELASPGTO PG "
                         "WHERE PG.CODPARCELAPGTO = CP.CODPARCELAPGTO)"_s),
                  0)
            << "no link without its payment";
        if (c.proprio)
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = "_s + ch), 0);
        else
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = "_s + ch), 1)
                << "back in the portfolio";

        // The next case starts from an open installment again.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, u"DELETE FROM PARCELASPGTO WHERE CODPARCELA = 7"_s);
        db::executeSql(&t, u"DELETE FROM MOVCAIXA WHERE CODPARCELA = 7"_s);
        t.commit();
    }
}

// A payment made with a cheque and confirmed, deleted on a later opening of the dialog: its cheque is given
// back (a customer's to the portfolio as it was, an own one out of the cheques to pay as the user chose).
TEST_F(PagamentosTest, PagamentoExcluidoDevolveOCheque) {
    const struct {
        const char* nome;
        bool proprio;
        bool depositar;      // a customer's cheque: passed on as deposited
        bool excluirProprio; // an own cheque: deleted, or kept as cancelled
    } casos[] = {{"ClienteDepositado", false, true, false},
                 {"ClienteSemDeposito", false, false, false},
                 {"ProprioExcluido", true, false, true},
                 {"ProprioCancelado", true, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        naParcela(7);
        int cheque = 12;
        if (c.proprio) {
            Dataset* ch = mv()->QCheques;
            ch->open();
            ch->append();
            ch->field(u"TIPO"_s)->setValue(u"P"_s);
            ch->field(u"NRCHEQUE"_s)->setValue(u"779"_s);
            ch->field(u"VALOR"_s)->setValue(240);
            mv()->Gravar(ch);
            cheque = ch->field(u"CODCHEQUE"_s)->asInteger();
            mv()->PagarComChequeProprio();
        } else {
            naCarteira(cheque);
            mv()->PagarComChequeCarteira(c.depositar);
        }
        ASSERT_TRUE(mv()->ConfirmarPagamento(false));
        const QString ch = QString::number(cheque);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = "_s + ch), 0);

        naParcela(7);
        ASSERT_EQ(mv()->QPagamento->recordCount(), 1);
        EXPECT_EQ(
            mv()->ChequeAPagarDoPagamento(mv()->TsMovimento, mv()->QPagamento->field(u"CODPARCELAPGTO"_s)->asInteger())
                .isEmpty(),
            !c.proprio);
        mv()->ExcluirPagamento(c.excluirProprio);
        EXPECT_DOUBLE_EQ(mv()->TotalPagoParcela(), 0);
        EXPECT_EQ(mv()->QViewChParcelas->recordCount(), 0);
        ASSERT_TRUE(mv()->ConfirmarPagamento(false));

        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 7"_s), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELA = 7"_s), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = "_s + ch), 0);
        if (!c.proprio) {
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = "_s + ch), 1)
                << "back in the portfolio";
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = "_s + ch), 0);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE DEPOSITADO IS NULL AND CODCHEQUE = "_s + ch), 1);
        } else {
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = "_s + ch), c.excluirProprio ? 0 : 1);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHCANCELADOS WHERE CODCHEQUE = "_s + ch), c.excluirProprio ? 0 : 1);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = "_s + ch), 0)
                << "out of the cheques to pay";
        }
    }
}

// A customer's cheque passed on, with or without its deposit, leaves the portfolio and pays once: the list
// read before still shows it, but using it again is refused, saying why, and writes nothing.
TEST_F(PagamentosTest, ChequeDeClienteRepassadoPagaUmaVez) {
    for (const bool depositar : {false, true}) {
        SCOPED_TRACE(depositar);
        const int cheque = depositar ? 11 : 12;
        const QString ch = QString::number(cheque);
        naParcela(6);
        naCarteira(cheque);
        mv()->PagarComChequeCarteira(depositar);
        ASSERT_TRUE(mv()->ConfirmarPagamento(false));
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = "_s + ch), 0);

        // The next installment, with the list as it was read before.
        tela->caixas.clear();
        naParcela(7);
        ASSERT_EQ(mv()->QPesquisaCheques->field(u"CODCHEQUE"_s)->asInteger(), cheque);
        EXPECT_THROW(mv()->PagarComChequeCarteira(false), db::AbortError);
        ASSERT_EQ(tela->caixas.size(), 1);
        EXPECT_TRUE(tela->caixas[0].contains(u"não está mais em carteira"_s)) << qPrintable(tela->caixas[0]);
        EXPECT_DOUBLE_EQ(mv()->TotalPagoParcela(), 0);
        ASSERT_TRUE(mv()->ConfirmarPagamento(false));
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = "_s + ch), 1) << "linked once";
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 7"_s), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = "_s + ch), depositar ? 1 : 0);
        // Read again, the list no longer offers it.
        mv()->FiltrarChequesReceber(u"AND SP.CODCHEQUE = "_s + ch);
        mv()->QPesquisaCheques->open();
        EXPECT_TRUE(mv()->QPesquisaCheques->isEmpty());
    }
}

TEST_F(PagamentosTest, QuitarComDescontoGravaDescontoEQuitacaoJuntos) {
    naParcela(6);
    mv()->PagarEmDinheiro(200);
    ASSERT_TRUE(mv()->QuitarComDesconto());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 6 AND PAGO = 'S'"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 40 AND TIPO = 'P'"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON PG.CODPARCELAPGTO = "
                     "L.CODPARCELAPGTO WHERE PG.CODPARCELA = 6"_s),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 200 AND FORMAPGTO = 'DINHEIRO'"_s), 1);
}

TEST_F(PagamentosTest, QuitacaoRecusadaNaoDeixaNadaDoPagamento) {
    naParcela(6);
    // Another workstation settles it while this one is paying.
    {
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, u"UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = 6"_s);
        t.commit();
    }
    mv()->PagarEmDinheiro(200);
    EXPECT_FALSE(mv()->QuitarComDesconto());
    EXPECT_EQ(tela->caixas.size(), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 200"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 40"_s), 0);
    EXPECT_FALSE(mv()->TsMovimento->dirty());
    EXPECT_FALSE(modulos->dmAuxiliar->QSalvaDesconto->transaction()->dirty());
}

TEST_F(PagamentosTest, DepositosDeVariosChequesTodosOuNenhum) {
    // Cheque 1 was deposited already: the three deposits fail together.
    EXPECT_THROW(mv()->ConfirmarDepositos({2, 1, 3}, QDate::currentDate()), db::UniqueKeyError);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (2, 3)"_s), 0);
    EXPECT_FALSE(mv()->TsMovimento->dirty());
    // The refused one is not sent again with the next deposit.
    mv()->ConfirmarDepositos({2, 3}, QDate::currentDate());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (2, 3)"_s), 2);
}

// Returned cheques presented again, an own one (4) and a customer's (13): deposited anew, no longer returned,
// each earlier presentation kept; returned and presented once more, both presentations are kept.
TEST_F(PagamentosTest, ChequeDevolvidoDepositadoDeNovo) {
    const QDate hoje = QDate::currentDate();
    mv()->ConfirmarDepositos({4, 13}, hoje);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE IN (4, 13)"_s), 0);
    EXPECT_EQ(
        contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (4, 13) AND DATADEPOSITO = CURRENT_DATE"_s), 2);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHAPRESENTACOES WHERE CODCHEQUE = 13 AND DATADEPOSITO = CURRENT_DATE - 19 "
                     "AND OBS = 'Depósito no BB' AND CODIGOCONTABIL = '1.01.001' AND DATADEVOLUCAO = CURRENT_DATE - 16 "
                     "AND ALINEA = '12'"_s),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = 4"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = 13"_s), 0);

    // Back from the bank once more, then presented again.
    tela->dialogo = [this](const QString&, QObject*) {
        mv()->QDevolveCheque->field(u"ALINEA"_s)->setValue(u"44"_s);
        mv()->QDevolveCheque->post();
        return 1;
    };
    ASSERT_TRUE(mv()->ConfirmarDevolucao(4));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = 4 AND ALINEA = '44'"_s), 1);
    mv()->ConfirmarDepositos({4}, hoje.addDays(1));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHAPRESENTACOES WHERE CODCHEQUE = 4"_s), 2);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHAPRESENTACOES WHERE CODCHEQUE = 4 AND ALINEA = '44' AND "
                     "DATADEPOSITO = CURRENT_DATE"_s),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 4 AND DATADEPOSITO = CURRENT_DATE + 1"_s),
              1);
    // A cheque deposited and not returned is still refused a second deposit.
    EXPECT_THROW(mv()->ConfirmarDepositos({4}, hoje), db::UniqueKeyError);
}

TEST_F(PagamentosTest, DevolucaoConfirmadaFicaGravada) {
    tela->dialogo = [this](const QString&, QObject*) {
        Dataset* d = mv()->QDevolveCheque;
        d->field(u"ALINEA"_s)->setValue(u"21"_s);
        d->post();
        return 1;
    };
    EXPECT_TRUE(mv()->ConfirmarDevolucao(5));
    // Cancelled: nothing is left pending.
    tela->dialogo = [](const QString&, QObject*) { return 0; };
    EXPECT_FALSE(mv()->ConfirmarDevolucao(3));
    EXPECT_FALSE(mv()->TsMovimento->dirty());

    // A new start of the program finds the return.
    modulos.reset();
    auto outra = testing_support::connect(caminho);
    db::Transaction t(outra.get());
    EXPECT_EQ(db::executeSql(&t, u"SELECT ALINEA FROM CHDEVOLVIDOS WHERE CODCHEQUE = 5"_s).at(0).toString(), u"21"_s);
    EXPECT_EQ(db::executeSql(&t, u"SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 3"_s).at(0).toInt(), 0);
}
