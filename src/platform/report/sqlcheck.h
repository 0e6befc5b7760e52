#pragma once

#include <QString>

namespace report {

// Is the text one SELECT (or WITH ... SELECT) statement and nothing else? Comments and quoted text are
// skipped; a final semicolon is allowed. Report data written by users runs only when it is.
bool isSingleSelect(const QString& sql);
// The refusal shown for anything else.
QString notSelectMessage();
// The first clause at the statement's outer level after which a line "WHERE ..." cannot be appended: "WHERE",
// "GROUP BY", "ORDER BY", "HAVING" or "UNION"; empty when there is none. Words inside parentheses, comments
// and quoted text do not count.
QString clauseBlockingAppendedWhere(const QString& sql);
// Whether the statement orders its rows at the outer level (an ORDER BY inside parentheses does not count).
bool hasOuterOrderBy(const QString& sql);

} // namespace report
