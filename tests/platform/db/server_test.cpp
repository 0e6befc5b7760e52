/*
 * Runs against a real test server. SetUp builds a fresh database from kLayerDdl and opens two
 * connections to it, each with its own named transaction, standing for two workstations. The uf
 * helper builds an editable dataset over UF keyed by CODUF, with new keys drawn from GEN_UF. The
 * tests check that generator keys never repeat across connections, that uncommitted work stays
 * invisible to the other side, that a conflicting write fails at once, that commitRetaining lets
 * the oldest snapshot advance, and that a bad password raises LoginFailedError.
 */
#include "fixture.h"

#include "platform/db/dberror.h"

#include <QElapsedTimer>

#include <set>

// Two workstations on a real server: what the shared database promises them.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: every step below needs the server the macro checks for.
        CP_REQUIRE_TEST_SERVER(server);
        remote = testing_support::freshServerDatabase(server, QString::fromUtf8(kLayerDdl));
        a = testing_support::connectServer(server, remote);
        b = testing_support::connectServer(server, remote);
        ta = new db::Transaction(a.get(), QStringLiteral("A"));
        tb = new db::Transaction(b.get(), QStringLiteral("B"));
    }

    std::unique_ptr<db::Dataset> uf(db::Transaction* t) {
        auto q = std::make_unique<db::Dataset>(t, QStringLiteral("QUf"));
        q->setSql(QStringLiteral("SELECT * FROM UF ORDER BY CODUF"));
        // CODUF is the key and the three listed columns are the ones written back.
        q->setUpdateTable(QStringLiteral("UF"), QStringLiteral("CODUF"),
                          {QStringLiteral("CODUF"), QStringLiteral("SIGLA"), QStringLiteral("NOME")});
        // Append fills CODUF from GEN_UF, which is what the first test reads right after append.
        q->setGenerator(QStringLiteral("CODUF"), QStringLiteral("GEN_UF"));
        return q;
    }

    testing_support::Server server;
    QString remote;
    std::unique_ptr<db::Database> a, b;
    db::Transaction *ta = nullptr, *tb = nullptr;
};

TEST_F(ServerTest, GeneratorsNeverRepeatAcrossWorkstations) {
    auto qa = uf(ta);
    auto qb = uf(tb);
    qa->open();
    qb->open();
    std::set<int> keys;
    // Even i uses qa and odd i uses qb, so each draws 10 keys. Cancel discards the row but not the
    // drawn value, so 20 distinct entries prove no key repeats across both connections.
    for (int i = 0; i < 20; ++i) {
        db::Dataset* q = (i % 2) ? qb.get() : qa.get();
        q->append();
        keys.insert(q->field(QStringLiteral("CODUF"))->asInteger());
        q->cancel();
    }
    EXPECT_EQ(keys.size(), 20u);
}

TEST_F(ServerTest, WorkIsSeenByTheOtherOnlyAfterCommit) {
    auto qa = uf(ta);
    qa->open();
    qa->append();
    qa->field(QStringLiteral("SIGLA"))->setValue(QStringLiteral("SP"));
    // Posted into ta but not committed, so qb, opened afterwards, must still see 0 rows.
    qa->post();
    auto qb = uf(tb);
    qb->open();
    EXPECT_EQ(qb->recordCount(), 0);
    ta->commitRetaining();
    // Refresh is needed because qb read its rows before the commit.
    qb->refresh();
    EXPECT_EQ(qb->recordCount(), 1);
}

TEST_F(ServerTest, WriteMeetingAnUncommittedRowFailsAtOnceAndWritesNothing) {
    // Committed first, so the row exists for both datasets before either edits it.
    db::executeSql(ta, QStringLiteral("INSERT INTO UF (CODUF, SIGLA, NOME) VALUES (1, 'SP', 'São Paulo')"));
    ta->commit();
    auto qa = uf(ta);
    auto qb = uf(tb);
    qa->open();
    qb->open();
    qa->edit();
    qa->field(QStringLiteral("NOME"))->setValue(QStringLiteral("SP (A)"));
    // A's post holds the row uncommitted; B's edit of the same row must then meet a lock conflict.
    qa->post();

    qb->edit();
    qb->field(QStringLiteral("NOME"))->setValue(QStringLiteral("SP (B)"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(qb->post(), db::LockConflictError);
    // Under 5000 ms shows the conflict is raised without waiting for A to finish.
    EXPECT_LT(timer.elapsed(), 5000) << "nowait: no waiting for the other workstation";
    // After the refusal nothing is queued for writing, yet the dataset stays in Edit with B's
    // typed value.
    EXPECT_FALSE(qb->updatesPending());
    EXPECT_EQ(qb->state(), db::DatasetState::Edit) << "the refused change waits in the form";
    qb->cancel();
    // B's transaction is rolled back before A commits, so the refresh reads A's committed name.
    tb->rollbackRetaining();
    ta->commitRetaining();
    qb->refresh();
    EXPECT_EQ(qb->field(QStringLiteral("NOME"))->asString(), QStringLiteral("SP (A)"));
}

TEST_F(ServerTest, AnIdleSessionDoesNotHoldBackGarbageCollection) {
    db::executeSql(ta, QStringLiteral("INSERT INTO UF (CODUF, SIGLA, NOME) VALUES (1, 'SP', 'São Paulo')"));
    ta->commit();
    // Workstation A does a screen's work: opens a list, edits, commits retaining, then sits idle.
    auto qa = uf(ta);
    qa->open();
    qa->edit();
    qa->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Sao Paulo"));
    qa->post();
    ta->commitRetaining();
    // Opens a short transaction on b and reads the monitoring table's oldest snapshot and next
    // transaction number; only the first is compared.
    const auto oldest = [&] {
        db::Transaction t(b.get());
        const auto row =
            db::executeSql(&t, QStringLiteral("SELECT MON$OLDEST_SNAPSHOT, MON$NEXT_TRANSACTION FROM MON$DATABASE"));
        return std::make_pair(row.at(0).toLongLong(), row.at(1).toLongLong());
    };
    const auto before = oldest();
    // Workstation B keeps working; A's idle list must not pin the oldest snapshot.
    for (int i = 0; i < 5; ++i) {
        // Five update-and-commit cycles advance the transaction counter. If A's retained context
        // pinned its snapshot, after.first would stay equal to before.first.
        db::executeSql(tb, QStringLiteral("UPDATE UF SET NOME = ? WHERE CODUF = 1"), {QStringLiteral("v%1").arg(i)});
        tb->commit();
    }
    const auto after = oldest();
    EXPECT_GT(after.first, before.first) << "oldest snapshot stuck at " << before.first;
    // commitRetaining kept A's list open with its row, yet it did not hold the snapshot back.
    EXPECT_TRUE(qa->active());
    EXPECT_EQ(qa->recordCount(), 1);
}

TEST_F(ServerTest, WrongPasswordIsALoginError) {
    db::Database wrong;
    wrong.databaseName = remote;
    // Credentials go in as key=value strings; the password is deliberately wrong.
    wrong.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=errada")};
    try {
        wrong.open();
        FAIL() << "wrong password accepted";
    } catch (const db::LoginFailedError& e) {
        // The login error's message is expected to mention the password ("senha").
        EXPECT_TRUE(e.message().contains(QStringLiteral("senha"))) << e.what();
    }
}
