#include "fixture.h"

#include "platform/db/dberror.h"
#include "platform/db/script.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <set>
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;

namespace {

// Cities 1..n of one state, in key order.
void semear(db::Database* database, int n) {
    db::runScript(database,
                  u"INSERT INTO UF (CODUF, SIGLA, NOME) VALUES (1, 'PR', 'Paraná');\n"
                  "SET TERM ^ ;\n"
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                  "INSERT INTO CIDADE (CODCIDADE, CODUF, NOME, VALOR) VALUES (:I, 1, 'Cidade ' || :I, :I); "
                  "I = I + 1; END END^\n"
                  "SET TERM ; ^\n"_s.arg(n),
                  u"cidades"_s);
}

// Keys of the rows in memory, in list order.
std::vector<int> chaves(Dataset& q) {
    std::vector<int> v;
    const int i = q.field(u"CODCIDADE"_s)->index();
    for (int r = 0; r < q.recordCount(); ++r)
        v.push_back(q.rowValue(r, i).toInt());
    return v;
}

std::vector<int> deAte(int de, int ate, std::initializer_list<int> fora = {}) {
    std::vector<int> v;
    for (int k = de; k <= ate; ++k)
        if (std::find(fora.begin(), fora.end(), k) == fora.end())
            v.push_back(k);
    return v;
}

} // namespace

class LotesTest : public LayerTest {
protected:
    // A list read in batches, as the data modules declare the big lists; editable like a register when asked.
    std::unique_ptr<Dataset> cidades(int lote, bool editavel = false) {
        auto q = std::make_unique<Dataset>(tr, u"QCidades"_s);
        q->setSql(QStringList{u"SELECT CODCIDADE, CODUF, NOME, VALOR FROM CIDADE"_s, u"WHERE CODUF = :UF"_s,
                              u"ORDER BY CODCIDADE"_s});
        q->paramByName(u"UF"_s).setValue(1);
        if (editavel)
            q->setUpdateTable(u"CIDADE"_s, u"CODCIDADE"_s, {u"CODCIDADE"_s, u"CODUF"_s, u"NOME"_s, u"VALOR"_s});
        q->setFetchBatch(lote, u"CODCIDADE"_s);
        return q;
    }
    // Another workstation's committed work.
    void deOutraEstacao(const QString& sql) {
        auto other = testing_support::connect(path);
        db::Transaction t(other.get());
        db::executeSql(&t, sql);
        t.commit();
    }
};

// Each case runs with the cursor kept between batches and with the cursor let go (the next batch reads the list
// again and finds its place by key).
class LotesCursor : public LotesTest, public ::testing::WithParamInterface<bool> {
protected:
    void largar(Dataset& q) {
        if (GetParam())
            q.releaseCursor();
    }
};

TEST_P(LotesCursor, ScrollingPastABatchReadsTheNextOneAndHoldsNoTransactionOfOurs) {
    semear(database.get(), 250);
    auto q = cidades(100);
    q->open();
    EXPECT_EQ(q->recordCount(), 100);
    EXPECT_FALSE(q->fetchedAll());
    EXPECT_FALSE(tr->inTransaction()) << "the list's cursor lives in a read transaction of its own";
    largar(*q);
    q->setRecNo(99);
    q->next();
    EXPECT_EQ(q->recordCount(), 200);
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), 101);
    EXPECT_FALSE(q->eof());
    largar(*q);
    q->last();
    EXPECT_TRUE(q->fetchedAll());
    EXPECT_FALSE(q->holdsCursor()) << "the whole list read lets go of the cursor";
    EXPECT_EQ(chaves(*q), deAte(1, 250));
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), 250);
    q->next();
    EXPECT_TRUE(q->eof());
    EXPECT_FALSE(tr->inTransaction());
}

TEST_P(LotesCursor, LocateReadsOnUntilTheRowTurnsUp) {
    semear(database.get(), 250);
    auto q = cidades(50);
    q->open();
    largar(*q);
    ASSERT_TRUE(q->locate(u"NOME"_s, u"Cidade 173"_s));
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), 173);
    EXPECT_EQ(q->recordCount(), 200) << "no more than the batches it took";
    largar(*q);
    EXPECT_FALSE(q->locate(u"NOME"_s, u"Cidade 999"_s));
    EXPECT_TRUE(q->fetchedAll());
    EXPECT_EQ(chaves(*q), deAte(1, 250));
}

