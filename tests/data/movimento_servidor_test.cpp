#include "support/modulos.h"

#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"


namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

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

    std::unique_ptr<DataModules> estacao() {
        auto m = std::make_unique<DataModules>();
        DataModules::Opcoes op;
        op.caminho = remoto;
        op.parametros = QStringList{S("user_name=SYSDBA"), S("password=") + server.password};
        m->criar(op);
        return m;
    }

    // The payment screen's work on one installment: a payment row, then settling it.
    void pagar(DataModules* m, int parcela) {
        TDmMovimento* mv = m->dmMovimento;
        mv->FiltrarContasPagar(S("AND PC.CODPARCELA = :COD"), {});
        mv->QContasPagar->paramByName(S("COD")).setValue(parcela);
        mv->QContasPagar->open();
        mv->QPagamento->open();
        mv->QPagamento->append();
        mv->QPagamento->post();
        mv->QuitarParcela(QString::number(parcela));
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
    EXPECT_EQ(db::executeSql(&t, S("SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5")).at(0).toString(), S("S"));
    EXPECT_EQ(db::executeSql(&t, S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 5")).at(0).toInt(), 1);
    b.reset();
    a.reset();
}

TEST_F(MovimentoServidorTest, QuitarSelecionadasDeUmaListaAntigaNaoPagaDuasVezes) {
    // Both workstations list installments 5 and 6 as open.
    for (DataModules* m : {a.get(), b.get()}) {
        m->dmMovimento->FiltrarContasPagar(S("AND PC.CODPARCELA IN (5, 6)"), S("ORDER BY PC.CODPARCELA"));
        m->dmMovimento->QContasPagar->open();
        ASSERT_EQ(m->dmMovimento->QContasPagar->recordCount(), 2);
    }
    // A settles 6 but has not committed: B's attempt fails at once on the lock, writing nothing.
    a->dmMovimento->QuitarParcelas({1});
    EXPECT_THROW(b->dmMovimento->QuitarParcelas({0, 1}), db::LockConflictError);
    b->dmMovimento->TsMovimento->rollbackRetaining();
    a->dmMovimento->TsMovimento->commitRetaining();

    // Once A committed, B's stale list is refused by name and nothing of B's work stays.
    tela->caixas.clear();
    EXPECT_THROW(b->dmMovimento->QuitarParcelas({0, 1}), db::AbortError);
    b->dmMovimento->TsMovimento->rollbackRetaining();
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(S("(código 6,"))) << qPrintable(tela->caixas[0]);

    auto outra = testing_support::connectServer(server, remoto);
    db::Transaction t(outra.get());
    EXPECT_EQ(db::executeSql(&t, S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 6")).at(0).toInt(), 1);
    EXPECT_EQ(db::executeSql(&t, S("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 5")).at(0).toInt(), 0);
    EXPECT_EQ(db::executeSql(&t, S("SELECT PAGO FROM PARCELASCONTAS WHERE CODPARCELA = 5")).at(0).toString(), S("N"))
        << "B's settlement of 5 went with its rollback";
    b.reset();
    a.reset();
}
