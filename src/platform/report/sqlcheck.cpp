#include "platform/report/sqlcheck.h"

#include <QRegularExpression>

namespace report {

QString notSelectMessage() {
    return QStringLiteral("O SQL de um relatório deve ser um único comando SELECT; outros comandos não são "
                          "executados.");
}

bool isSingleSelect(const QString& sql) {
    // The text without comments and quoted pieces; quotes become a placeholder so words stay apart.
    QString plain;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 1;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j;
            plain += QStringLiteral(" x ");
        } else {
            plain += c;
        }
    }
    QString s = plain.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    if (s.contains(QLatin1Char(';')))
        return false;
    const QString first = s.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0, QString::SectionSkipEmpty)
                              .toUpper();
    return first == QLatin1String("SELECT") || first == QLatin1String("WITH");
}

} // namespace report
