/*
 * Makes Firebird databases for the tests, either local files for the embedded engine or files on a
 * shared server. Every file gets a unique name in one scratch folder per process. Schema databases
 * are copied from a template built on the first request for each sample choice, so the schema
 * script runs at most twice per run. Server lookup is probed once, and its answer, found or not,
 * is reused by every later call.
 */
#include "support/testdb.h"

#include "data/schema.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QUuid>

#include <gtest/gtest.h>

namespace testing_support {

namespace {
QTemporaryDir& tempDir() {
    // Static, so the folder is created once per process and removed with the process's static
    // objects at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/cp-tests-XXXXXX"));
    return dir;
}

QString uniqueName(const QString& stem) {
    return QDir(scratchDir())
        .filePath(stem + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                  QStringLiteral(".fdb"));
}

QString copyOf(const QString& templ) {
    const QString path = uniqueName(QStringLiteral("db"));
    // Throws when the copy fails, so a test never gets a path to a file that is not there.
    if (!QFile::copy(templ, path))
        throw std::runtime_error("could not copy template database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return path;
}
} // namespace

QString scratchDir() { return tempDir().path(); }

QString freshSchemaDatabase(bool withSample) {
    static QString templates[2];
    // Index 0 holds the plain template and index 1 the one with sample rows; an empty entry means
    // it is not built yet.
    QString& templ = templates[withSample ? 1 : 0];
    if (templ.isEmpty()) {
        const QString path = uniqueName(withSample ? QStringLiteral("template-sample") : QStringLiteral("template"));
        schema::createDatabase(path, withSample);
        templ = path;
    }
    return copyOf(templ);
}

QString freshDatabase(const QString& ddl) {
    const QString path = uniqueName(QStringLiteral("db"));
    db::Database::create(path);
    auto database = connect(path);
    db::runScript(database.get(), ddl, QStringLiteral("test"));
    database->close();
    return path;
}

std::unique_ptr<db::Database> connect(const QString& path) {
    auto database = std::make_unique<db::Database>();
    database->databaseName = path;
    database->params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
    database->open();
    return database;
}

Server testServer() {
    static Server cached;
    static bool probed = false;
    // Also returns the empty Server after a failed probe, so an absent server is not probed again.
    if (probed)
        return cached;
    probed = true;
    const auto env = QProcessEnvironment::systemEnvironment();
    Server s;
    s.host = env.value(QStringLiteral("CP_TEST_SERVER"), QStringLiteral("127.0.0.1"));
    s.password = env.value(QStringLiteral("CP_TEST_SERVER_PASSWORD"));
    if (s.password.isEmpty()) {
        QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
        if (f.open(QIODevice::ReadOnly)) {
            // The last ISC_PASSWORD= line wins; its value after the 13-character prefix loses its
            // quotes and surrounding spaces.
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("ISC_PASSWORD="))
                    s.password = QString::fromUtf8(line.mid(13)).remove(QLatin1Char('"')).trimmed();
        }
    }
    // Probe with a database that surely does not exist: a running server answers with "not found".
    db::Database probe;
    probe.databaseName = s.host + QStringLiteral(":/nonexistent/cp-probe.fdb");
    probe.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + s.password};
    try {
        // If open throws anything other than DbError, the exception leaves this function, and
        // probed is already set.
        probe.open();
    } catch (const db::DbError& e) {
        // Only a server that answered knows the file is missing; a refused connection means no server.
        if (e.serverText().contains(QStringLiteral("cp-probe.fdb")) || e.kind() == db::ErrorKind::LoginFailed)
            cached = s;
    }
    return cached;
}

namespace {
// The server process writes the files, so the folder must be open to it.
QString serverFile() {
    static QString dir;
    if (dir.isEmpty()) {
        dir = QDir(scratchDir()).filePath(QStringLiteral("server"));
        QDir().mkpath(dir);
        // The flags set every read, write and execute permission for owner, user, group and
        // others, so the server's own account can create files here.
        QFile::setPermissions(scratchDir(), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    }
    return QDir(dir).filePath(QStringLiteral("srv-") + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                              QStringLiteral(".fdb"));
}
} // namespace

// Only whether the variables exist matters, so an empty value also counts.
bool serverRequired() { return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("CP_REQUIRE_SERVER"); }

QString freshServerDatabase(const Server& server, const QString& ddl) {
    const QString remote = server.host + QLatin1Char(':') + serverFile();
    db::Database::create(remote, QStringLiteral("SYSDBA"), server.password);
    auto database = connectServer(server, remote);
    db::runScript(database.get(), ddl, QStringLiteral("test"));
    database->close();
    return remote;
}

QString freshServerSchemaDatabase(const Server& server, bool withSample) {
    const QString remote = server.host + QLatin1Char(':') + serverFile();
    // Builds the schema directly on the server; unlike the local files, it is not copied from a
    // template.
    schema::createDatabase(remote, withSample, QStringLiteral("SYSDBA"), server.password);
    return remote;
}

std::unique_ptr<db::Database> connectServer(const Server& server, const QString& remotePath) {
    auto database = std::make_unique<db::Database>();
    database->databaseName = remotePath;
    database->params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + server.password};
    database->open();
    return database;
}

} // namespace testing_support
