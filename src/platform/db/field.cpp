/*
 * Gives a Field typed access to the value its owning Dataset holds for the current row. It also
 * converts what a screen enters into the field's declared type and formats values for display with
 * Delphi-style masks. Reads and writes go through the Dataset by the field's index. coerce applies
 * range and size limits and raises a Conversion or Truncation DbError on bad input. Text follows
 * Brazilian conventions: comma decimals, dot thousands and dd/MM/yyyy dates. formatValue picks a
 * default mask per type and hands numbers to formatFloat and dates and timestamps to
 * formatDateTime.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/leitura.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace db {

namespace {

// Built on first use and shared by every conversion below that writes a number the Brazilian way.
const QLocale& brasil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

} // namespace

Field::Field(Dataset* owner, const QString& name, FieldType type, FieldKind kind)
    : owner_(owner), name_(name), type_(type), kind_(kind) {}

QVariant Field::value() const { return owner_->currentValue(index_); }
QVariant Field::oldValue() const { return owner_->currentOldValue(index_); }
void Field::setValue(const QVariant& v) { owner_->setCurrentValue(const_cast<Field*>(this), v); }
bool Field::isNull() const { return value().isNull(); }

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type_) {
    case FieldType::Double:
    case FieldType::Numeric:
        // 'g' with 15 significant digits drops trailing zeros, so 2.50 shows as "2,5". Very large
        // or very small numbers switch to exponent form.
        return brasil().toString(v.toDouble(), 'g', 15);
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Timestamp:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return v.toString();
    }
}

// Rounds half away from zero through asFloat: 2.5 gives 3 and -2.5 gives -3.
int Field::asInteger() const { return int(std::llround(asFloat())); }
qint64 Field::asLargeInt() const {
    const QVariant v = value();
    // A LongLong value is returned as it is, so large keys keep every digit. Anything else goes
    // through double and is rounded, which loses exactness above 2^53.
    return v.typeId() == QMetaType::LongLong ? v.toLongLong() : std::llround(asFloat());
}
double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    // Text is parsed with lerValor; text it can't read counts as 0.
    if (v.typeId() == QMetaType::QString)
        return lerValor(v.toString()).value_or(0.0);
    return v.toDouble();
}
QDate Field::asDate() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime Field::asDateTime() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}
bool Field::asBoolean() const {
    const QVariant v = value();
    // Text counts as true only when it is exactly "S" or "T"; any other text, lowercase included,
    // is false.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("S") || v.toString() == QLatin1String("T");
    return v.toBool();
}

QString Field::displayText() const { return formatValue(value(), type_, displayFormat); }

QVariant Field::coerce(const QVariant& v) const {
    // Null or invalid input clears the field.
    if (v.isNull() || !v.isValid())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    // For every non-text type, an empty string means no value. Clearing a date or number box
    // therefore stores null instead of failing to parse. Text types keep the empty string.
    if (isText && v.toString().isEmpty() && type_ != FieldType::String && type_ != FieldType::FixedChar &&
        type_ != FieldType::Memo)
        return {};
    const auto bad = [&](const char* what) {
        DbError::raise(ErrorKind::Conversion, QStringLiteral("'%1' não é %2 válido para o campo %3.")
                                                  .arg(v.toString(), QString::fromUtf8(what), label()));
    };
    const bool inteiro = type_ == FieldType::Integer || type_ == FieldType::BigInt;
    // Names the allowed range with the limits written the Brazilian way. It dereferences both
    // limits, so it is only reached once minValue and maxValue are known to be set.
    const auto foraDaFaixa = [&] {
        DbError::raise(ErrorKind::Conversion,
                       QStringLiteral("'%1' não vale para o campo %2: digite %3 de %4 a %5.")
                           .arg(v.toString(), label(),
                                inteiro ? QStringLiteral("um número inteiro") : QStringLiteral("um valor"),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*minValue),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*maxValue)));
    };
    const auto naFaixa = [&](double x) {
        // The range is enforced only when both limits are set; a single limit is ignored.
        if (minValue && maxValue && (x < *minValue || x > *maxValue))
            foraDaFaixa();
    };
    switch (type_) {
    case FieldType::Integer:
    case FieldType::BigInt: {
        qint64 n = 0;
        if (!isText) {
            n = v.toLongLong();
        } else {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            // With a range set, unreadable integer text reports the range instead of a bare parse
            // error. For example, "1,5" in a field limited to 1..10 tells the user to type a whole
            // number from 1 to 10.
            if (!ok && minValue && maxValue)
                foraDaFaixa();
            if (!ok)
                bad("um número inteiro");
        }
        naFaixa(double(n));
        if (type_ == FieldType::Integer) {
            // 3000000000 fits BigInt but not Integer, so it is rejected here even when no range is
            // set.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                bad("um número inteiro");
            return QVariant(int(n));
        }
        return QVariant(n);
    }
    case FieldType::Double:
    case FieldType::Numeric: {
        // Non-text numbers are taken as double directly, with only the range check.
        if (!isText) {
            naFaixa(v.toDouble());
            return v.toDouble();
        }
        // Text is read the Brazilian way, as everywhere else a person types an amount.
        const std::optional<double> d = lerValor(v.toString());
        if (!d)
            bad("um número");
        naFaixa(*d);
        return *d;
    }
    case FieldType::Date: {
        // A QDateTime loses its time. Any other type is read from its string form by lerData.
        if (v.typeId() == QMetaType::QDate)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const std::optional<QDate> d = lerData(v.toString());
        if (!d)
            bad("uma data");
        return *d;
    }
    case FieldType::Timestamp: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        // Date with time is tried first, then date alone at midnight; anything else is rejected.
        QDateTime dt = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!dt.isValid())
            bad("uma data");
        return dt;
    }
    case FieldType::Time:
        // Time text that doesn't match hh:mm:ss yields an invalid QTime, not an error.
        return v.typeId() == QMetaType::QTime ? v
                                              : QVariant(QTime::fromString(v.toString(), QStringLiteral("hh:mm:ss")));
    case FieldType::String:
    case FieldType::FixedChar: {
        const QString s = v.toString();
        // A size_ of 0 or less means no length limit. The length counts QString UTF-16 units.
        if (size_ > 0 && s.size() > size_)
            DbError::raise(ErrorKind::Truncation,
                           QStringLiteral("O texto informado em %1 tem %2 caracteres; o campo permite %3.")
                               .arg(label())
                               .arg(s.size())
                               .arg(size_));
        return s;
    }
    case FieldType::Boolean:
        return v.toBool();
    default:
        return v;
    }
}

// Delphi-style numeric masks: sections "pos;neg;zero", '0' and '#' digits, ',' thousands, '.' decimals,
// quoted literals; separators come out as Brazilian.
QString formatFloat(const QString& mask, double value) {
    // With no mask, the number is written the Brazilian way with up to 15 significant digits.
    if (mask.isEmpty())
        return brasil().toString(value, 'g', 15);
    QStringList sections;
    {
        QString cur;
        bool quoted = false;
        QChar q;
        for (QChar c : mask) {
            if (quoted) {
                cur += c;
                if (c == q)
                    quoted = false;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quoted = true;
                q = c;
                cur += c;
            } else if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        sections << cur;
    }
    QString sec = sections[0];
    bool negSection = false;
    // A negative value uses the second section, and then no minus is added because that section
    // shows the sign its own way. Zero uses the third section. A missing or empty section falls
    // back to the first.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        negSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        sec = sections[2];
    }
    // Finds the span from the first to the last placeholder outside quotes. The text before the
    // span becomes the prefix and the text after it the suffix, both with quotes stripped.
    int firstDigit = -1, lastDigit = -1;
    bool quoted = false;
    QChar q;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (quoted) {
            if (c == q)
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = true;
            q = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    const auto literal = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (c != QLatin1Char('\'') && c != QLatin1Char('"'))
                out += c;
        return out;
    };
    // A section with no placeholders prints as its literal text alone, whatever the value.
    if (firstDigit < 0)
        return literal(sec);
    const QString prefix = literal(sec.left(firstDigit));
    const QString suffix = literal(sec.mid(lastDigit + 1));
    const QString core = sec.mid(firstDigit, lastDigit - firstDigit + 1);
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    // A ',' anywhere in the integer part turns grouping on. The '0's in the integer part give the
    // minimum integer digits. After '.', '0' and '#' together give the maximum decimals, and '0'
    // alone gives the minimum.
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int maxDec = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDec = int(fracPart.count(QLatin1Char('0')));

    const double absValue = std::fabs(value);
    // Rounds to maxDec decimals, then trims trailing zeros down to minDec. Trace of 1234.5 with
    // "#,##0.00": digits "1234.50", ip "1234", fp "50" kept because minDec is 2, grouping gives
    // "1.234", result "1.234,50".
    QString digits = QString::number(absValue, 'f', maxDec);
    QString ip = digits, fp;
    const int p = int(digits.indexOf(QLatin1Char('.')));
    if (p >= 0) {
        ip = digits.left(p);
        fp = digits.mid(p + 1);
    }
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // With no '0' in the integer part, a zero integer part is dropped: 0.5 with "#.##" gives ",5".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (thousands) {
        // Groups from the right: "1234567" becomes "1.234.567".
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char('.'));
    }
    QString out = ip;
    if (!fp.isEmpty())
        out += QLatin1Char(',') + fp;
    // The minus is left out when the rounded text has no non-zero digit, so -0.001 with "0.00"
    // prints "0,00", not "-0,00". The minus goes before the prefix.
    const bool showMinus = value < 0 && !negSection && (out.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    return (showMinus ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

QString formatDateTime(const QString& mask, const QDateTime& value) {
    if (!value.isValid())
        return {};
    QString m = mask;
    // Delphi masks use mm for month and nn for minutes, while Qt wants MM and mm. An mm next to
    // '/' is turned into the month first, and only then does nn become minutes. So "dd/mm/yyyy
    // hh:nn" becomes "dd/MM/yyyy hh:mm".
    m.replace(QLatin1String("mm/"), QLatin1String("MM/")).replace(QLatin1String("/mm"), QLatin1String("/MM"));
    m.replace(QLatin1String("nn"), QLatin1String("mm"));
    return value.toString(m);
}

QString formatValue(const QVariant& v, FieldType type, const QString& mask) {
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::Double:
    case FieldType::Numeric:
        return formatFloat(mask, v.toDouble());
    case FieldType::Integer:
    case FieldType::BigInt:
        // Integers without a mask print every digit, avoiding the rounding of formatFloat's double
        // path.
        return mask.isEmpty() ? v.toString() : formatFloat(mask, v.toDouble());
    case FieldType::Date:
        // The default masks are Delphi-style too and go through the same translation in
        // formatDateTime.
        return formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask, QDateTime(v.toDate(), QTime(0, 0)));
    case FieldType::Timestamp:
        return formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask, v.toDateTime());
    case FieldType::Time:
        // The mask is ignored for times.
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace db
