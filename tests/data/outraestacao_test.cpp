// The data module tells the screens what other workstations committed, as the database announces it.

#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

using testing_support::esperar;

} // namespace

class OutraEstacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        tela = std::make_unique<testing_support::Tela>();
        b = estacao();
        a = estacao();
        QObject::connect(a->dm, &TDm::alteradoEmOutraEstacao, a->dm, [this](int q) { avisos << q; });
        ASSERT_TRUE(esperar([&] { return a->dm->escutandoOutrasEstacoes() && b->dm->escutandoOutrasEstacoes(); }));
    }
    void TearDown() override {
        a.reset();
        b.reset();
    }

    std::unique_ptr<DataModules> estacao() { return testing_support::estacaoNoServidor(server, remoto); }

    // A payment of part of an installment, as the payment screen records and confirms it.
    static void pagar(DataModules* m, int parcela, double valor) {
        TDmMovimento* mv = m->dmMovimento;
        mv->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
        mv->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
        mv->QContasPagar->open();
        mv->PagarEmDinheiro(valor);
        ASSERT_TRUE(mv->ConfirmarPagamento(false));
    }

    int todos() const {
        int q = 0;
        for (int a : avisos)
            q |= a;
        return q;
    }

    testing_support::Server server;
    QString remoto;
    std::unique_ptr<testing_support::Tela> tela;
    std::unique_ptr<DataModules> a, b;
    QList<int> avisos;
};

TEST_F(OutraEstacaoTest, APaymentOnAnotherWorkstationIsAnnounced) {
    pagar(b.get(), 5, 800);
    ASSERT_TRUE(esperar([&] { return todos() & TDm::Pagamentos; }));
    EXPECT_FALSE(todos() & TDm::Cheques) << "no cheque was touched";
}

TEST_F(OutraEstacaoTest, OwnCommitsAreNotAnnounced) {
    // A pays and settles on its own; then B confirms a cheque deposit. Whatever A hears of its own work would
    // come before B's announcement, or with it.
    pagar(a.get(), 5, 3500);
    ASSERT_TRUE(a->dmMovimento->QuitarParcela(u"5"_s));
    a->dmMovimento->TsMovimento->commitRetaining();
    auto outra = testing_support::connectServer(server, remoto);
    int cheque = 0;
    {
        db::Transaction t(outra.get());
        cheque = db::executeSql(&t, u"SELECT MIN(CODCHEQUE) FROM CHEQUES WHERE TIPO = 'P' AND CODCHEQUE NOT IN "
                                    "(SELECT CODCHEQUE FROM CHDEPOSITADOS)"_s)
                     .at(0)
                     .toInt();
    }
    ASSERT_GT(cheque, 0);
    b->dmMovimento->ConfirmarDepositos({cheque}, QDate::currentDate());
    ASSERT_TRUE(esperar([&] { return todos() & TDm::Cheques; }));
    EXPECT_EQ(todos(), int(TDm::Cheques)) << "A's own payment came back as someone else's";
}

TEST_F(OutraEstacaoTest, AReversalIsAnnounced) {
    pagar(b.get(), 5, 800);
    ASSERT_TRUE(esperar([&] { return todos() & TDm::Pagamentos; }));
    avisos.clear();
    // The payment reversed on B, through the paid accounts' own steps.
    auto outra = testing_support::connectServer(server, remoto);
    int pagamento = 0;
    {
        db::Transaction t(outra.get());
        pagamento =
            db::executeSql(&t, u"SELECT MAX(CODPARCELAPGTO) FROM PARCELASPGTO WHERE CODPARCELA = 5"_s).at(0).toInt();
    }
    b->dmAuxiliar->AbrirPagamento(pagamento);
    b->dmAuxiliar->EstornarPagamento(false);
    ASSERT_TRUE(esperar([&] { return todos() & TDm::Pagamentos; }));
}

// The embedded engine has no other workstation: nothing listens.
class OutraEstacaoLocalTest : public testing_support::ModulosTest {};

TEST_F(OutraEstacaoLocalTest, NoListenerOnTheEmbeddedEngine) {
    EXPECT_FALSE(modulos->dm->escutandoOutrasEstacoes());
    QCoreApplication::processEvents();
    EXPECT_FALSE(modulos->dm->escutandoOutrasEstacoes());
}