// Rows another workstation deletes between two batches are not shown, and no row still there is skipped or
// shown twice, also when the last row read was one of them.
TEST_P(LotesCursor, RowsDeletedElsewhereBetweenTwoBatches) {
    semear(database.get(), 40);
    auto q = cidades(10);
    q->open();
    largar(*q);
    deOutraEstacao(u"DELETE FROM CIDADE WHERE CODCIDADE IN (5, 10, 12, 13, 14, 15, 31)"_s);
    q->fetchMore();
    EXPECT_EQ(chaves(*q), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    largar(*q);
    deOutraEstacao(u"DELETE FROM CIDADE WHERE CODCIDADE IN (22, 23, 24, 25)"_s);
    q->fetchAll();
    EXPECT_EQ(chaves(*q), (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
}

// A row changed and saved in the part read, another deleted: the rest comes after them, none twice, none back.
TEST_P(LotesCursor, AChangeSavedInAListReadInPart) {
    semear(database.get(), 30);
    auto q = cidades(10, true);
    q->open();
    q->setRecNo(4);
    q->edit();
    q->field(u"NOME"_s)->setValue(u"Alterada"_s);
    q->post();
    q->setRecNo(7);
    q->deleteRecord();
    tr->commitRetaining();
    largar(*q);
    q->fetchAll();
    EXPECT_EQ(chaves(*q), deAte(1, 30, {8}));
    ASSERT_TRUE(q->locate(u"CODCIDADE"_s, 5));
    EXPECT_EQ(q->field(u"NOME"_s)->asString(), u"Alterada"_s);
    EXPECT_EQ(countFromOutside(u"CIDADE"_s), 29);
}

INSTANTIATE_TEST_SUITE_P(Cursor, LotesCursor, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Largado" : "Mantido"; });

// Our own uncommitted writes show in the batches that follow them, and a rollback leaves the list whole.
TEST_F(LotesTest, BatchesSeeOurOwnUncommittedWork) {
    semear(database.get(), 30);
    auto q = cidades(10);
    q->open();
    q->releaseCursor();
    db::executeSql(tr, u"UPDATE CIDADE SET NOME = 'Nossa' WHERE CODCIDADE = 15"_s);
    q->fetchMore();
    ASSERT_TRUE(q->locate(u"CODCIDADE"_s, 15));
    EXPECT_EQ(q->field(u"NOME"_s)->asString(), u"Nossa"_s);
    tr->rollbackRetaining();
    EXPECT_FALSE(q->holdsCursor()) << "the cursor ended with our transaction";
    q->fetchAll();
    EXPECT_EQ(chaves(*q), deAte(1, 30));
}

// Totals come from the server while the list is read in part, from the rows once it is whole; the order of
// the list plays no part.
TEST_F(LotesTest, TotalsOfAListReadInPart) {
    semear(database.get(), 120);
    auto q = cidades(25);
    q->open();
    EXPECT_DOUBLE_EQ(q->sum(u"VALOR"_s), 120 * 121 / 2);
    const auto r = q->aggregate(u"COUNT(*), MAX(NOME)"_s);
    EXPECT_EQ(r.at(0).toInt(), 120);
    EXPECT_EQ(r.at(1).toString(), u"Cidade 99"_s);
    EXPECT_EQ(q->recordCount(), 25) << "nothing more read for them";
    EXPECT_FALSE(tr->inTransaction());
    q->fetchAll();
    EXPECT_DOUBLE_EQ(q->sum(u"VALOR"_s), 120 * 121 / 2);
}

// Later, on a connection of its own: the same totals, with the list's parameters; none for a list closed
// meanwhile; and our own uncommitted rows, which only our connection sees, counted at once on it.
TEST_F(LotesTest, TotalsLaterComeFromAnotherConnectionForTheListAsItIs) {
    semear(database.get(), 120);
    auto q = cidades(25);
    q->open();
    std::vector<QVariant> r;
    q->aggregateLater(u"COUNT(*), SUM(VALOR)"_s, [&](const std::vector<QVariant>& v) { r = v; });
    QDeadlineTimer prazo(10000);
    while (r.empty() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].toInt(), 120);
    EXPECT_DOUBLE_EQ(r[1].toDouble(), 120 * 121 / 2);
    EXPECT_EQ(q->recordCount(), 25);

    bool respondeu = false;
    q->aggregateLater(u"COUNT(*)"_s, [&](const std::vector<QVariant>&) { respondeu = true; });
    q->close();
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(respondeu) << "the total of a list no longer shown";

    q->open();
    db::executeSql(tr, u"INSERT INTO CIDADE (CODCIDADE, CODUF, NOME, VALOR) VALUES (500, 1, 'Nova', 1)"_s);
    r.clear();
    q->aggregateLater(u"COUNT(*), SUM(VALOR)"_s, [&](const std::vector<QVariant>& v) { r = v; });
    ASSERT_EQ(r.size(), 2u) << "answered at once";
    EXPECT_EQ(r[0].toInt(), 121);
    tr->rollbackRetaining();
}

// A list reopened stays read in batches; one without batches reads every row at once, as before.
TEST_F(LotesTest, ReopenAndRefreshKeepTheRowAndReadOnlyWhatTheyNeed) {
    semear(database.get(), 300);
    auto q = cidades(100);
    q->open();
    q->setRecNo(150);
    q->refresh();
    EXPECT_EQ(q->field(u"CODCIDADE"_s)->asInteger(), 151);
    EXPECT_EQ(q->recordCount(), 200);
    q->setFetchBatch(0);
    q->open();
    EXPECT_TRUE(q->fetchedAll());
    EXPECT_EQ(q->recordCount(), 300);
}
