// Upgrade steps of the schema.

#include "data/schema.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

int contar(db::Database* banco, const QString& sql) {
    db::Transaction t(banco);
    return db::executeSql(&t, sql).at(0).toInt();
}

const QString kTriggers =
    S("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'CP_EVENTO_'");

} // namespace

TEST(Atualizacoes, UmBancoNovoJaAvisaAsOutrasEstacoes) {
    auto banco = testing_support::connect(testing_support::freshSchemaDatabase(false));
    EXPECT_EQ(contar(banco.get(), kTriggers), 9);
    EXPECT_EQ(contar(banco.get(), S("SELECT COUNT(*) FROM VERSAOESQUEMA WHERE VERSAO = 5")), 1);
}
