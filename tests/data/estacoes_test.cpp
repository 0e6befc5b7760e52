#include "support/modulos.h"

#include "data/tdm.h"
#include "data/schema.h"
#include "data/tdmconf.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include <QString>

using namespace Qt::StringLiterals;

// Two workstations on the real server, each with its own data modules, saving registers read before the other
// saved.
class EstacoesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        tela = std::make_unique<testing_support::Tela>();
        a = estacao();
        b = estacao();
    }
    void TearDown() override {
        b.reset();
        a.reset();
    }

    std::unique_ptr<DataModules> estacao() { return testing_support::estacaoNoServidor(server, remoto); }

    QVariant lidoDeFora(const QString& sql) {
        auto outra = testing_support::connectServer(server, remoto);
        db::Transaction t(outra.get());
        return db::executeSql(&t, sql).at(0);
    }

    testing_support::Server server;
    QString remoto;
    std::unique_ptr<testing_support::Tela> tela;
    std::unique_ptr<DataModules> a, b;
};

// A changes one column and commits; B, on the row it read before, changes another: both changes stay. Then B
// changes A's column on its stale copy: refused, and B's row shows what the server holds.
TEST_F(EstacoesTest, ARegisterSavedOnAStaleListKeepsTheOtherWorkstationsChange) {
    struct Caso {
        const char* nome;
        std::function<db::Dataset*(DataModules&)> dataset;
        const char* tabela;
        const char* chave;
        int codigo;
        const char* campoA;
        QVariant valorA;
        const char* campoB;
        QVariant valorB;
    };
    const Caso casos[] = {
        {"cidade", [](DataModules& m) { return m.dm->QCidades; }, "CIDADES", "CODCIDADE", 2, "DESCRICAO",
         u"Campinas (nova)"_s, "CODUF", 2},
        {"usuária", [](DataModules& m) { return m.dmconf->QUsuarios; }, "USUARIOS", "CODUSUARIO", 2, "SENHA", u"NOVA"_s,
         "STATUS", u"I"_s},
        {"empresa", [](DataModules& m) { return m.dmconf->QEmpresa; }, "EMPRESA", "CODEMPRESA", 1, "RAZAOSOCIAL",
         u"Razão Nova Ltda"_s, "FONE", u"1932345678"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Dataset* qa = c.dataset(*a);
        db::Dataset* qb = c.dataset(*b);
        for (db::Dataset* q : {qa, qb}) {
            q->close();
            q->open();
            ASSERT_TRUE(q->locate(QString::fromUtf8(c.chave), c.codigo));
        }
        qa->edit();
        qa->field(QString::fromUtf8(c.campoA))->setValue(c.valorA);
        qa->post();
        qa->transaction()->commitRetaining();

        qb->edit();
        qb->field(QString::fromUtf8(c.campoB))->setValue(c.valorB);
        qb->post();
        qb->transaction()->commitRetaining();
        const QString onde =
            u" FROM %1 WHERE %2 = %3"_s.arg(QString::fromUtf8(c.tabela), QString::fromUtf8(c.chave)).arg(c.codigo);
        EXPECT_EQ(lidoDeFora(u"SELECT "_s + QString::fromUtf8(c.campoA) + onde), c.valorA);
        EXPECT_EQ(lidoDeFora(u"SELECT "_s + QString::fromUtf8(c.campoB) + onde).toString(), c.valorB.toString());
        EXPECT_EQ(qb->field(QString::fromUtf8(c.campoA))->value(), c.valorA)
            << "B's saved row comes back as the server holds it";

        // B's copy of campoA is current now; A's copy of campoB is not.
        qa->edit();
        qa->field(QString::fromUtf8(c.campoB))->setValue(QVariant());
        EXPECT_THROW(qa->post(), db::DbError);
        EXPECT_FALSE(qa->editing());
        EXPECT_EQ(qa->field(QString::fromUtf8(c.campoB))->value().toString(), c.valorB.toString())
            << "shown as it now is";
        qa->transaction()->rollbackRetaining();
        EXPECT_EQ(lidoDeFora(u"SELECT "_s + QString::fromUtf8(c.campoB) + onde).toString(), c.valorB.toString());
    }
}

// The users screen checks the login before saving, but another workstation may save the same one meanwhile.
TEST_F(EstacoesTest, TwoWorkstationsCannotSaveTheSameLogin) {
    const auto novo = [](DataModules& m, const char* login) {
        db::Dataset* u = m.dmconf->QUsuarios;
        u->open();
        u->append();
        u->field(u"LOGIN"_s)->setValue(QString::fromUtf8(login));
        u->field(u"SENHA"_s)->setValue(u"X"_s);
        u->post();
    };
    novo(*a, "JOAO");
    try {
        novo(*b, "joao"); // A has not committed yet: refused at once, not waiting
        ADD_FAILURE() << "an uncommitted login taken by another workstation was accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.serverText().contains(u"UQ_USUARIOS_LOGIN"_s)) << qPrintable(e.serverText());
    }
    b->dmconf->QUsuarios->cancel();
    a->dmconf->QUsuarios->transaction()->commitRetaining();
    b->dmconf->QUsuarios->transaction()->rollbackRetaining();
    try {
        novo(*b, "Joao");
        ADD_FAILURE() << "a login committed by another workstation was accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.serverText().contains(u"UQ_USUARIOS_LOGIN"_s)) << qPrintable(e.serverText());
    }
    b->dmconf->QUsuarios->transaction()->rollbackRetaining();
    EXPECT_EQ(lidoDeFora(u"SELECT COUNT(*) FROM USUARIOS WHERE UPPER(LOGIN) = 'JOAO'"_s).toInt(), 1);
}

// The suite's other modules share the users table: a database that already holds a repeated login is upgraded
// without the rule, and the log says why.
TEST(LoginUnico, UpgradeKeepsADatabaseWithARepeatedLogin) {
    struct Caso {
        const char* segundo;
        bool regra;
    };
    for (const Caso& c : {Caso{"maria", false}, Caso{"PEDRO", true}}) {
        auto banco = testing_support::connect(testing_support::freshSchemaDatabase(true));
        {
            db::Transaction t(banco.get());
            db::executeSql(&t, u"DROP INDEX UQ_USUARIOS_LOGIN"_s);
            t.commit();
            db::executeSql(&t, u"DELETE FROM VERSAOESQUEMA WHERE VERSAO >= 4"_s);
            db::executeSql(&t, u"INSERT INTO USUARIOS (CODUSUARIO, LOGIN, SENHA) VALUES (90, ?, 'X')"_s,
                           {QString::fromUtf8(c.segundo)});
            t.commit();
        }
        EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion()) << c.segundo;
        db::Transaction t(banco.get());
        const auto indice =
            db::executeSql(&t, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_USUARIOS_LOGIN'"_s);
        EXPECT_EQ(indice.at(0).toInt(), c.regra ? 1 : 0) << c.segundo;
        const auto log =
            db::executeSql(&t, u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO LIKE 'Login repetido (MARIA)%'"_s);
        EXPECT_EQ(log.at(0).toInt(), c.regra ? 0 : 1) << c.segundo;
    }
}
