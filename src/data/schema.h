#pragma once

#include <QString>

namespace db {
class Database;
}

namespace schema {

// Version the scripts of this build bring a database to.
int currentVersion();

// Creates a database file with every table, view, procedure and the rows every installation needs; with
// sample data for a demonstration when asked.
void createDatabase(const QString& path, bool withSample, const QString& user = QStringLiteral("SYSDBA"),
                    const QString& password = QStringLiteral("masterkey"));

// Applies the upgrade steps the database has not had yet; returns the version it ends on.
int upgrade(db::Database* db);

// Version recorded in the database (0 when it has none).
int databaseVersion(db::Database* db);

} // namespace schema
