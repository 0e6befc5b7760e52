/*
 * Splits a DDL script into statements and runs them. splitScript scans one character at a time,
 * carrying the current terminator, the statement text so far and the line where it started. Quoted
 * text is copied whole and comments are dropped. Each terminator hands the text to flush, which
 * either records a statement or, for SET TERM, switches the terminator. runScript splits the whole
 * script before it executes anything, then runs each statement on one transaction and commits
 * after each.
 */
#include "platform/db/script.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QRegularExpression>

namespace db {

QList<ScriptStatement> splitScript(const QString& script) {
    QList<ScriptStatement> out;
    QString term = QStringLiteral(";");
    QString cur;
    int line = 1;
    int startLine = 0;
    const int n = int(script.size());
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Example: after "SET TERM ^ ;", a ';' inside a procedure body no longer splits the text, '^'
    // ends the procedure, and "SET TERM ; ^" brings ';' back.
    const auto flush = [&]() {
        const QString text = cur.trimmed();
        cur.clear();
        if (text.isEmpty())
            return;
        const auto m = setTerm.match(text);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append({text, startLine});
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A statement that opens with a quote starts on the quote's line.
            if (cur.trimmed().isEmpty())
                startLine = line;
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote stands for one quote, so 'it''s' stays a single string.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n)
                DbError::raise(ErrorKind::Script,
                               QStringLiteral("Texto sem fechamento de aspas a partir da linha %1.").arg(line));
            const QString quoted = script.mid(i, j - i + 1);
            line += int(quoted.count(QLatin1Char('\n')));
            cur += quoted;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // The loop stops on the newline without taking it, so the plain branch below still
            // counts the line.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = int(script.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                DbError::raise(ErrorKind::Script,
                               QStringLiteral("Comentário sem fechamento a partir da linha %1.").arg(line));
            line += int(script.mid(i, end + 2 - i).count(QLatin1Char('\n')));
            // A space takes the comment's place so the words on either side do not run together.
            cur += QLatin1Char(' ');
            i = end + 2;
        } else if (script.mid(i, term.size()) == term) {
            i += int(term.size()); // before flush: SET TERM changes the terminator
            flush();
        } else {
            if (c == QLatin1Char('\n')) {
                ++line;
            } else if (!c.isSpace() && cur.trimmed().isEmpty()) {
                startLine = line;
            }
            cur += c;
            ++i;
        }
    }
    // Leftover text without a terminator is accepted only when it is a SET TERM, which flush
    // consumes. Anything else raises.
    if (!cur.trimmed().isEmpty()) {
        const QString rest = cur.trimmed();
        if (setTerm.match(rest).hasMatch())
            flush();
        else
            DbError::raise(ErrorKind::Script,
                           QStringLiteral("Comando sem terminador (%1) na linha %2.").arg(term).arg(startLine));
    }
    return out;
}

void runScript(Database* db, const QString& script, const QString& scriptName) {
    const QList<ScriptStatement> statements = splitScript(script);
    Transaction tr(db, QStringLiteral("script"));
    for (const ScriptStatement& s : statements) {
        try {
            Statement st(db, &tr);
            st.prepare(s.text);
            st.execute();
            // Earlier statements are already committed when a later one fails. Only the failing
            // statement is rolled back.
            tr.commit();
        } catch (const DbError& e) {
            if (tr.inTransaction())
                tr.rollback();
            // The message uses the server's text when there is one, and the raised error also
            // carries the statement's text.
            DbError::raise(ErrorKind::Script,
                           QStringLiteral("Erro no script %1, linha %2: %3")
                               .arg(scriptName)
                               .arg(s.line)
                               .arg(e.serverText().isEmpty() ? e.message() : e.serverText()),
                           e.serverText(), e.sqlCode(), e.codes(), s.text);
        }
    }
}

} // namespace db
