/*
 * Turns text typed by the user into pieces that can be placed in SQL: quotes are doubled for
 * strings, and numbers are checked and printed again by the program, so only the program's own
 * rendering of a number reaches the statement. A bad number raises a Conversion DbError whose
 * message names the text and, when given, the field.
 */
#include "data/sqltexto.h"

#include "platform/db/dberror.h"

#include <QLocale>
#include <QRegularExpression>

namespace sqltexto {

QString Escapar(const QString& texto) {
    QString s = texto;
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString Aspas(const QString& texto) { return QLatin1Char('\'') + Escapar(texto) + QLatin1Char('\''); }

namespace {
[[noreturn]] void invalido(const QString& texto, const QString& campo, const char* oque) {
    const QString onde = campo.isEmpty() ? QString() : QStringLiteral(" em %1").arg(campo);
    db::DbError::raise(db::ErrorKind::Conversion,
                       QStringLiteral("\"%1\" não é %2 válido%3.").arg(texto, QString::fromUtf8(oque), onde));
}
} // namespace

QString Inteiro(const QString& texto, const QString& campo) {
    // An optional minus and at most 18 digits, with spaces around, always fits in a long long; "
    // 007 " becomes 7.
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d{1,18}\\s*$"));
    if (!re.match(texto).hasMatch())
        invalido(texto, campo, "um número inteiro");
    return QString::number(texto.trimmed().toLongLong());
}

QString Numero(const QString& texto, const QString& campo) {
    const QString t = texto.trimmed();
    bool ok = false;
    // The Brazilian form is tried first, so 1.234,56 is read as 1234.56; when it fails the C
    // locale is tried.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        invalido(texto, campo, "um número");
    // 17 significant digits keep the double exact; the 'g' form may print an exponent, such as
    // 1e+20.
    return QString::number(v, 'g', 17);
}

} // namespace sqltexto
