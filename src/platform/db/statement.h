#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace db {

class Database;
class Transaction;

// SQL with named parameters (":NAME") turned into the positional form the server takes.
struct ParsedSql {
    QString positional;
    QStringList occurrences; // parameter name at each "?" in order, upper-case
    QStringList names;       // distinct names in order of first appearance
};
ParsedSql parseSql(const QString& sql);

enum class FieldType {
    Unknown,
    Integer,
    BigInt,
    Double,
    Numeric,
    Date,
    Time,
    Timestamp,
    String,
    FixedChar,
    Memo,
    Blob,
    Boolean
};

struct ColumnInfo {
    QString name;     // alias as the statement names it
    QString relation; // table it comes from, when it comes from one
    QString origin;   // column name in that table
    FieldType type = FieldType::Unknown;
    int scale = 0;
    int size = 0; // characters for text
    bool octets = false;
    bool nullable = true;
    // raw layout, for the fetch loop
    unsigned sqlType = 0, offset = 0, nullOffset = 0, length = 0, charset = 0;
    int subType = 0;
};

// Storage for packed rows: large chunks instead of one allocation per row; pointers stay valid.
class PackedRows {
public:
    char* reserve(size_t n);  // room for at most n bytes at the end
    void commit(size_t used); // keep that much of the last reservation
    void clear();
    size_t bytes() const { return total_; }

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkSize_ = 0, used_ = 0, total_ = 0;
};

// One prepared statement on a connection. Parameters are set by position; values are converted to the
// declared type, and a value that does not fit raises a typed error instead of reaching the server.
class Statement {
public:
    Statement(Database* db, Transaction* tr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& positionalSql);
    bool prepared() const { return stmt_ != nullptr; }
    void unprepare();
    const QString& sql() const { return sql_; }

    bool isSelect() const;
    // The server's access plan of the prepared statement ("PLAN SORT (...)" when it sorts before the first row).
    QString plan() const;
    bool writes() const; // anything but a plain select
    int paramCount() const { return int(inCols_.size()); }
    const std::vector<ColumnInfo>& params() const { return inCols_; }
    const std::vector<ColumnInfo>& columns() const { return outCols_; }
    // Names a parameter in conversion messages.
    void setParamNames(const QStringList& names) { paramNames_ = names; }

    void setParam(int index, const QVariant& value);
    void clearParams();

    // Runs a statement that returns at most one row (EXECUTE PROCEDURE, INSERT ... RETURNING, DML).
    std::vector<QVariant> execute();
    // Rows the last execute() inserted, changed or deleted.
    quint64 affectedRecords();
    // Runs a select and hands each decoded row to the sink; returns the number of rows.
    qint64 fetchAll(const std::function<void(std::vector<QVariant>&&)>& sink);
    // Same, but each row comes packed (its bytes as the server sent them, text at its real length), to be
    // unpacked only when read. Not for statements with blob columns: blobs must be read while the
    // transaction lives.
    qint64 fetchPacked(PackedRows& store, const std::function<void(const char*)>& sink);
    bool hasBlobColumns() const;

    // A cursor kept open between calls, for lists read in batches: open it, fetch some rows, fetch more later
    // (in the same transaction), close it. Each row is in the output buffer while onRow runs.
    void openCursor();
    bool cursorOpen() const { return cursor_ != nullptr; }
    // Fetches up to max rows; returns how many came. Reaching the end closes the cursor.
    int fetchSome(int max, const std::function<void()>& onRow);
    void closeCursor();
    // The row in the output buffer, packed or decoded, or one of its columns.
    const char* packCurrent(PackedRows& store) const;
    std::vector<QVariant> decodeCurrent();
    QVariant valueAt(int column);

    static void unpack(const std::vector<ColumnInfo>& cols, const char* packed, std::vector<QVariant>& out);

    Transaction* transaction() const { return tr_; }
    void setTransaction(Transaction* tr) { tr_ = tr; }

private:
    QVariant decode(const ColumnInfo& c, const unsigned char* buf);
    // Opens the cursor and calls onRow with each row in the output buffer; returns the number of rows.
    qint64 forEachRow(const std::function<void()>& onRow);
    void encode(int index, const QVariant& value);
    // A parameter's value as a number or a date; what is neither is refused with the parameter's name.
    double paramNumber(int index, const QVariant& value) const;
    QDate paramDate(int index, const QVariant& value) const;
    void encodeInteger(int index, const QVariant& value, unsigned char* p);
    void encodeText(int index, const QVariant& value, unsigned char* p);
    void encodeBlob(const QVariant& value, unsigned char* p);
    QString paramLabel(int index) const;
    void readMeta(Firebird::IMessageMetadata* meta, std::vector<ColumnInfo>& cols);

    Database* db_;
    Transaction* tr_;
    QString sql_;
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    std::vector<unsigned char> inBuf_, outBuf_;
    std::vector<ColumnInfo> inCols_, outCols_;
    QStringList paramNames_;
    unsigned type_ = 0;
    Firebird::IResultSet* cursor_ = nullptr;
};

// Runs one statement with positional values in the transaction and returns its single row, if any.
std::vector<QVariant> executeSql(Transaction* tr, const QString& sql, const QVariantList& params = {});
// Reads every row of a select.
std::vector<std::vector<QVariant>> selectSql(Transaction* tr, const QString& sql, const QVariantList& params = {});

} // namespace db
