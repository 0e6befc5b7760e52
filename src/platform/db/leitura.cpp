/*
 * Reads typed text into field values the Brazilian way. lerValor turns an amount into a double,
 * lerData reads a dd/mm/yyyy date, and lerCampo picks the reader by the field's type and then
 * passes the result through Field::coerce. None of them throws: each answers with nullopt or a
 * message, so a box or a grid cell can say why the text was refused before anything reaches the
 * row.
 */
#include "platform/db/leitura.h"

#include "platform/db/dberror.h"
#include "platform/db/field.h"

#include <QRegularExpression>

#include <cmath>

namespace db {

namespace {

// This also returns true for an empty text, which is why lerValor checks for two empty parts on
// its own. Only ASCII 0-9 pass.
bool soDigitos(const QString& t) {
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// "1.234", "12.345.678": the first group of one to three digits, not led by a zero, then groups of three.
bool milhares(const QString& t) {
    // The leading [1-9] keeps "0.125" a decimal. Only text that opens with a nonzero digit and
    // continues in full groups of three counts as thousands.
    static const QRegularExpression forma(QStringLiteral("^[1-9][0-9]{0,2}(\\.[0-9]{3})+$"));
    return forma.match(t).hasMatch();
}

} // namespace

std::optional<double> lerValor(const QString& texto) {
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    QString inteira, decimais;
    if (t.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    if (const int virgula = int(t.indexOf(QLatin1Char(','))); virgula >= 0) {
        inteira = t.left(virgula);
        decimais = t.mid(virgula + 1);
        // Points before the comma must form thousands groups. "1.234,56" gives 1234 and 56, while
        // "1.5,0" keeps its point and fails the digit check below.
        if (milhares(inteira))
            inteira.remove(QLatin1Char('.'));
    } else if (milhares(t)) {
        inteira = t;
        inteira.remove(QLatin1Char('.'));
    } else if (const int ponto = int(t.indexOf(QLatin1Char('.'))); ponto >= 0) {
        inteira = t.left(ponto);
        decimais = t.mid(ponto + 1);
    } else {
        inteira = t;
    }
    if ((inteira.isEmpty() && decimais.isEmpty()) || !soDigitos(inteira) || !soDigitos(decimais))
        return std::nullopt;
    bool ok = false;
    const double v = (QString(inteira.isEmpty() ? QStringLiteral("0") : inteira) + QLatin1Char('.') +
                      (decimais.isEmpty() ? QStringLiteral("0") : decimais))
                         .toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negativo ? -v : v;
}

std::optional<QDate> lerData(const QString& texto) {
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool semDigitos(const QString& texto) {
    for (QChar c : texto)
        if (c.isDigit())
            return false;
    return true;
}

Leitura lerCampo(const Field& campo, const QString& texto) {
    Leitura r;
    const QString t = texto.trimmed();
    switch (campo.dataType()) {
    case FieldType::Date:
        // This tests the untrimmed text, so a mask's blanks ("  /  /    ") count as an empty box
        // and store null with no error.
        if (semDigitos(texto))
            return r;
        if (const auto d = lerData(t)) {
            r.valor = *d;
        } else {
            r.erro = QStringLiteral("'%1' não é uma data válida para o campo %2. Digite dia/mês/ano, como 25/12/2024.")
                         .arg(t, campo.label());
            return r;
        }
        break;
    case FieldType::Double:
    case FieldType::Numeric:
        if (t.isEmpty())
            return r;
        if (const auto v = lerValor(t)) {
            r.valor = *v;
        } else {
            r.erro = QStringLiteral("'%1' não é um valor válido para o campo %2. Digite, por exemplo, 1.234,56.")
                         .arg(t, campo.label());
            return r;
        }
        break;
    case FieldType::Integer:
    case FieldType::BigInt:
        if (t.isEmpty())
            return r;
        r.valor = t;
        break;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        // Text types keep blanks as typed. Only a truly empty box stores null; "  " is stored as
        // it is.
        if (texto.isEmpty())
            return r;
        r.valor = texto;
        break;
    default:
        if (t.isEmpty())
            return r;
        r.valor = texto;
    }
    // The field's own checks: whole numbers and their bounds, the column's size.
    try {
        // Only a non-null value reaches this point. The early returns above leave valor null and
        // erro empty, so ok() holds for an empty box.
        r.valor = campo.coerce(r.valor);
    } catch (const DbError& e) {
        // A refused value is dropped, so the caller gets the message and nothing to store.
        r.valor = QVariant();
        r.erro = e.message();
    }
    return r;
}

} // namespace db
