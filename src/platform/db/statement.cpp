/*
 * Runs prepared Firebird statements and converts between Qt values and the server's message
 * buffers. parseSql turns ":NAME" and "?" parameters into positional SQL. prepare reads the input
 * and output metadata into ColumnInfo records that hold each field's offset, null-flag offset and
 * length, and sizes inBuf_ and outBuf_ to match. setParam and encode write converted values into
 * inBuf_, and execute, forEachRow or fetchSome fill outBuf_, which decode, packCurrent and unpack
 * read back. prepare must run before any parameter is set or any row is fetched, and a blob is
 * read through tr_, so that transaction must still be open.
 */
#include "platform/db/statement.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace db {

namespace {

// An ISC_DATE counts days from day zero, so adding this gives a Julian day: an ISC_DATE of 1
// becomes Julian day 2400002.
constexpr qint64 kDateBase = 2400001; // Julian day of 1858-11-17, day zero of the server's dates
// Text in this charset is raw bytes: it is padded with zero bytes and converted one byte per
// character with Latin-1.
constexpr unsigned kCharsetOctets = 1;

// parseSql uses this to find where a ":NAME" parameter starts and ends.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

QDate toDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kDateBase); }
ISC_DATE fromDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kDateBase); }
// ISC_TIME counts tenths of a millisecond, so dividing by 10 drops sub-millisecond precision:
// 360000000 becomes 36000000 ms, which is 10:00:00.
QTime toTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME fromTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// The exact table covers 0 to 18, the powers that scales use; any other exponent, including a
// negative one, goes to std::pow.
double pow10(int n) {
    static const double table[] = {1,    10,   100,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return n >= 0 && n <= 18 ? table[n] : std::pow(10.0, n);
}

// Accepts "1234.5", "1234,5" and "1.234,56" as typed by a Brazilian user.
bool parseNumber(QString text, double& out) {
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    // The C locale is tried first, so "1234.5" is read here, while "1234,5" and "1.234,56" fail
    // and fall through to the Brazilian locale, which gives 1234.5 and 1234.56.
    out = text.toDouble(&ok);
    if (ok)
        return true;
    out = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text, &ok);
    return ok;
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    // The first format that yields a valid date wins; if none matches, an invalid QDate comes back
    // and paramDate turns it into a Conversion error.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// Scans the text once and copies it into positional. Quoted text and comments are copied
// unchanged, so a ':' or '?' inside them is never a parameter. For "a = :X and b = ? and c = :x",
// positional is "a = ? and b = ? and c = ?", occurrences is [X, ?1, X] and names is [X, ?1].
ParsedSql parseSql(const QString& sql) {
    ParsedSql out;
    out.positional.reserve(sql.size());
    const int n = int(sql.size());
    int unnamed = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote inside the literal, so the scan skips
                    // both characters. An unterminated literal runs to the end of the text and
                    // ends the loop.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.positional += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline is left out of the comment so that the next iteration copies it; i is
            // set to j - 1 because the loop adds one.
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out.positional += sql.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unterminated block comment takes the rest of the text.
            j = j < 0 ? n : j + 2;
            out.positional += sql.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            // Names are upper-cased, so ":x" and ":X" bind the same value.
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            out.occurrences << name;
            if (!out.names.contains(name))
                out.names << name;
            out.positional += QLatin1Char('?');
            i = j - 1;
        } else if (c == QLatin1Char('?')) {
            // Each bare '?' gets its own name ("?1", "?2") and is never merged with another; its
            // place in names decides which value bindAll gives it.
            const QString name = QStringLiteral("?%1").arg(++unnamed);
            out.occurrences << name;
            out.names << name;
            out.positional += c;
        } else {
            out.positional += c;
        }
    }
    return out;
}

Statement::Statement(Database* db, Transaction* tr) : db_(db), tr_(tr) {}

// Frees the server-side cursor and statement through unprepare.
Statement::~Statement() { unprepare(); }

void Statement::unprepare() {
    // The cursor belongs to the statement, so it is closed before the statement is freed.
    closeCursor();
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    inMeta_ = outMeta_ = nullptr;
    // free drops the statement on the server. When there is no connection or free fails, release
    // drops only the local handle. Every pointer is then nulled, so calling this again does
    // nothing.
    if (stmt_) {
        fb::Status st;
        if (db_ && db_->connected())
            stmt_->free(&st);
        if (!(db_ && db_->connected()) || st.failed())
            stmt_->release();
        stmt_ = nullptr;
    }
    inCols_.clear();
    outCols_.clear();
}

