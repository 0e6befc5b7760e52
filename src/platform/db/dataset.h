#pragma once

#include "platform/db/field.h"
#include "platform/db/statement.h"

#include <QObject>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Database;
class Transaction;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete, Refresh };
// What a module's post-error handler decides.
enum class PostErrorAction { Fail, Abort };

struct Param {
    QString name;
    QVariant value;
    void setValue(const QVariant& v) { value = v; }
    void clear() { value = QVariant(); }
    bool isNull() const { return value.isNull(); }
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A query with its rows in memory, typed fields, cached edits written through update statements, a generator
// for its key and the events the data modules hang their rules on.
class Dataset : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Dataset&)>;

    explicit Dataset(Transaction* tr, const QString& name = {}, QObject* parent = nullptr);
    ~Dataset() override;

    // --- SQL and parameters
    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(QStringList{text}); }
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    // Parameters in order of first appearance; values are kept by name when the SQL is rewritten.
    int paramCount();
    Param& param(int index);
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);
    QStringList paramNames();

    // --- fields
    Field* addField(const QString& name, FieldType type, int size = 0);
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field* addLookupField(const QString& name, FieldType type, const QString& keyFields, Dataset* lookup,
                          const QString& lookupKey, const QString& lookupResult);
    Field* field(const QString& name) const;     // throws when unknown
    Field* findField(const QString& name) const; // nullptr when unknown
    Field* fieldByName(const QString& name) const { return field(name); }
    const std::vector<Field*>& fields() const { return active_; }
    QVariant value(const QString& name) const { return field(name)->value(); }

    // --- update statements, key and generator
    void setUpdateSql(UpdateKind kind, const QString& sql);
    QString updateSql(UpdateKind kind) const;
    // Mechanical statements for a table: every column by its own name, the row found by OLD_<key>.
    void setUpdateTable(const QString& table, const QString& keyField, const QStringList& columns);
    // Same, with the columns taken from the query itself (those that come from the table) when it first opens.
    void setUpdateTable(const QString& table, const QString& keyField);
    void setGenerator(const QString& keyField, const QString& generator, int increment = 1);
    bool readOnly() const;

    // --- state
    Transaction* transaction() const { return transaction_; }
    void setTransaction(Transaction* tr);
    Database* database() const;
    DatasetState state() const { return state_; }
    bool active() const { return state_ != DatasetState::Inactive; }
    bool editing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    bool modified() const { return modified_; }
    int tag = 0; // use count of the shared-open helpers

    void prepare();
    void unprepare();
    bool prepared() const { return statement_ && statement_->prepared(); }
    void open();
    void close();
    void setActive(bool on) { on ? open() : close(); }
    // Reopens with the same SQL and parameters, staying on the same row when it still exists.
    void refresh();
    // Reads the rows again from the first one (a detail takes its master's values as it opens).
    void reopen() {
        close();
        open();
    }
    // Lists read in batches: open() reads the first `rows` rows and the rest comes as it is asked for (scrolling,
    // next past the end, last, locate, fetchMore, fetchAll). `keyField` names the column that identifies a row:
    // when the cursor had to be let go, the next batch reads the list again and carries on after the last row
    // it has, found by that key, never repeating a row. 0 reads every row at open (the default).
    void setFetchBatch(int rows, const QString& keyField = {});
    // What the lists read at a time: a few screens of rows.
    static constexpr int ListBatch = 100;
    int fetchBatch() const { return batch_; }
    // Every row of the result is in memory.
    bool fetchedAll() const { return complete_; }
    // Reads up to `rows` more (a batch when 0); returns how many came.
    int fetchMore(int rows = 0);
    // Reads the rest, in one pass.
    void fetchAll();
    // Lets go of the server cursor of a list read in part, and of the read transaction it needs.
    void releaseCursor();
    bool holdsCursor() const { return cursorTr_ != nullptr; }
    // How long a cursor is kept after the last batch asked for, and at most since it opened.
    static constexpr int CursorIdleMs = 2000;
    static constexpr int CursorMaxMs = 10000;
    // Aggregates over the whole result, asked of the server (the SQL without its ORDER BY, same parameters),
    // e.g. aggregate("COUNT(*), SUM(VALOR)"). A list already read whole adds up its own rows in sum().
    std::vector<QVariant> aggregate(const QString& selectList);
    double sum(const QString& fieldName);
    // The same aggregate on a connection of its own, off this thread, so a long one does not stop the screen;
    // done gets the values here, later, unless the list was closed or filtered anew meanwhile (then never).
    // Our own uncommitted work is seen only by our connection: with any, or should the other connection fail,
    // it runs here instead.
    void aggregateLater(const QString& selectList, std::function<void(const std::vector<QVariant>&)> done);

    // --- navigation
    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty() && state_ != DatasetState::Insert; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return cur_; } // 0-based, -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool locate(const QString& fieldNames, const QVariantList& values, LocateOptions opt = {});
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions opt = {}) {
        return locate(fieldName, QVariantList{value}, opt);
    }
    using Bookmark = quint64;
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);
    // Row access for grids, without moving.
    QVariant rowValue(int row, int fieldIndex) const;
    QString rowDisplayText(int row, int fieldIndex) const;

    // --- editing
    void append();
    void insert();
    void edit();
    // The row a form edits: the current one, or the first of an empty dataset (a one-row detail).
    void editOrAppend() {
        if (!editing() && isEmpty())
            append();
        else
            edit();
    }
    void post();
    void cancel();
    void deleteRecord();
    // Posts when changed, cancels otherwise.
    void checkBrowseMode();
    // Controls that hold typed text not yet in the row (an open grid cell, a box still being typed in)
    // register a writer: post and checkBrowseMode run the writers first, so what is on the screen is what is
    // saved. A writer that refuses the text tells the user and throws AbortError, which stops the post.
    // Cancelling runs none.
    void addPendingWriter(QObject* owner, std::function<void()> writer);
    void removePendingWriters(QObject* owner);
    void writePending();
    void applyUpdates();
    void cancelUpdates();
    bool updatesPending() const { return !pending_.empty(); }

    // --- master and detail
    void setMaster(Dataset* master, const QStringList& linkFields = {});
    Dataset* master() const { return master_; }
    // Fields copied from the master into a new detail row: the given ones, or the parameters the master has.
    QStringList linkFields();

    // --- events
    Event beforeOpen, afterOpen, beforeClose, afterClose, beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost,
        afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll, onCalcFields, onNewRecord;
    std::function<PostErrorAction(Dataset&, const std::exception&)> onPostError;
    // A write that the server refused (after a post or a delete); Abort stops the action quietly once the
    // handler has told the user. The refused change is dropped: a refused post leaves the row in edit or
    // insert with the user's values, a refused delete puts the row back.
    std::function<PostErrorAction(Dataset&, const std::exception&, UpdateKind)> onApplyError;

