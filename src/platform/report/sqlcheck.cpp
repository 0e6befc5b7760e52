/*
 * Inspects report SQL as text, without a parser. A scan first strips comments and quoted pieces.
 * isSingleSelect then checks the statement's shape, and the outer-level helpers split what remains
 * into upper-case words, counting parentheses so nested queries are ignored.
 */
#include "platform/report/sqlcheck.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace report {

QString notSelectMessage() {
    return QStringLiteral("O SQL de um relatório deve ser um único comando SELECT, sem avançar geradores; outros "
                          "comandos não são executados.");
}

namespace {

// The text without comments and quoted pieces; quotes become a placeholder so words stay apart. False when a
// comment or a quote is left open.
bool withoutCommentsAndQuotes(const QString& sql, QString& plain) {
    plain.clear();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A line comment runs to the newline; the newline is skipped as well, and one space stands
        // for the whole comment.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            // Jumps to the closing slash; the loop's increment then steps past it.
            i = end + 1;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote and stays inside the piece: 'it''s' is
                    // one piece.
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
    return true;
}

} // namespace

bool isSingleSelect(const QString& sql) {
    QString plain;
    if (!withoutCommentsAndQuotes(sql, plain))
        return false;
    QString s = plain.trimmed();
    // Every trailing semicolon goes, so SELECT 1;; passes, while SELECT 1; DELETE ... keeps an
    // inner one and fails.
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    if (s.contains(QLatin1Char(';')))
        return false;
    // The first word is split on spaces or opening parentheses, so a statement starting (SELECT
    // counts as SELECT.
    const QString first =
        s.section(QRegularExpression(QStringLiteral("[\\s(]+")), 0, 0, QString::SectionSkipEmpty).toUpper();
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        return false;
    // A select can still write: drawing a generator's next value changes it for every workstation.
    static const QRegularExpression gerador(QStringLiteral("\\b(GEN_ID\\s*\\(|NEXT\\s+VALUE\\s+FOR\\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Checked on the stripped text, so the same words inside a quoted string or a comment do not
    // count.
    return !s.contains(gerador);
}

namespace {

// Words at the statement's outer level, upper case.
QStringList outerWords(const QString& sql) {
    QString plain;
    withoutCommentsAndQuotes(sql, plain); // an open comment or quote fails at the server, with its own message
    QStringList words;
    QString word;
    int level = 0;
    // The added space ends the last word; a stray closing parenthesis never takes the level below
    // zero.
    for (const QChar c : plain + QLatin1Char(' ')) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            word += c;
            continue;
        }
        if (!word.isEmpty() && level == 0)
            words << word.toUpper();
        word.clear();
        if (c == QLatin1Char('('))
            ++level;
        else if (c == QLatin1Char(')'))
            level = std::max(0, level - 1);
    }
    return words;
}

} // namespace

bool hasOuterOrderBy(const QString& sql) {
    const QStringList words = outerWords(sql);
    // In SELECT a FROM (SELECT b ORDER BY b) ORDER BY a the inner ORDER BY is skipped, and the
    // outer one returns true.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == QLatin1String("ORDER") && words[i + 1] == QLatin1String("BY"))
            return true;
    return false;
}

QString clauseBlockingAppendedWhere(const QString& sql) {
    const QStringList words = outerWords(sql);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        // The first blocking clause in statement order wins; ORDER or GROUP not followed by BY
        // does not count.
        if (w == QLatin1String("WHERE") || w == QLatin1String("HAVING") || w == QLatin1String("UNION"))
            return w;
        if ((w == QLatin1String("GROUP") || w == QLatin1String("ORDER")) && i + 1 < words.size() &&
            words[i + 1] == QLatin1String("BY"))
            return w + QStringLiteral(" BY");
    }
    return {};
}

} // namespace report