// Fills one ColumnInfo per message field. Errors gather in st and are checked once at the end
// against sql_.
void Statement::readMeta(IMessageMetadata* meta, std::vector<ColumnInfo>& cols) {
    fb::Status st;
    const unsigned count = meta->getCount(&st);
    cols.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        ColumnInfo& c = cols[i];
        c.name = QString::fromUtf8(meta->getAlias(&st, i));
        c.relation = QString::fromUtf8(meta->getRelation(&st, i));
        c.origin = QString::fromUtf8(meta->getField(&st, i));
        // Clearing the low bit, which marks a nullable field, lets the type compare with the SQL_*
        // constants: 497 becomes 496.
        c.sqlType = meta->getType(&st, i) & ~1u;
        c.subType = meta->getSubType(&st, i);
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.nullable = meta->isNullable(&st, i);
        c.octets = c.charset == kCharsetOctets;
        // Characters are counted as 4 bytes in charset 4, 3 bytes in charset 3 and 1 byte
        // otherwise, so a field of length 40 in charset 4 has size 10.
        const int bytesPerChar = (c.charset == 4) ? 4 : (c.charset == 3 ? 3 : 1);
        switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
            // A negative scale means a fixed-point value, the stored integer divided by 10^-scale:
            // scale -2 with 12345 stored is 123.45.
            c.type = c.scale < 0 ? FieldType::Numeric : FieldType::Integer;
            break;
        case SQL_INT64:
            c.type = c.scale < 0 ? FieldType::Numeric : FieldType::BigInt;
            break;
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_D_FLOAT:
            c.type = FieldType::Double;
            break;
        case SQL_TYPE_DATE:
            c.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            c.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            c.type = FieldType::Timestamp;
            break;
        case SQL_TEXT:
            c.type = FieldType::FixedChar;
            c.size = int(c.length) / bytesPerChar;
            break;
        case SQL_VARYING:
            c.type = FieldType::String;
            c.size = int(c.length) / bytesPerChar;
            break;
        case SQL_BLOB:
            // Subtype 1 is a text blob, decoded as a UTF-8 string.
            c.type = c.subType == 1 ? FieldType::Memo : FieldType::Blob;
            break;
        case SQL_BOOLEAN:
            c.type = FieldType::Boolean;
            break;
        default:
            c.type = FieldType::Unknown;
        }
    }
    st.check(sql_);
}