signals:
    void stateChanged();
    void rowsReset();                       // opened, closed, reopened, row added or removed
    void rowChanged(int row);               // values of one row changed
    void rowsFetched(int first, int count); // another batch came, at the end
    void currentChanged(int row);

private:
    friend class Field;
    friend class Transaction;

    struct Row {
        std::vector<QVariant> values; // empty until first read when the row came packed
        const char* packed = nullptr; // in packedRows_
        quint64 id = 0;
    };
    Row& decoded(Row& row) const;
    Row& rowAt(int i) const { return decoded(rows_[size_t(i)]); }
    struct PendingUpdate {
        UpdateKind kind;
        std::vector<QVariant> oldValues;
        std::vector<QVariant> newValues;
        quint64 rowId = 0;
    };
    void queueUpdate(PendingUpdate u);

    void ensureInTransaction() const;
    void syncParams();
    Field* makeField(const QString& name, FieldType type, FieldKind kind, int size);
    void rebuildFields(const std::vector<ColumnInfo>& cols);
    const Row* currentRow() const;
    QVariant currentValue(int index) const;
    QVariant currentOldValue(int index) const;
    void setCurrentValue(Field* f, const QVariant& v);
    void calcRow(Row& row);
    QVariant lookupValue(const Row& row, const Field* f) const;
    void moveTo(int row, bool notify = true);
    void settleDetails(bool writePending);
    void postRow(bool writeDetails);
    void settleRow(bool writeDetails);
    void masterChanged();
    void takeMasterParams();
    void refreshDetails();
    void postOrAbort();
    void runPostStep(const std::function<void()>& step);
    void applyOne(PendingUpdate& u);
    void applyModify(PendingUpdate& u);
    Statement* cachedStatement(const QString& sql);
    int rowIndexOf(quint64 rowId) const;
    void showFresh();
    void applyAfterChange(UpdateKind kind, const std::function<void()>& undo);
    void dropPending(quint64 rowId);
    // Lets the module's handler tell the user; throws AbortError when it asks to stop quietly.
    void refused(const std::exception& e, UpdateKind kind);
    void transactionEnding(bool commit);
    void connectionClosing();
    void checkActive() const;
    Transaction* readerTransaction();
    void startCursor();
    int readRows(int max);
    int continueFetch(int wanted);
    void skipFetched(int wanted);
    Row takeCurrentRow(bool packed);
    void setState(DatasetState s);
    [[noreturn]] void raise(const QString& message) const;

    Transaction* transaction_ = nullptr;
    QStringList sql_;
    QString preparedText_;
    ParsedSql parsed_;
    std::vector<Param> params_;
    std::unique_ptr<Statement> statement_;

    std::map<QString, std::unique_ptr<Field>> allFields_;
    std::vector<Field*> active_;
    int dataFieldCount_ = 0;
    bool hasCalc_ = false;

    mutable std::vector<Row> rows_;
    std::vector<ColumnInfo> columns_;
    PackedRows packedRows_;
    quint64 nextRowId_ = 1;
    quint64 aggregateTicket_ = 0; // a pending aggregateLater answers only while this is unchanged
    std::pair<QString, QVariantList> aggregateStatement(const QString& selectList);
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    Row editRow_;
    Row oldRow_;
    int insertPos_ = -1;
    bool modified_ = false;
    bool calculating_ = false;
    Row* calcTarget_ = nullptr;
    int disableDetailRefresh_ = 0;

    QString updateSql_[4];
    // The table behind mechanical statements: a change writes only the columns it changed, checked against the
    // row as read, so a save never puts back what another workstation committed meanwhile.
    QString updTable_;
    QStringList updColumns_;
    std::map<QString, std::unique_ptr<Statement>> modifyStatements_;
    // The row as the server holds it after a save was refused for a change made elsewhere (empty: deleted).
    struct Fresh {
        quint64 rowId = 0;
        bool deleted = false;
        std::vector<QVariant> values;
    };
    std::optional<Fresh> fresh_;
    std::unique_ptr<Statement> updateStatements_[4];
    ParsedSql updateParsed_[4];
    QString keyField_;
    QString generatorField_;
    QString autoTable_;
    QString generator_;
    bool closedByMaster_ = false;
    int increment_ = 1;
    std::vector<PendingUpdate> pending_;

    struct PendingWriter {
        QPointer<QObject> owner;
        std::function<void()> write;
    };
    std::vector<PendingWriter> writers_;
    bool writingPending_ = false;

    // Batches: the cursor's transaction (ours when it holds our writes, else a read-only one of the list's own),
    // the key that finds our place again, what was read from the server.
    int batch_ = 0;
    QString batchKey_;
    bool complete_ = true;
    int keyColumn_ = -1;
    qint64 fromServer_ = 0;
    QVariant lastKey_;
    std::optional<QSet<QString>> seen_;
    QSet<QString> deletedKeys_;
    QPointer<Transaction> reader_;
    Transaction* cursorTr_ = nullptr;
    QTimer cursorTimer_;
    QElapsedTimer cursorAge_;

    Dataset* master_ = nullptr;
    QStringList linkFields_;
    std::vector<Dataset*> details_;
};

} // namespace db
