// Events the database posts, heard on another connection through the server.

#include "platform/db/database.h"
#include "platform/db/eventos.h"
#include "platform/db/statement.h"
#include "support/modulos.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using testing_support::esperar;

// What a listener has reported so far.
struct Ouvido {
    explicit Ouvido(db::EventListener* l) {
        QObject::connect(l, &db::EventListener::posted, l, [this](const QHash<QString, int>& c) { entregas << c; });
    }
    int total(const QString& nome) const {
        int n = 0;
        for (const auto& e : entregas)
            n += e.value(nome);
        return n;
    }
    QList<QHash<QString, int>> entregas;
};

} // namespace

class EventosTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        remoto = testing_support::freshServerDatabase(server, u"CREATE TABLE T (ID INTEGER);"_s);
        a = testing_support::connectServer(server, remoto);
        b = testing_support::connectServer(server, remoto);
    }

    // Commits, on the other connection, a transaction that posts the names given.
    void postar(const QStringList& nomes) {
        QString bloco = u"EXECUTE BLOCK AS BEGIN "_s;
        for (const QString& n : nomes)
            bloco += u"POST_EVENT '"_s + n + u"'; "_s;
        bloco += u"END"_s;
        db::Transaction t(b.get());
        db::executeSql(&t, bloco);
        t.commit();
    }

    testing_support::Server server;
    QString remoto;
    std::unique_ptr<db::Database> a, b;
};

TEST_F(EventosTest, PostsOfAnotherConnectionArriveCountedByName) {
    db::EventListener ouvinte(a.get(), {u"EV_UM"_s, u"EV_DOIS"_s, u"EV_NUNCA"_s});
    Ouvido ouvido(&ouvinte);
    // Posted before listening: not reported.
    postar({u"EV_UM"_s});
    ouvinte.start();
    ASSERT_TRUE(esperar([&] { return ouvinte.ready(); }));

    postar({u"EV_UM"_s, u"EV_DOIS"_s});
    ASSERT_TRUE(esperar([&] { return ouvido.total(u"EV_UM"_s) >= 1 && ouvido.total(u"EV_DOIS"_s) >= 1; }));
    EXPECT_EQ(ouvido.total(u"EV_UM"_s), 1);
    EXPECT_EQ(ouvido.total(u"EV_DOIS"_s), 1);
    EXPECT_EQ(ouvido.total(u"EV_NUNCA"_s), 0);

    // Queued again after each delivery: the next commit is heard too, only for what it posted.
    postar({u"EV_DOIS"_s});
    ASSERT_TRUE(esperar([&] { return ouvido.total(u"EV_DOIS"_s) >= 2; }));
    EXPECT_EQ(ouvido.total(u"EV_UM"_s), 1);
    for (const auto& e : ouvido.entregas)
        EXPECT_FALSE(e.contains(u"EV_NUNCA"_s));

    // A rolled-back transaction posts nothing; a transaction posting twice is counted twice.
    {
        db::Transaction t(b.get());
        db::executeSql(&t, u"EXECUTE BLOCK AS BEGIN POST_EVENT 'EV_UM'; END"_s);
        t.rollback();
    }
    postar({u"EV_DOIS"_s, u"EV_DOIS"_s});
    ASSERT_TRUE(esperar([&] { return ouvido.total(u"EV_DOIS"_s) >= 4; }));
    EXPECT_EQ(ouvido.total(u"EV_UM"_s), 1);
}

TEST_F(EventosTest, FollowsTheConnectionAndStopsCleanly) {
    // A witness on a third connection tells when a post has been delivered.
    auto c = testing_support::connectServer(server, remoto);
    db::EventListener testemunha(c.get(), {u"EV_UM"_s});
    Ouvido visto(&testemunha);
    testemunha.start();

    auto* ouvinte = new db::EventListener(a.get(), {u"EV_UM"_s});
    Ouvido ouvido(ouvinte);
    ouvinte->start();
    ASSERT_TRUE(esperar([&] { return ouvinte->ready() && testemunha.ready(); }));

    // Closed with a request waiting: cancelled first, nothing arrives while closed.
    a->close();
    EXPECT_FALSE(ouvinte->listening());
    postar({u"EV_UM"_s});
    ASSERT_TRUE(esperar([&] { return visto.total(u"EV_UM"_s) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ouvido.entregas.isEmpty());

    // Opened again: it listens again by itself, from the new connection's counts.
    a->open();
    ASSERT_TRUE(esperar([&] { return ouvinte->ready(); }));
    postar({u"EV_UM"_s});
    ASSERT_TRUE(esperar([&] { return ouvido.total(u"EV_UM"_s) == 1; }));

    // Destroyed while waiting, then the connection goes, then another post: nothing calls back into freed
    // memory.
    delete ouvinte;
    a.reset();
    postar({u"EV_UM"_s});
    ASSERT_TRUE(esperar([&] { return visto.total(u"EV_UM"_s) == 3; }));
    QCoreApplication::processEvents();

    // The other way round: the connection is destroyed under a listening listener, which is freed after.
    {
        db::EventListener orfao(b.get(), {u"EV_UM"_s});
        orfao.start();
        ASSERT_TRUE(esperar([&] { return orfao.ready(); }));
        b.reset();
        EXPECT_FALSE(orfao.listening());
        orfao.stop();
    }
    QCoreApplication::processEvents();
}

TEST_F(EventosTest, StartedBeforeTheConnectionOpensListensOnceItDoes) {
    a->close();
    db::EventListener ouvinte(a.get(), {u"EV_UM"_s});
    Ouvido ouvido(&ouvinte);
    ouvinte.start();
    EXPECT_FALSE(ouvinte.listening());
    a->open();
    ASSERT_TRUE(esperar([&] { return ouvinte.ready(); }));
    postar({u"EV_UM"_s});
    ASSERT_TRUE(esperar([&] { return ouvido.total(u"EV_UM"_s) == 1; }));
    ouvinte.stop();
    EXPECT_FALSE(ouvinte.listening());
}