void Statement::prepare(const QString& positionalSql) {
    // Releasing any earlier statement first lets the object be prepared again without leaking
    // server handles.
    unprepare();
    sql_ = positionalSql;
    IAttachment* att = db_->attachment();
    fb::Status st;
    const QByteArray text = positionalSql.toUtf8();
    // Prepared in SQL dialect 3 with its metadata fetched at the same time; db_ must be connected
    // and tr_ must have a live transaction handle.
    IStatement* s =
        att->prepare(&st, tr_->handle(), text.size(), text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    // On failure this throws before stmt_ is set, so the object stays unprepared.
    st.check(positionalSql);
    stmt_ = s;
    type_ = stmt_->getType(&st);
    inMeta_ = stmt_->getInputMetadata(&st);
    outMeta_ = stmt_->getOutputMetadata(&st);
    st.check(positionalSql);
    readMeta(inMeta_, inCols_);
    readMeta(outMeta_, outCols_);
    // Both buffers are zero-filled to the message lengths the server reported, and clearParams
    // then marks every parameter null.
    inBuf_.assign(inMeta_->getMessageLength(&st), 0);
    outBuf_.assign(outMeta_->getMessageLength(&st), 0);
    clearParams();
}

bool Statement::isSelect() const {
    // A select with a row lock also counts as a select here, but writes() still reports it as a
    // write.
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}
QString Statement::plan() const {
    fb::Status st;
    // An unprepared statement yields an empty plan.
    const char* p = stmt_ ? stmt_->getPlan(&st, false) : nullptr;
    st.check(sql_);
    return p ? QString::fromUtf8(p).trimmed() : QString();
}

// A select that locks its rows (WITH LOCK) holds them until the transaction ends, like a write.
bool Statement::writes() const { return type_ != isc_info_sql_stmt_select; }

void Statement::clearParams() {
    // A null flag of -1 tells the server to ignore the value bytes, which are left as they were.
    for (const ColumnInfo& c : inCols_)
        *reinterpret_cast<short*>(&inBuf_[c.nullOffset]) = -1;
}

QString Statement::paramLabel(int index) const {
    // A named parameter is shown by its name; an unnamed one, or an index beyond the names, by its
    // 1-based position.
    if (index < paramNames_.size() && !paramNames_[index].startsWith(QLatin1Char('?')))
        return paramNames_[index];
    return QString::number(index + 1);
}

void Statement::setParam(int index, const QVariant& value) {
    // The range check comes before encode, which indexes inCols_ without checking.
    if (index < 0 || index >= int(inCols_.size()))
        DbError::raise(ErrorKind::Generic, QStringLiteral("Parâmetro %1 inexistente.").arg(index + 1), {}, 0, {}, sql_);
    encode(index, value);
}

double Statement::paramNumber(int index, const QVariant& value) const {
    const int t = value.typeId();
    // Numeric variants convert directly; anything else goes through parseNumber, and text that is
    // not a number raises a Conversion error naming the parameter.
    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
        t == QMetaType::ULongLong || t == QMetaType::Float || t == QMetaType::Bool || t == QMetaType::Short)
        return value.toDouble();
    double d = 0;
    if (!parseNumber(value.toString(), d))
        DbError::raise(
            ErrorKind::Conversion,
            QStringLiteral("Valor inválido para %1: \"%2\" não é um número.").arg(paramLabel(index), value.toString()),
            {}, 0, {}, sql_);
    return d;
}

QDate Statement::paramDate(int index, const QVariant& value) const {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // A timestamp keeps only its date part.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    QDate d = parseDate(value.toString());
    if (!d.isValid())
        DbError::raise(ErrorKind::Conversion,
                       QStringLiteral("Valor inválido para %1: \"%2\" não é uma data válida.")
                           .arg(paramLabel(index), value.toString()),
                       {}, 0, {}, sql_);
    return d;
}

void Statement::encodeInteger(int index, const QVariant& value, unsigned char* p) {
    const ColumnInfo& c = inCols_[index];
    // The value is scaled to the stored integer and rounded: 12.346 into scale -2 becomes 1234.6,
    // then 1235.
    const double d = paramNumber(index, value) * pow10(-c.scale);
    const double r = std::nearbyint(d);
    // The INT64 limit stays below 2^63, so every value that passes the check can be cast without
    // overflow.
    const double limit = c.sqlType == SQL_SHORT ? 32767.0 : c.sqlType == SQL_LONG ? 2147483647.0 : 9.2e18;
    if (!std::isfinite(r) || std::fabs(r) > limit)
        DbError::raise(ErrorKind::Conversion,
                       QStringLiteral("Valor fora do limite para %1: %2.").arg(paramLabel(index), value.toString()), {},
                       0, {}, sql_);
    if (c.sqlType == SQL_SHORT)
        *reinterpret_cast<ISC_SHORT*>(p) = ISC_SHORT(r);
    else if (c.sqlType == SQL_LONG)
        *reinterpret_cast<ISC_LONG*>(p) = ISC_LONG(r);
    else
        *reinterpret_cast<ISC_INT64*>(p) = ISC_INT64(r);
}

