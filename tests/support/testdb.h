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
std::unique_ptr<db::Database> connectServer(const Server& server, const QString& remotePath);

} // namespace testing_support
