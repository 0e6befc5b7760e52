// Upgrade steps of the schema: each one runs once, whatever the order they reach a database in.

#include "data/schema.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

int contar(db::Database* banco, const QString& sql) {
    db::Transaction t(banco);
    return db::executeSql(&t, sql).at(0).toInt();
}

void executar(db::Database* banco, const QString& sql) {
    db::Transaction t(banco);
    db::executeSql(&t, sql);
    t.commit();
}

const QString kTriggers = u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'CP_EVENTO_'"_s;

} // namespace

TEST(Atualizacoes, UmBancoNovoJaAvisaAsOutrasEstacoes) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    EXPECT_EQ(contar(banco.get(), kTriggers), 9);
    EXPECT_EQ(contar(banco.get(), u"SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 5"_s), 1);
}

TEST(Atualizacoes, UmPassoQueFaltaRodaMesmoComOutroMaiorJaAplicado) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    // Step 3 reaches this database after a later one was applied (they were made apart).
    executar(banco.get(), u"DELETE FROM VERSAOESQUEMA WHERE VERSAO = 3"_s);
    ASSERT_EQ(schema::databaseVersion(banco.get()), schema::currentVersion());
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), u"SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 3"_s), 1);

    // The events step runs again on a database that lost it.
    executar(banco.get(), u"DELETE FROM VERSAOESQUEMA WHERE VERSAO = 5"_s);
    executar(banco.get(), u"DROP TRIGGER CP_EVENTO_PARCELASPGTO"_s);
    ASSERT_EQ(contar(banco.get(), kTriggers), 8);
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), kTriggers), 9);
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion()) << "nothing more to do";
}

// The cheques step may reach a database again (restored, or applied by hand): it creates only what is missing
// and keeps what its tables already hold.
TEST(Atualizacoes, OPassoDosChequesRodaDeNovoSemPerderNada) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    executar(banco.get(), u"INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, VALOR, TIPO) VALUES (1, '1', 10, 'P')"_s);
    executar(banco.get(), u"INSERT INTO CHCANCELADOS (CODCHEQUE, DATA) VALUES (1, CURRENT_DATE)"_s);
    executar(banco.get(), u"DELETE FROM VERSAOESQUEMA WHERE VERSAO = 6"_s);
    EXPECT_EQ(schema::upgrade(banco.get()), schema::currentVersion());
    EXPECT_EQ(contar(banco.get(), u"SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 6"_s), 1);
    EXPECT_EQ(contar(banco.get(), u"SELECT COUNT(*) FROM CHCANCELADOS"_s), 1);
    EXPECT_EQ(contar(banco.get(), u"SELECT COUNT(*) FROM SPCHEQUESPAGAR"_s), 0) << "a cancelled cheque is not to pay";
}
