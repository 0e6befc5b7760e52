#include "data/schema.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace schema {

namespace {

QString readScript(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        db::DbError::raise(db::ErrorKind::Script, QStringLiteral("Script %1 não encontrado no programa.").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Upgrade steps are "atualizacoes/NNN_assunto.sql"; NNN is the version the step brings the database to.
QList<QPair<int, QString>> upgradeSteps() {
    QList<QPair<int, QString>> steps;
    static const QRegularExpression re(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QStringList files = QDir(QStringLiteral(":/schema/atualizacoes")).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const auto m = re.match(f);
        if (m.hasMatch())
            steps.append({m.captured(1).toInt(), QStringLiteral("atualizacoes/") + f});
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

} // namespace

int currentVersion() {
    const auto steps = upgradeSteps();
    return steps.isEmpty() ? 1 : std::max(1, steps.last().first);
}

int databaseVersion(db::Database* database) {
    db::Transaction tr(database, QStringLiteral("versao"));
    const auto row = db::executeSql(&tr, QStringLiteral("SELECT MAX(VERSAO) FROM VERSAOESQUEMA"));
    return row.empty() || row[0].isNull() ? 0 : row[0].toInt();
}

int upgrade(db::Database* database) {
    int version = databaseVersion(database);
    for (const auto& [target, file] : upgradeSteps()) {
        if (target <= version)
            continue;
        db::runScript(database, readScript(file), file);
        db::Transaction tr(database, QStringLiteral("versao"));
        db::executeSql(&tr, QStringLiteral("INSERT INTO VERSAOESQUEMA (VERSAO, DATA) VALUES (?, CURRENT_TIMESTAMP)"),
                       {target});
        tr.commit();
        version = target;
    }
    return version;
}

void createDatabase(const QString& path, bool withSample, const QString& user, const QString& password) {
    db::Database::create(path, user, password);
    db::Database database;
    database.databaseName = path;
    database.params = QStringList{QStringLiteral("user_name=") + user, QStringLiteral("password=") + password};
    try {
        for (const char* name : {"tabelas.sql", "objetos.sql", "seed.sql"})
            db::runScript(&database, readScript(QString::fromLatin1(name)), QString::fromLatin1(name));
        if (withSample)
            db::runScript(&database, readScript(QStringLiteral("exemplo.sql")), QStringLiteral("exemplo.sql"));
        upgrade(&database);
    } catch (...) {
        // Half a schema is worse than none: the next start would take it for a real database.
        database.close();
        QFile::remove(path);
        throw;
    }
    database.close();
}

} // namespace schema
