#pragma once

#include <QString>

namespace report {

// Is the text one SELECT (or WITH ... SELECT) statement and nothing else? Comments and quoted text are
// skipped; a final semicolon is allowed. Report data written by users runs only when it is.
bool isSingleSelect(const QString& sql);
// The refusal shown for anything else.
QString notSelectMessage();

} // namespace report
