// A Firebird user of the installation instead of SYSDBA: the program works as that user, and that user reaches
// nothing else on the server.

#include "data/privilegios.h"
#include "data/tdmmovimento.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"
#include "platform/db/statement.h"
#include "support/modulos.h"

#include <QString>
#include <QUuid>

#include <firebird/Interface.h>

using namespace Qt::StringLiterals;

// Needs a test server. SetUp makes a fresh database, creates a uniquely named user on it and
// grants that user its rights. TearDown drops the user again through the admin connection.
class PrivilegiosTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        // The name is "CP_" followed by the first ten characters of a new UUID in upper case, so
        // each run uses a new user.
        usuario = u"CP_"_s + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        auto sys = testing_support::connectServer(server, remoto);
        privilegios::criarUsuario(sys.get(), usuario, u"senha1"_s);
        privilegios::conceder(sys.get(), usuario);
    }
    void TearDown() override {
        // Nothing is dropped when SetUp stopped before naming a user, or when the server is not
        // available.
        if (usuario.isEmpty() || !server.available())
            return;
        auto sys = testing_support::connectServer(server, remoto);
        db::Transaction tr(sys.get());
        db::executeSql(&tr, u"DROP USER "_s + usuario);
        tr.commit();
    }
    // Opens the given database with the test user's name and password instead of the admin
    // connection.
    std::unique_ptr<db::Database> comoUsuario(const QString& caminho) {
        auto d = std::make_unique<db::Database>();
        d->databaseName = caminho;
        d->params = {u"user_name="_s + usuario, u"password=senha1"_s};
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
    op.parametros = {u"user_name="_s + usuario, u"password=senha1"_s};
    // The data modules are built on the fresh database as this user.
    m->criar(op);

    // Every table and view read, every generator drawn, the newest steps' tables included.
    auto d = comoUsuario(remoto);
    {
        db::Transaction tr(d.get());
        for (const auto& r : db::selectSql(&tr, u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            EXPECT_NO_THROW(db::executeSql(&tr, u"SELECT COUNT(*) FROM \"%1\""_s.arg(r.at(0).toString())))
                << r.at(0).toString().toStdString();
        // GEN_ID with increment 0 reads a generator without advancing it, so the check consumes no
        // values.
        for (const auto& r : db::selectSql(&tr, u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            EXPECT_NO_THROW(
                db::executeSql(&tr, u"SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE"_s.arg(r.at(0).toString())))
                << r.at(0).toString().toStdString();
        // These four tables must list an insert privilege for the user in RDB$USER_PRIVILEGES.
        for (const char* t : {"PARCELASCODIGOS", "MOVIMENTOSNFE", "FORNECEDORESPIX", "VERSAOESQUEMA"})
            EXPECT_FALSE(db::selectSql(&tr,
                                       u"SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                                       "RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = 'I'"_s,
                                       {usuario, QString::fromUtf8(t)})
                             .empty())
                << t;
        tr.commit();
    }

    // A payment in cash, as the payment screen makes it: procedures, triggers and generators as this user.
    int parcela = 0;
    {
        db::Transaction tr(d.get());
        // The test pays the unpaid installment with the lowest code.
        parcela = db::executeSql(&tr, u"SELECT MIN(CODPARCELA) FROM PARCELASCONTAS WHERE PAGO = 'N'"_s).at(0).toInt();
        tr.commit();
    }
    ASSERT_GT(parcela, 0);
    TDmMovimento* mv = m->dmMovimento;
    // The steps follow the payment screen's order: filter to the installment, open it, reopen the
    // payment, open its cheques, pay 1.0 in cash, then confirm.
    mv->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
    mv->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
    mv->QContasPagar->open();
    ASSERT_EQ(1, mv->QContasPagar->recordCount());
    mv->QPagamento->reopen();
    mv->AbrirChequesParcelas(QString::number(parcela));
    mv->PagarEmDinheiro(1.0);
    ASSERT_TRUE(mv->ConfirmarPagamento(false));
    db::Transaction tr(d.get());
    // The payment must show up as one unit of money for that installment, read back as the user.
    EXPECT_NEAR(
        1.0,
        db::executeSql(&tr, u"SELECT SUM(VALOR) FROM PARCELASPGTO WHERE CODPARCELA = ?"_s, {parcela}).at(0).toDouble(),
        0.00005);
}

TEST_F(PrivilegiosTest, OUsuarioNaoLeOutroBancoNemApagaOuAlteraEste) {
    const QString outro = testing_support::freshServerSchemaDatabase(server, true);
    {
        // The user has no rights on this second fresh database, so both reads must fail.
        auto d = comoUsuario(outro);
        db::Transaction tr(d.get());
        EXPECT_THROW(db::executeSql(&tr, u"SELECT COUNT(*) FROM PARCELASCONTAS"_s), db::DbError);
        EXPECT_THROW(db::executeSql(&tr, u"SELECT COUNT(*) FROM USUARIOS"_s), db::DbError);
    }
    auto d = comoUsuario(remoto);
    {
        db::Transaction tr(d.get());
        EXPECT_THROW(db::executeSql(&tr, u"ALTER TABLE PARCELASCONTAS ADD INTRUSO INTEGER"_s), db::DbError);
        EXPECT_THROW(db::executeSql(&tr, u"DROP TABLE VERSAOESQUEMA"_s), db::DbError);
        // The failed statements are rolled back before the attachment is used again.
        tr.rollback();
    }
    db::fb::Status st;
    // Dropping the database as this user must fail. The admin connection then checks that the data
    // is still there.
    d->attachment()->dropDatabase(&st);
    EXPECT_TRUE(st.failed()) << "the installation's user dropped the database";
    auto sys = testing_support::connectServer(server, remoto);
    db::Transaction tr(sys.get());
    EXPECT_GT(db::executeSql(&tr, u"SELECT COUNT(*) FROM PARCELASCONTAS"_s).at(0).toInt(), 0);
}
