#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A scratch folder for the test's database files, removed at the end.
QString scratchDir();

// A fresh database file with the full schema (and the sample rows when asked), copied from a template made
// once per test run.
QString freshSchemaDatabase(bool withSample = false);

// A fresh empty database file running the given DDL script.
QString freshDatabase(const QString& ddl);

// Opens a connection on a database file, with the embedded engine.
std::unique_ptr<db::Database> connect(const QString& path);

// The server used by the tests that need two workstations: host from CP_TEST_SERVER (default 127.0.0.1),
// password from CP_TEST_SERVER_PASSWORD or the server's SYSDBA.password file. Empty when none answers.
struct Server {
    QString host;
    QString password;
    bool available() const { return !host.isEmpty(); }
};
Server testServer();
// Creates a database through the server in a folder it can write; returns "host:path".
QString freshServerDatabase(const Server& server, const QString& ddl);
// The same with the full schema and, when asked, the sample rows.
QString freshServerSchemaDatabase(const Server& server, bool withSample);
// Where CI runs (or CP_REQUIRE_SERVER is set) a missing server is a failure, not a skip.
bool serverRequired();
std::unique_ptr<db::Database> connectServer(const Server& server, const QString& remotePath);

} // namespace testing_support

// In the SetUp of a test that needs two workstations on the server: skips locally without one, fails in CI.
#define CP_REQUIRE_TEST_SERVER(server)                                                                                 \
    do {                                                                                                               \
        server = testing_support::testServer();                                                                        \
        if (!server.available()) {                                                                                     \
            if (testing_support::serverRequired())                                                                     \
                FAIL() << "no Firebird server answers on " << server.host.toStdString();                               \
            GTEST_SKIP() << "no Firebird server on 127.0.0.1: start one (see README) to run this test";                \
        }                                                                                                              \
    } while (0)
