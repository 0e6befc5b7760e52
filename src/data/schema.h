#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace db {
class Database;
}

namespace schema {

// Version the scripts of this build bring a database to.
int currentVersion();

// Creates a database (a local file, or "host:path" on a server) with every table, view, procedure and the
// rows every installation needs; with sample data for a demonstration when asked. Nothing is left behind when
// a step fails.
void createDatabase(const QString& path, bool withSample, const QString& user = QStringLiteral("SYSDBA"),
                    const QString& password = QStringLiteral("masterkey"));

// Applies the upgrade steps the database has not had yet; returns the version it ends on. A database without
// the version table was not made by this program and is left as it is (0).
int upgrade(db::Database* db);

// Version recorded in the database (0 when it has none).
int databaseVersion(db::Database* db);

// Recomputes the selectivity of every index of ours. The server keeps it from when an index was built, so a
// database that filled up after creation would have its lists planned as if its tables were empty.
void refreshStatistics(db::Database* db);

// Who creates a database: ISC_USER / ISC_PASSWORD when set, as Firebird's own tools take them, otherwise
// SYSDBA with the password of the settings file (the one the program connects with), otherwise "masterkey".
struct Credenciais {
    QString usuario;
    QString senha;
};
Credenciais credenciaisCriacao();

// "--criar-banco <caminho> [--exemplo]" without any window: the exit code and the text for the terminal.
struct ResultadoCriacao {
    int codigo = 0;
    QString texto;
};
ResultadoCriacao criarPelaLinhaDeComando(const QStringList& argumentos);

// The text of a failure with the server's own words, which the Portuguese message alone may leave out.
QString textoDoErro(const std::exception& e);

} // namespace schema