void Statement::encodeText(int index, const QVariant& value, unsigned char* p) {
    const ColumnInfo& c = inCols_[index];
    QByteArray bytes;
    // Raw bytes pass through; a double uses 17 significant digits so it reads back exactly; a date
    // uses ISO form; anything else becomes Latin-1 in an octets column and UTF-8 otherwise.
    if (value.typeId() == QMetaType::QByteArray)
        bytes = value.toByteArray();
    else if (value.typeId() == QMetaType::Double)
        bytes = QByteArray::number(value.toDouble(), 'g', 17);
    else if (value.typeId() == QMetaType::QDate)
        bytes = value.toDate().toString(Qt::ISODate).toLatin1();
    else
        bytes = c.octets ? value.toString().toLatin1() : value.toString().toUtf8();
    // The size is checked in bytes against the field's byte length before anything is written, but
    // the message reports the limit in characters.
    if (unsigned(bytes.size()) > c.length)
        DbError::raise(ErrorKind::Truncation,
                       QStringLiteral("O texto informado para %1 é maior do que o campo permite (%2 caracteres).")
                           .arg(paramLabel(index))
                           .arg(c.size),
                       {}, 0, {}, sql_);
    if (c.sqlType == SQL_TEXT) {
        // Fixed text fills the whole field, padded with zero bytes for octets and blanks
        // otherwise; varying text is a 2-byte length followed by the bytes.
        std::memset(p, c.octets ? 0 : ' ', c.length);
        std::memcpy(p, bytes.constData(), bytes.size());
    } else {
        *reinterpret_cast<ISC_USHORT*>(p) = ISC_USHORT(bytes.size());
        std::memcpy(p + sizeof(ISC_USHORT), bytes.constData(), bytes.size());
    }
}

void Statement::encodeBlob(const QVariant& value, unsigned char* p) {
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    fb::Status st;
    auto* id = reinterpret_cast<ISC_QUAD*>(p);
    // The new blob's id is written straight into the parameter's slot in inBuf_.
    fb::Ref<IBlob> blob(db_->attachment()->createBlob(&st, tr_->handle(), id, 0, nullptr));
    st.check(sql_);
    // Data is written in 32768-byte segments, each within the 16-bit segment length; an empty
    // value creates an empty blob.
    for (qsizetype off = 0; off < bytes.size(); off += 32768) {
        const unsigned chunk = unsigned(std::min<qsizetype>(32768, bytes.size() - off));
        blob->putSegment(&st, chunk, bytes.constData() + off);
        st.check(sql_);
    }
    blob->close(&st);
    st.check(sql_);
    // After a successful close the interface is already released, so take() stops the Ref from
    // releasing it again. On a failure, check throws first and the Ref releases it.
    blob.take();
}

void Statement::encode(int index, const QVariant& value) {
    const ColumnInfo& c = inCols_[index];
    short& nullFlag = *reinterpret_cast<short*>(&inBuf_[c.nullOffset]);
    // A null or invalid variant only sets the null flag and leaves the value bytes as they are.
    if (value.isNull() || !value.isValid()) {
        nullFlag = -1;
        return;
    }
    unsigned char* p = &inBuf_[c.offset];
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        encodeInteger(index, value, p);
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        *reinterpret_cast<double*>(p) = paramNumber(index, value);
        break;
    case SQL_FLOAT:
        *reinterpret_cast<float*>(p) = float(paramNumber(index, value));
        break;
    case SQL_TYPE_DATE:
        *reinterpret_cast<ISC_DATE*>(p) = fromDate(paramDate(index, value));
        break;
    case SQL_TYPE_TIME: {
        // Only a QDateTime gives its time part; other values go through QVariant::toTime.
        QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        *reinterpret_cast<ISC_TIME*>(p) = fromTime(t);
        break;
    }
    case SQL_TIMESTAMP: {
        QDateTime dt = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                              : QDateTime(paramDate(index, value), QTime(0, 0));
        auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
        ts->timestamp_date = fromDate(dt.date());
        ts->timestamp_time = fromTime(dt.time());
        break;
    }
    case SQL_BOOLEAN:
        *reinterpret_cast<FB_BOOLEAN*>(p) = value.toBool() ? FB_TRUE : FB_FALSE;
        break;
    case SQL_TEXT:
    case SQL_VARYING:
        encodeText(index, value, p);
        break;
    case SQL_BLOB:
        encodeBlob(value, p);
        break;
    default:
        DbError::raise(ErrorKind::Generic, QStringLiteral("Tipo de parâmetro não suportado."), {}, 0, {}, sql_);
    }
    // The flag is cleared only after a successful conversion, so a conversion that raises leaves
    // the parameter as it was.
    nullFlag = 0;
}

