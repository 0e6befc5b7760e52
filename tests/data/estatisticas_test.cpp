#include "support/modulos.h"

#include "data/schema.h"
#include "data/tdm.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace {

class Estatisticas : public testing_support::ModulosTest {};

// The sample rows came after the indexes were built: until refreshed, the server plans as if the tables were empty.
TEST_F(Estatisticas, RefreshGivesTheIndexesTheSelectivityOfTheirRows) {
    const QString sql =
        QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PARCELASCONTAS' "
                       "AND RDB$INDEX_NAME STARTING WITH 'PK'");
    db::Database* banco = modulos->dm->Database;
    const auto ler = [&] {
        db::Transaction t(banco);
        return db::executeSql(&t, sql).at(0).toDouble();
    };
    EXPECT_EQ(ler(), 0.0);
    schema::refreshStatistics(banco);
    // One over the number of distinct keys: the sample's installments.
    EXPECT_NEAR(ler(), 1.0 / contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS")), 1e-6);
}

} // namespace
