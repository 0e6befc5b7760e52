// Upgrade steps of the schema: each one runs once, whatever the order they reach a database in.

#include "data/schema.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

int contar(db::Database* banco, const QString& sql) {
    db::Transaction t(banco);
    return db::executeSql(&t, sql).at(0).toInt();
}

void executar(db::Database* banco, const QString& sql) {
    db::Transaction t(banco);
    db::executeSql(&t, sql);
    t.commit();
}

const QString kTriggers = S("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'CP_EVENTO_'");

} // namespace

TEST(Atualizacoes, UmBancoNovoJaAvisaAsOutrasEstacoes) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    EXPECT_EQ(contar(banco.get(), kTriggers), 9);
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 5")), 1);
}

TEST(Atualizacoes, UmPassoQueFaltaRodaMesmoComOutroMaiorJaAplicado) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    // Step 3 reaches this database after a later one was applied (they were made apart).
    executar(banco.get(), S("DELETE FROM VERSAOESQUEMA WHERE VERSAO = 3"));
    ASSERT_EQ(schema::databaseVersion(banco.get()), schema::currentVersion());
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 3")), 1);

    // The events step runs again on a database that lost it.
    executar(banco.get(), S("DELETE FROM VERSAOESQUEMA WHERE VERSAO = 5"));
    executar(banco.get(), S("DROP TRIGGER CP_EVENTO_PARCELASPGTO"));
    ASSERT_EQ(contar(banco.get(), kTriggers), 8);
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), kTriggers), 9);
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion()) << "nothing more to do";
}

// The cheques step may reach a database again (restored, or applied by hand): it creates only what is missing
// and keeps what its tables already hold.
TEST(Atualizacoes, OPassoDosChequesRodaDeNovoSemPerderNada) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    executar(banco.get(), S("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, VALOR, TIPO) VALUES (1, '1', 10, 'P')"));
    executar(banco.get(), S("INSERT INTO CHCANCELADOS (CODCHEQUE, DATA) VALUES (1, CURRENT_DATE)"));
    executar(banco.get(), S("DELETE FROM VERSAOESQUEMA WHERE VERSAO = 6"));
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 6")), 1);
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM CHCANCELADOS")), 1);
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM SPCHEQUESPAGAR")), 0) << "a cancelled cheque is not to pay";
}