namespace {
// A non-null value in the server's message layout.
QVariant decodeValue(const ColumnInfo& c, const unsigned char* p) {
    switch (c.sqlType) {
    case SQL_SHORT:
        // A scaled integer comes back as a double, so 12345 at scale -2 is 123.45; an unscaled
        // SHORT or LONG comes back as int and an INT64 as qint64.
        return c.scale < 0 ? QVariant(*reinterpret_cast<const ISC_SHORT*>(p) / pow10(-c.scale))
                           : QVariant(int(*reinterpret_cast<const ISC_SHORT*>(p)));
    case SQL_LONG:
        return c.scale < 0 ? QVariant(*reinterpret_cast<const ISC_LONG*>(p) / pow10(-c.scale))
                           : QVariant(int(*reinterpret_cast<const ISC_LONG*>(p)));
    case SQL_INT64:
        return c.scale < 0 ? QVariant(double(*reinterpret_cast<const ISC_INT64*>(p)) / pow10(-c.scale))
                           : QVariant(qint64(*reinterpret_cast<const ISC_INT64*>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double*>(p);
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(p));
    case SQL_TYPE_DATE:
        return toDate(*reinterpret_cast<const ISC_DATE*>(p));
    case SQL_TYPE_TIME:
        return toTime(*reinterpret_cast<const ISC_TIME*>(p));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return QDateTime(toDate(ts->timestamp_date), toTime(ts->timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_TEXT: {
        // Fixed text comes padded; the trailing blanks are not part of the value.
        int len = int(c.length);
        // The pad byte matches the one encodeText writes, and a value made only of padding becomes
        // an empty string.
        const unsigned char pad = c.octets ? 0 : ' ';
        while (len > 0 && p[len - 1] == pad)
            --len;
        return c.octets ? QString::fromLatin1(reinterpret_cast<const char*>(p), len)
                        : QString::fromUtf8(reinterpret_cast<const char*>(p), len);
    }
    case SQL_VARYING: {
        ISC_USHORT len;
        // The length is copied out because p may point into packed rows, where it is not aligned.
        std::memcpy(&len, p, sizeof len);
        const char* s = reinterpret_cast<const char*>(p + sizeof(ISC_USHORT));
        return c.octets ? QString::fromLatin1(s, len) : QString::fromUtf8(s, len);
    }
    default:
        return {};
    }
}

// Bytes a value takes in the packed form.
unsigned packedSize(const ColumnInfo& c, const unsigned char* p) {
    // A varying value keeps only its prefix and its real length: VARCHAR(100) holding "abc" takes
    // 5 bytes instead of 102. Every other type takes its full length.
    if (c.sqlType == SQL_VARYING) {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        return sizeof(ISC_USHORT) + len;
    }
    return c.length;
}
} // namespace

QVariant Statement::decode(const ColumnInfo& c, const unsigned char* buf) {
    // Any nonzero null flag gives an invalid QVariant.
    if (*reinterpret_cast<const short*>(buf + c.nullOffset))
        return {};
    const unsigned char* p = buf + c.offset;
    if (c.sqlType != SQL_BLOB)
        return decodeValue(c, p);
    ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(p);
    fb::Status st;
    // The blob is opened in tr_, so it can only be read while that transaction is open.
    fb::Ref<IBlob> blob(db_->attachment()->openBlob(&st, tr_->handle(), &id, 0, nullptr));
    st.check(sql_);
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means a segment longer than the buffer is returned in parts. Any other
        // result, the end of the data or an error, stops the loop, and st.check then raises if it
        // was an error.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            data.append(chunk, got);
        else
            break;
    }
    st.check(sql_);
    blob->close(&st);
    blob.take();
    // Subtype 1 comes back as text; any other subtype comes back as raw bytes.
    if (c.subType == 1)
        return QString::fromUtf8(data);
    return data;
}

bool Statement::hasBlobColumns() const {
    return std::any_of(outCols_.begin(), outCols_.end(), [](const ColumnInfo& c) { return c.sqlType == SQL_BLOB; });
}

char* PackedRows::reserve(size_t n) {
    // When the current chunk cannot hold n bytes, a new one of at least 1 MiB is started and the
    // rest of the old one is left unused. Chunks never move, so earlier row pointers stay valid:
    // with 1048000 bytes used and n = 1000, a new chunk is taken.
    if (chunks_.empty() || used_ + n > chunkSize_) {
        chunkSize_ = std::max<size_t>(1 << 20, n);
        chunks_.push_back(std::make_unique<char[]>(chunkSize_));
        used_ = 0;
    }
    return chunks_.back().get() + used_;
}

void PackedRows::commit(size_t used) {
    // used must not exceed the size given to the reserve call just before.
    used_ += used;
    total_ += used;
}

void PackedRows::clear() {
    chunks_.clear();
    chunkSize_ = used_ = total_ = 0;
}

const char* Statement::packCurrent(PackedRows& store) const {
    const unsigned char* buf = outBuf_.data();
    // One null byte per column, then the value's bytes when not null.
    char* const start = store.reserve(outBuf_.size() + outCols_.size());
    char* out = start;
    for (const ColumnInfo& c : outCols_) {
        // For an INTEGER 7 followed by a null VARCHAR, the row is flag 0, 4 value bytes, then flag
        // 1: 6 bytes in all.
        const bool isNull = *reinterpret_cast<const short*>(buf + c.nullOffset) != 0;
        *out++ = isNull ? 1 : 0;
        if (!isNull) {
            const unsigned n = packedSize(c, buf + c.offset);
            std::memcpy(out, buf + c.offset, n);
            out += n;
        }
    }
    store.commit(size_t(out - start));
    return start;
}

std::vector<QVariant> Statement::decodeCurrent() {
    std::vector<QVariant> row;
    row.reserve(outCols_.size());
    for (const ColumnInfo& c : outCols_)
        row.push_back(decode(c, outBuf_.data()));
    return row;
}

QVariant Statement::valueAt(int column) {
    if (column < 0 || column >= int(outCols_.size()))
        return {};
    return decode(outCols_[size_t(column)], outBuf_.data());
}

qint64 Statement::fetchPacked(PackedRows& store, const std::function<void(const char*)>& sink) {
    // Each row is packed straight from outBuf_ while the server cursor is open.
    return forEachRow([&] { sink(packCurrent(store)); });
}

void Statement::openCursor() {
    closeCursor();
    fb::Status st;
    ITransaction* t = tr_->handle();
    // A statement that writes is reported to the transaction before it runs. The cursor uses the
    // parameters currently in inBuf_.
    if (writes())
        tr_->markDirty();
    IResultSet* rs = stmt_->openCursor(&st, t, inMeta_, inBuf_.data(), outMeta_, 0);
    st.check(sql_);
    cursor_ = rs;
}

// Returns 0 when no cursor is open. Each row is in outBuf_ only until the next fetch overwrites
// it.
int Statement::fetchSome(int max, const std::function<void()>& onRow) {
    if (!cursor_)
        return 0;
    fb::Status st;
    int count = 0;
    while (count < max) {
        const int r = cursor_->fetchNext(&st, outBuf_.data());
        if (r != IStatus::RESULT_OK) {
            // On an error the cursor is closed before check throws; at the end of the data it is
            // closed too, so cursorOpen() turns false and later calls return 0.
            if (st.failed()) {
                closeCursor();
                st.check(sql_);
            }
            closeCursor();
            break;
        }
        ++count;
        onRow();
    }
    return count;
}

void Statement::closeCursor() {
    if (!cursor_)
        return;
    fb::Status st;
    // cursor_ is nulled first, so a later call never closes the same cursor twice. The close and
    // release handling follows the same pattern as unprepare.
    IResultSet* rs = std::exchange(cursor_, nullptr);
    if (db_ && db_->connected())
        rs->close(&st);
    if (!(db_ && db_->connected()) || st.failed())
        rs->release();
}

void Statement::unpack(const std::vector<ColumnInfo>& cols, const char* packed, std::vector<QVariant>& out) {
    // out grows to the column count but never shrinks, so entries past cols.size() keep their old
    // values.
    out.resize(std::max(out.size(), cols.size()));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(packed);
    // Values are copied out before decoding: the packed bytes carry no alignment.
    alignas(8) unsigned char scratch[64];
    for (size_t i = 0; i < cols.size(); ++i) {
        const ColumnInfo& c = cols[i];
        if (*p++) {
            out[i] = QVariant();
            continue;
        }
        const unsigned n = packedSize(c, p);
        // Fixed-size values are copied into the aligned scratch before decoding. Text is decoded
        // in place, since decodeValue reads its bytes and length without any aligned load. The
        // column order must match the one packCurrent wrote.
        if (c.sqlType != SQL_VARYING && c.sqlType != SQL_TEXT && n <= sizeof scratch) {
            std::memcpy(scratch, p, n);
            out[i] = decodeValue(c, scratch);
        } else {
            out[i] = decodeValue(c, p);
        }
        p += n;
    }
}

std::vector<QVariant> Statement::execute() {
    fb::Status st;
    ITransaction* t = tr_->handle();
    if (writes())
        tr_->markDirty();
    // Output values, if any, land in outBuf_ and are decoded from there; a statement without
    // output columns returns an empty vector.
    stmt_->execute(&st, t, inMeta_, inBuf_.data(), outMeta_, outBuf_.data());
    st.check(sql_);
    std::vector<QVariant> row;
    if (!outCols_.empty()) {
        row.reserve(outCols_.size());
        for (const ColumnInfo& c : outCols_)
            row.push_back(decode(c, outBuf_.data()));
    }
    return row;
}

quint64 Statement::affectedRecords() {
    fb::Status st;
    // Counts the rows touched by the last execution of this statement.
    const quint64 n = stmt_->getAffectedRecords(&st);
    st.check(sql_);
    return n;
}

qint64 Statement::forEachRow(const std::function<void()>& onRow) {
    fb::Status st;
    ITransaction* t = tr_->handle();
    if (writes())
        tr_->markDirty();
    // This cursor is local and separate from cursor_. If a fetch fails, check throws and the Ref
    // releases it.
    fb::Ref<IResultSet> rs(stmt_->openCursor(&st, t, inMeta_, inBuf_.data(), outMeta_, 0));
    st.check(sql_);
    qint64 count = 0;
    while (rs->fetchNext(&st, outBuf_.data()) == IStatus::RESULT_OK) {
        onRow();
        ++count;
    }
    st.check(sql_);
    rs->close(&st);
    // The Ref gives up the handle only when close succeeded and already released it; otherwise the
    // Ref releases it.
    if (!st.failed())
        rs.take();
    return count;
}

qint64 Statement::fetchAll(const std::function<void(std::vector<QVariant>&&)>& sink) {
    return forEachRow([&] { sink(decodeCurrent()); });
}

namespace {
// For each '?' in order, the value is taken at its name's index among the distinct names. With
// names [X, ?1], occurrences [X, ?1, X] and params [5, "a"], the three positions get 5, "a" and 5;
// a name with no matching value gets null.
void bindAll(Statement& s, const ParsedSql& parsed, const QVariantList& params) {
    s.setParamNames(parsed.occurrences);
    for (int i = 0; i < parsed.occurrences.size(); ++i) {
        const int pos = int(parsed.names.indexOf(parsed.occurrences[i]));
        s.setParam(i, pos < params.size() ? params[pos] : QVariant());
    }
}
} // namespace

std::vector<QVariant> executeSql(Transaction* tr, const QString& sql, const QVariantList& params) {
    const ParsedSql parsed = parseSql(sql);
    Statement s(tr->database(), tr);
    s.prepare(parsed.positional);
    bindAll(s, parsed, params);
    // For a select, every row is still fetched, but only the first is kept.
    if (s.isSelect()) {
        std::vector<QVariant> first;
        s.fetchAll([&](std::vector<QVariant>&& r) {
            if (first.empty())
                first = std::move(r);
        });
        // The transaction's releaseIfIdle is called only when the statement finished without
        // throwing.
        tr->releaseIfIdle();
        return first;
    }
    std::vector<QVariant> row = s.execute();
    tr->releaseIfIdle();
    return row;
}

std::vector<std::vector<QVariant>> selectSql(Transaction* tr, const QString& sql, const QVariantList& params) {
    const ParsedSql parsed = parseSql(sql);
    Statement s(tr->database(), tr);
    s.prepare(parsed.positional);
    bindAll(s, parsed, params);
    std::vector<std::vector<QVariant>> rows;
    // Every row is decoded before returning, including its blobs, while the transaction is still
    // open.
    s.fetchAll([&](std::vector<QVariant>&& r) { rows.push_back(std::move(r)); });
    tr->releaseIfIdle();
    return rows;
}

} // namespace db
