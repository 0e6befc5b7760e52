// A Firebird user of the installation instead of SYSDBA: the program works as that user, and that user reaches
// nothing else on the server.

#include "data/privilegios.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"
#include "platform/db/statement.h"
#include "support/modulos.h"

#include <QUuid>

#include <firebird/Interface.h>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

class PrivilegiosTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        usuario = S("CP_") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        auto sys = testing_support::connectServer(server, remoto);
        privilegios::criarUsuario(sys.get(), usuario, S("senha1"));
        privilegios::conceder(sys.get(), usuario);
    }
    void TearDown() override {
        if (usuario.isEmpty() || !server.available())
            return;
        auto sys = testing_support::connectServer(server, remoto);
        db::Transaction tr(sys.get());
        db::executeSql(&tr, S("DROP USER ") + usuario);
        tr.commit();
    }
    std::unique_ptr<db::Database> comoUsuario(const QString& caminho) {
        auto d = std::make_unique<db::Database>();
        d->databaseName = caminho;
        d->params = {S("user_name=") + usuario, S("password=senha1")};
        d->open();
        return d;
    }

    testing_support::Server server;
    QString usuario;
    QString remoto;
};

TEST_F(PrivilegiosTest, OProgramaTrabalhaComoOUsuarioDaInstalacao) {
    testing_support::Tela tela;
    auto m = std::make_unique<DataModules>();
    DataModules::Opcoes op;
    op.caminho = remoto;
    op.parametros = {S("user_name=") + usuario, S("password=senha1")};
    m->criar(op);

    // Every table and view read, every generator drawn, the newest steps' tables included.
    auto d = comoUsuario(remoto);
    {
        db::Transaction tr(d.get());
        for (const auto& r : db::selectSql(&tr, S("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            EXPECT_NO_THROW(db::executeSql(&tr, S("SELECT COUNT(*) FROM \"%1\"").arg(r.at(0).toString())))
                << r.at(0).toString().toStdString();
        for (const auto& r : db::selectSql(&tr, S("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            EXPECT_NO_THROW(
                db::executeSql(&tr, S("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(r.at(0).toString())))
                << r.at(0).toString().toStdString();
        for (const char* t : {"PARCELASCODIGOS", "MOVIMENTOSNFE", "FORNECEDORESPIX", "VERSAOESQUEMA"})
            EXPECT_FALSE(db::selectSql(&tr,
                                       S("SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                                         "RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = 'I'"),
                                       {usuario, S(t)})
                             .empty())
                << t;
        tr.commit();
    }

    // A payment in cash, as the payment screen makes it: procedures, triggers and generators as this user.
    int parcela = 0;
    {
        db::Transaction tr(d.get());
        parcela = db::executeSql(&tr, S("SELECT MIN(CODPARCELA) FROM PARCELASCONTAS WHERE PAGO = 'N'")).at(0).toInt();
        tr.commit();
    }
    ASSERT_GT(parcela, 0);
    TDmMovimento* mv = m->dmMovimento;
    mv->FiltrarContasPagar(S("AND PC.CODPARCELA = :COD"), {});
    mv->QContasPagar->paramByName(S("COD")).setValue(parcela);
    mv->QContasPagar->open();
    ASSERT_EQ(1, mv->QContasPagar->recordCount());
    mv->QPagamento->reopen();
    mv->AbrirChequesParcelas(QString::number(parcela));
    mv->PagarEmDinheiro(1.0);
    ASSERT_TRUE(mv->ConfirmarPagamento(false));
    db::Transaction tr(d.get());
    EXPECT_NEAR(
        1.0,
        db::executeSql(&tr, S("SELECT SUM(VALOR) FROM PARCELASPGTO WHERE CODPARCELA = ?"), {parcela}).at(0).toDouble(),
        0.00005);
}

TEST_F(PrivilegiosTest, OUsuarioNaoLeOutroBancoNemApagaOuAlteraEste) {
    const QString outro = testing_support::freshServerSchemaDatabase(server, true);
    {
        auto d = comoUsuario(outro);
        db::Transaction tr(d.get());
        EXPECT_THROW(db::executeSql(&tr, S("SELECT COUNT(*) FROM PARCELASCONTAS")), db::DbError);
        EXPECT_THROW(db::executeSql(&tr, S("SELECT COUNT(*) FROM USUARIOS")), db::DbError);
    }
    auto d = comoUsuario(remoto);
    {
        db::Transaction tr(d.get());
        EXPECT_THROW(db::executeSql(&tr, S("ALTER TABLE PARCELASCONTAS ADD INTRUSO INTEGER")), db::DbError);
        EXPECT_THROW(db::executeSql(&tr, S("DROP TABLE VERSAOESQUEMA")), db::DbError);
        tr.rollback();
    }
    db::fb::Status st;
    d->attachment()->dropDatabase(&st);
    EXPECT_TRUE(st.failed()) << "the installation's user dropped the database";
    auto sys = testing_support::connectServer(server, remoto);
    db::Transaction tr(sys.get());
    EXPECT_GT(db::executeSql(&tr, S("SELECT COUNT(*) FROM PARCELASCONTAS")).at(0).toInt(), 0);
}
