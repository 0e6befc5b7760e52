// The business steps of paying, without any window.
#include "support/modulos.h"

#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

using db::Dataset;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

class PagamentosTest : public testing_support::ModulosTest {
protected:
    TDmMovimento* mv() { return modulos->dmMovimento; }

    // What the main screen does before the payment dialog: the list on one installment, its payments and cheques.
    void naParcela(int parcela) {
        mv()->FiltrarContasPagar(S("AND PC.CODPARCELA = :COD"), {});
        mv()->QContasPagar->paramByName(S("COD")).setValue(parcela);
        mv()->QContasPagar->open();
        ASSERT_EQ(mv()->QContasPagar->recordCount(), 1);
        mv()->QPagamento->reopen();
        mv()->AbrirChequesParcelas(QString::number(parcela));
    }

    void naCarteira(int cheque) {
        mv()->FiltrarChequesReceber(S("AND SP.CODCHEQUE = ") + QString::number(cheque));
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

    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = 11 AND DEPOSITADO IS NULL")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 11")), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = 11")), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6")), 1);
    // Back in the portfolio: offered again.
    naCarteira(11);
}

TEST_F(PagamentosTest, ChequeProprioRetiradoDoPagamentoEExcluido) {
    naParcela(6);
    Dataset* ch = mv()->QCheques;
    ch->open();
    ch->append();
    ch->field(S("TIPO"))->setValue(S("P"));
    ch->field(S("NRCHEQUE"))->setValue(S("777"));
    ch->field(S("VALOR"))->setValue(240);
    mv()->Gravar(ch);
    const int cod = ch->field(S("CODCHEQUE"))->asInteger();
    mv()->PagarComChequeProprio();
    EXPECT_EQ(mv()->QViewChParcelas->recordCount(), 1);
    mv()->ExcluirChequeDoPagamento(cod);
    ASSERT_TRUE(mv()->ConfirmarPagamento(false));
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '777'")), 0);
}

TEST_F(PagamentosTest, QuitarComDescontoGravaDescontoEQuitacaoJuntos) {
    naParcela(6);
    mv()->PagarEmDinheiro(200);
    ASSERT_TRUE(mv()->QuitarComDesconto());
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 6 AND PAGO = 'S'")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 40 AND TIPO = 'P'")), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON PG.CODPARCELAPGTO = "
                       "L.CODPARCELAPGTO WHERE PG.CODPARCELA = 6")),
              1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 200 AND FORMAPGTO = 'DINHEIRO'")), 1);
}

TEST_F(PagamentosTest, QuitacaoRecusadaNaoDeixaNadaDoPagamento) {
    naParcela(6);
    // Another workstation settles it while this one is paying.
    {
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, S("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = 6"));
        t.commit();
    }
    mv()->PagarEmDinheiro(200);
    EXPECT_FALSE(mv()->QuitarComDesconto());
    EXPECT_EQ(tela->caixas.size(), 1);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6")), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 200")), 0);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 40")), 0);
    EXPECT_FALSE(mv()->TsMovimento->dirty());
    EXPECT_FALSE(modulos->dmAuxiliar->QSalvaDesconto->transaction()->dirty());
}

TEST_F(PagamentosTest, DepositosDeVariosChequesTodosOuNenhum) {
    // Cheque 1 was deposited already: the three deposits fail together.
    EXPECT_THROW(mv()->ConfirmarDepositos({2, 1, 3}, QDate::currentDate()), db::UniqueKeyError);
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (2, 3)")), 0);
    EXPECT_FALSE(mv()->TsMovimento->dirty());
    // The refused one is not sent again with the next deposit.
    mv()->ConfirmarDepositos({2, 3}, QDate::currentDate());
    EXPECT_EQ(contar(S("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (2, 3)")), 2);
}

TEST_F(PagamentosTest, DevolucaoConfirmadaFicaGravada) {
    tela->dialogo = [this](const QString&, QObject*) {
        Dataset* d = mv()->QDevolveCheque;
        d->field(S("ALINEA"))->setValue(S("21"));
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
    EXPECT_EQ(db::executeSql(&t, S("SELECT ALINEA FROM CHDEVOLVIDOS WHERE CODCHEQUE = 5")).at(0).toString(), S("21"));
    EXPECT_EQ(db::executeSql(&t, S("SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 3")).at(0).toInt(), 0);
}
