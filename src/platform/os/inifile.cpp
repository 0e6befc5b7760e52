/*
 * Reads and writes one key at a time in INI-style text files by loading the whole file as a list
 * of lines, finding section headers and key=value lines, and on write changing or inserting a
 * single line before writing the list back. readLines decodes the bytes (UTF-8, else Latin-1) and
 * records the line ending used and whether the file ended with one, so iniWrite can rejoin the
 * lines the same way. Section and key names match without regard to case, and only the first
 * section of a given name is searched or edited. Refused values, unreadable files and failed opens
 * or commits throw IniError.
 */
#include "platform/os/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

namespace os {

namespace {

// The file as lines without their endings, plus the ending to rejoin them with and whether the
// last line had one; the defaults are what a file that does not exist yet is written with.
struct Lines {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool finalEol = true;
};

// Files written by older Windows programs are in the ANSI code page; ours are UTF-8.
QString decode(const QByteArray& bytes) {
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8);
    QString text = toUtf16(bytes);
    // One invalid UTF-8 sequence anywhere makes the whole file be read as Latin-1, one character
    // per byte.
    if (toUtf16.hasError())
        return QString::fromLatin1(bytes);
    // A leading byte-order mark is dropped so it does not become part of the first header or key
    // name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool readLines(const QString& path, Lines& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = decode(f.readAll());
    // A single CRLF anywhere makes the whole file be written back with CRLF endings.
    if (text.contains(QLatin1String("\r\n")))
        out.eol = QStringLiteral("\r\n");
    out.lines = text.split(QLatin1Char('\n'));
    for (QString& l : out.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Splitting text that ends in a newline leaves an empty last element: "a\nb\n" gives
    // ["a","b",""], so finalEol is true and that element is removed; an empty file gives [""],
    // which is also removed, leaving no lines.
    out.finalEol = out.lines.size() > 1 && out.lines.last().isEmpty();
    if (out.finalEol || (out.lines.size() == 1 && out.lines.first().isEmpty()))
        out.lines.removeLast();
    return true;
}

// Only blanks and tabs are trimmed: scrambled passwords hold Latin-1 characters that QString::trimmed would
// take for white space (U+0085, U+00A0).
QString trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b).toString();
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The section name when the line is a header.
bool sectionHeader(const QString& line, QString& name) {
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // A header without a closing bracket takes everything after "[": "[Geral" gives "Geral", and
    // "[ Geral ] x" gives "Geral".
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
    return true;
}

bool keyLine(const QString& line, QString& key, QString& value) {
    const QString t = trimBlanks(line);
    if (t.isEmpty() || isComment(t))
        return false;
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c"; a line without "="
    // is not a key line.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = trimBlanks(QStringView(t).left(eq));
    value = trimBlanks(QStringView(t).mid(eq + 1));
    // A value written between quotes keeps its edge blanks; the quotes are not part of it.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Quotes a value whose edge blanks reading would trim, or one already wrapped in a matching pair
// of quotes that reading would strip, so keyLine gives back exactly what was written: " x" is
// stored as "\" x\"".
QString encodeValue(const QString& value) {
    const bool edges =
        !value.isEmpty() && (trimBlanks(value).size() != value.size() ||
                             ((value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                              value.size() >= 2 && value.back() == value.front()));
    return edges ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

// The empty text comes back for a missing file, a missing section, a missing key and an empty
// value alike.
QString iniRead(const QString& path, const QString& section, const QString& key) {
    Lines file;
    if (!readLines(path, file))
        return {};
    bool inSection = false;
    for (const QString& line : file.lines) {
        QString name, k, v;
        if (sectionHeader(line, name)) {
            // Like Windows, the first section of that name is the one that counts.
            if (inSection)
                return {};
            inSection = same(name, section);
        } else if (inSection && keyLine(line, k, v) && same(k, key)) {
            return v;
        }
    }
    return {};
}

void iniWrite(const QString& path, const QString& section, const QString& key, const QString& value) {
    const auto fail = [&](const QString& why) {
        throw IniError(QStringLiteral("Não foi possível gravar o arquivo de configurações %1: %2")
                           .arg(QDir::toNativeSeparators(path), why));
    };
    // A value spanning lines or holding a NUL could not be read back as one line, so it is refused
    // before the file is touched.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0)))
        fail(QStringLiteral("o valor de %1 contém uma quebra de linha").arg(key));
    // A key holding "=" would be split at it on reading, and a blank key could never be matched,
    // so both are refused.
    if (key.contains(QLatin1Char('=')) || trimBlanks(key).isEmpty())
        fail(QStringLiteral("nome de chave inválido \"%1\"").arg(key));

    Lines file;
    // A missing file starts from an empty list with "\n" endings; an existing file that cannot be
    // read is not overwritten.
    if (QFileInfo::exists(path) && !readLines(path, file))
        fail(QStringLiteral("o arquivo não pode ser lido"));

    const QString entry = key + QLatin1Char('=') + encodeValue(value);
    // sectionAt is the header of the first matching section; lastKeyAt is the last non-blank line
    // inside it, so a new key lands after the section's content and before the blank lines that
    // separate it from the next header.
    qsizetype sectionAt = -1, lastKeyAt = -1;
    bool done = false;
    for (qsizetype i = 0; i < file.lines.size() && !done; ++i) {
        QString name, k, v;
        if (sectionHeader(file.lines[i], name)) {
            // A second header after the matching one ends the search, as in iniRead.
            if (sectionAt >= 0)
                break;
            if (same(name, section))
                sectionAt = lastKeyAt = i;
        } else if (sectionAt >= 0 && !trimBlanks(file.lines[i]).isEmpty()) {
            if (keyLine(file.lines[i], k, v) && same(k, key)) {
                // k is the key as spelt in the file, so its case stays; indentation and blanks
                // around "=" are not kept.
                file.lines[i] = k + QLatin1Char('=') + encodeValue(value);
                done = true;
            }
            lastKeyAt = i;
        }
    }
    if (!done) {
        if (sectionAt >= 0) {
            file.lines.insert(lastKeyAt + 1, entry);
        } else {
            // A blank line separates the new section from the text above, unless the file is empty
            // or already ends with a blank line.
            if (!file.lines.isEmpty() && !trimBlanks(file.lines.last()).isEmpty())
                file.lines.append(QString());
            file.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            file.lines.append(entry);
        }
    }

    // Creates the folder for a file that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed, so a failure never leaves half a settings file behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    QString text = file.lines.join(file.eol);
    // After a write the list holds at least the written key, so the file written always ends with
    // a line ending.
    if (file.finalEol || !file.lines.isEmpty())
        text += file.eol;
    out.write(text.toUtf8());
    if (!out.commit())
        fail(out.errorString());
}

} // namespace os
