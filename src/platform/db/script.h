#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;

struct ScriptStatement {
    QString text;
    int line = 0; // where it starts in the script, 1-based
};

// Splits a DDL script into statements: honours SET TERM, "--" and "/* */" comments, quoted strings and
// identifiers; SET TERM itself is consumed.
QList<ScriptStatement> splitScript(const QString& script);

// Runs a script statement by statement, committing after each one (a table created in the same transaction
// cannot take rows yet). A failing statement raises ScriptError naming the script, the line and the server text.
void runScript(Database* db, const QString& script, const QString& scriptName);

} // namespace db
