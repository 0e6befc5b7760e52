/*
 * Keeps a query's result rows in memory over a prepared Statement and edits them there, writing
 * each change to the server as soon as it is posted. open() parses the SQL (named parameters
 * become positional), binds parameter values (a detail's come from its master's current row), lays
 * out the fields (data columns first, then calculated and lookup ones) and reads the rows: all at
 * once, either packed or decoded, or in batches through a cursor in a separate read-only
 * transaction that is let go when idle or old and read again when the list continues. Edits go
 * into editRow_; post moves it into rows_, queues a PendingUpdate and applies it at once, through
 * update SQL or an UPDATE that checks each changed column still holds what was read. A refused
 * change runs an undo that puts the dataset back in edit or restores the deleted row. Details
 * close and reopen as their master moves, and the master settles their edits before its own.
 */
#include "platform/db/dataset.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <limits>

namespace db {

namespace {
// Splits a ';' list, dropping empty entries, trimming and upper-casing each, so "id; nome;" gives
// ["ID", "NOME"], matching the upper-case keys under which fields and parameters are stored.
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << n.trimmed().toUpper();
    return out;
}

// Two nulls are equal and a null never equals a non-null; only when both hold values does
// QVariant's own comparison decide.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// Runs a scope-exit action, also when an exception leaves the scope.
template <typename F> struct Finally {
    F f;
    ~Finally() { f(); }
};
// Deduction guide that lets "Finally reset{lambda}" be written without naming the lambda's type.
template <typename F> Finally(F) -> Finally<F>;
} // namespace

// Registering with the transaction happens through setTransaction, so the transaction can tell
// this dataset when it ends. The idle timer is single-shot: readRows restarts it after each batch
// and releaseCursor stops it.
Dataset::Dataset(Transaction* tr, const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
    setTransaction(tr);
    cursorTimer_.setSingleShot(true);
    // A timer slot has nowhere to send an exception, so a failure to close the cursor is swallowed
    // here.
    connect(&cursorTimer_, &QTimer::timeout, this, [this] {
        try {
            releaseCursor();
        } catch (const std::exception&) {
            // The next batch reads again; nothing the user has to hear about.
        }
    });
}

// The cursor is let go first, while statement_ still exists to close it; then the reader
// transaction goes, details lose their master pointer, this dataset leaves its master's list and
// the statements are dropped before the dataset unregisters from its transaction.
Dataset::~Dataset() {
    try {
        releaseCursor();
    } catch (const std::exception&) {
    }
    // reader_ is a guarded pointer, so a reader transaction already destroyed elsewhere reads as
    // null here and is not deleted twice.
    if (reader_)
        delete reader_.data();
    for (Dataset* d : details_)
        d->master_ = nullptr;
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    statement_.reset();
    for (auto& s : updateStatements_)
        s.reset();
    if (transaction_)
        transaction_->unregisterDataset(this);
}

// Every error this class raises itself is Generic and carries the dataset's object name in front
// of the message.
void Dataset::raise(const QString& message) const {
    DbError::raise(ErrorKind::Generic, QStringLiteral("%1: %2").arg(objectName(), message));
}

// A statement is prepared for one transaction, so changing transaction closes the result and drops
// the statement; the next open prepares again for the new one.
void Dataset::setTransaction(Transaction* tr) {
    if (tr == transaction_)
        return;
    if (active())
        close();
    unprepare();
    if (transaction_)
        transaction_->unregisterDataset(this);
    transaction_ = tr;
    if (transaction_)
        transaction_->registerDataset(this);
}

Database* Dataset::database() const { return transaction_ ? transaction_->database() : nullptr; }

// Raised before any statement is built, so callers fail with a readable message instead of on a
// null database.
void Dataset::ensureInTransaction() const {
    if (!transaction_ || !transaction_->database())
        raise(QStringLiteral("sem transação ou conexão"));
}

// --- SQL and parameters ------------------------------------------------------------------------------------

void Dataset::setSql(const QStringList& lines) {
    // Bumping the ticket makes any aggregateLater result still in flight be dropped, since it was
    // computed for the old SQL.
    ++aggregateTicket_;
    if (active())
        close();
    sql_ = lines;
}

// Re-parses only when the SQL text changed since the last parse or no positional text exists yet.
// Values carry over by name: going from ":A and :B" to ":B and :C" keeps B's value and leaves C
// null.
void Dataset::syncParams() {
    const QString text = sqlText();
    if (text == preparedText_ && !parsed_.positional.isEmpty())
        return;
    parsed_ = parseSql(text);
    std::vector<Param> next;
    next.reserve(parsed_.names.size());
    for (const QString& n : parsed_.names) {
        Param p{n, {}};
        for (const Param& old : params_)
            if (old.name == n)
                p.value = old.value;
        next.push_back(p);
    }
    params_ = std::move(next);
    preparedText_ = text;
    // A prepared statement for different positional text is dropped; prepare() builds a new one on
    // demand.
    if (statement_ && statement_->sql() != parsed_.positional)
        statement_.reset();
}

int Dataset::paramCount() {
    syncParams();
    return int(params_.size());
}

// Index is into the distinct names in parse order, not into each occurrence in the text.
Param& Dataset::param(int index) {
    syncParams();
    if (index < 0 || index >= int(params_.size()))
        raise(QStringLiteral("parâmetro %1 inexistente").arg(index));
    return params_[index];
}

Param* Dataset::findParam(const QString& name) {
    syncParams();
    // Parameter names are stored upper-cased, so the lookup is case-insensitive.
    const QString n = name.toUpper();
    for (Param& p : params_)
        if (p.name == n)
            return &p;
    return nullptr;
}

Param& Dataset::paramByName(const QString& name) {
    Param* p = findParam(name);
    if (!p)
        raise(QStringLiteral("parâmetro %1 inexistente").arg(name));
    return *p;
}

QStringList Dataset::paramNames() {
    syncParams();
    return parsed_.names;
}

// --- fields ---------------------------------------------------------------------------------------------------

Field* Dataset::makeField(const QString& name, FieldType type, FieldKind kind, int size) {
    // One Field object per upper-cased name lives for the dataset's lifetime, so pointers handed
    // out stay valid across close and reopen. An unknown type or a size of zero leaves what was
    // set before; the kind is always replaced.
    const QString key = name.toUpper();
    auto& slot = allFields_[key];
    if (!slot)
        slot = std::make_unique<Field>(this, key, type, kind);
    else if (type != FieldType::Unknown)
        slot->type_ = type;
    slot->kind_ = kind;
    if (size > 0)
        slot->size_ = size;
    return slot.get();
}

// The open result's field layout is fixed by rebuildFields, so fields can be declared only while
// closed.
Field* Dataset::addField(const QString& name, FieldType type, int size) {
    if (active())
        raise(QStringLiteral("campos só podem ser definidos com a consulta fechada"));
    return makeField(name, type, FieldKind::Data, size);
}

Field* Dataset::addCalculatedField(const QString& name, FieldType type, int size) {
    if (active())
        raise(QStringLiteral("campos só podem ser definidos com a consulta fechada"));
    return makeField(name, type, FieldKind::Calculated, size);
}

Field* Dataset::addLookupField(const QString& name, FieldType type, const QString& keyFields, Dataset* lookup,
                               const QString& lookupKey, const QString& lookupResult) {
    if (active())
        raise(QStringLiteral("campos só podem ser definidos com a consulta fechada"));
    // Lookup fields have no size of their own; their value is found at read time by lookupValue
    // from these four settings.
    Field* f = makeField(name, type, FieldKind::Lookup, 0);
    f->keyFields = keyFields;
    f->lookupDataSet = lookup;
    f->lookupKeyFields = lookupKey;
    f->lookupResultField = lookupResult;
    return f;
}

Field* Dataset::findField(const QString& name) const {
    auto it = allFields_.find(name.toUpper());
    return it == allFields_.end() ? nullptr : it->second.get();
}

// A closed dataset creates a placeholder of unknown type so settings can be made before open; an
// open one raises for a name its query lacks.
Field* Dataset::field(const QString& name) const {
    Field* f = findField(name);
    // A closed dataset takes settings for a column it will have once open.
    if (!f && !active())
        return const_cast<Dataset*>(this)->makeField(name, FieldType::Unknown, FieldKind::Data, 0);
    if (!f)
        raise(QStringLiteral("campo '%1' não encontrado").arg(name));
    return f;
}

// Every field starts detached (index -1), so a declared data column the query no longer returns is
// rejected by setCurrentValue. Columns take indices 0..n-1 in statement order, then every
// calculated and lookup field follows; with 3 columns and one calculated field, dataFieldCount_ is
// 3 and the calculated field gets index 3.
void Dataset::rebuildFields(const std::vector<ColumnInfo>& cols) {
    for (auto& [_, f] : allFields_)
        f->index_ = -1;
    active_.clear();
    for (const ColumnInfo& c : cols) {
        Field* f = makeField(c.name, FieldType::Unknown, FieldKind::Data, 0);
        // The statement knows the real type; a declared size wins only when it is stricter.
        f->type_ = c.type;
        // A declared size of 10 against a column of 40 stays 10; a declared 50 against 40 becomes
        // 40.
        if (c.size > 0 && (f->size_ == 0 || f->size_ > c.size))
            f->size_ = c.size;
        f->octets_ = c.octets;
        f->index_ = int(active_.size());
        active_.push_back(f);
    }
    dataFieldCount_ = int(active_.size());
    hasCalc_ = false;
    for (auto& [_, f] : allFields_) {
        if (f->kind_ != FieldKind::Data) {
            f->index_ = int(active_.size());
            active_.push_back(f.get());
            hasCalc_ = true;
        }
    }
}

// --- update statements -------------------------------------------------------------------------------------

void Dataset::setUpdateSql(UpdateKind kind, const QString& sql) {
    // Explicit Modify SQL takes over from the table-driven update: clearing updTable_ sends
    // applyOne back to the SQL, and the cached statements built from column sets are dropped. Each
    // kind's prepared statement is reset and its text parsed for named parameters.
    if (kind == UpdateKind::Modify) {
        updTable_.clear();
        updColumns_.clear();
        modifyStatements_.clear();
    }
    updateSql_[int(kind)] = sql;
    updateStatements_[int(kind)].reset();
    updateParsed_[int(kind)] = parseSql(sql);
}

QString Dataset::updateSql(UpdateKind kind) const { return updateSql_[int(kind)]; }

// Generates all four statements from the column list. For table CLIENTE, key ID and columns ID,
// NOME, the update ends "where ID = :OLD_ID", so applyOne binds the key from the values read and a
// changed key still finds its row.
void Dataset::setUpdateTable(const QString& table, const QString& keyField, const QStringList& columns) {
    QStringList sets, params;
    for (const QString& c : columns) {
        sets << QStringLiteral("  %1 = :%1").arg(c);
        params << QLatin1Char(':') + c;
    }
    setUpdateSql(UpdateKind::Insert,
                 QStringLiteral("insert into %1\n  (%2)\nvalues\n  (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    setUpdateSql(UpdateKind::Modify, QStringLiteral("update %1\nset\n%2\nwhere\n  %3 = :OLD_%3")
                                         .arg(table, sets.join(QStringLiteral(",\n")), keyField));
    setUpdateSql(UpdateKind::Delete, QStringLiteral("delete from %1\nwhere\n  %2 = :OLD_%2").arg(table, keyField));
    setUpdateSql(UpdateKind::Refresh, QStringLiteral("select %1\nfrom %2\nwhere\n  %3 = :%3")
                                          .arg(columns.join(QStringLiteral(", ")), table, keyField));
    // Must come after the setUpdateSql calls: the Modify call clears updTable_ and updColumns_,
    // and setting them here turns on the column-checking update in applyModify.
    keyField_ = keyField.toUpper();
    updTable_ = table;
    for (const QString& c : columns)
        updColumns_ << c.toUpper();
}

// Defers the column list to open(), which takes it from the query's own columns; until then every
// update SQL is empty and readOnly() is true.
void Dataset::setUpdateTable(const QString& table, const QString& keyField) {
    autoTable_ = table.toUpper();
    keyField_ = keyField.toUpper();
    for (auto& sql : updateSql_)
        sql.clear();
}

// The key field doubles as the dataset's key when none was set. append() draws the value with
// GEN_ID using this increment.
void Dataset::setGenerator(const QString& keyField, const QString& generator, int increment) {
    generatorField_ = keyField.toUpper();
    if (keyField_.isEmpty())
        keyField_ = generatorField_;
    generator_ = generator;
    increment_ = increment;
}

// Refresh SQL is not counted: a dataset with only refresh SQL is read-only and queues nothing on
// post or delete.
bool Dataset::readOnly() const {
    return updateSql_[int(UpdateKind::Insert)].isEmpty() && updateSql_[int(UpdateKind::Modify)].isEmpty() &&
           updateSql_[int(UpdateKind::Delete)].isEmpty();
}

// --- open and close -----------------------------------------------------------------------------------------

void Dataset::prepare() {
    // A statement already prepared for the current text is reused; syncParams has already dropped
    // one whose text no longer matches.
    ensureInTransaction();
    syncParams();
    if (statement_ && statement_->prepared())
        return;
    if (parsed_.positional.trimmed().isEmpty())
        raise(QStringLiteral("comando SQL vazio"));
    auto st = std::make_unique<Statement>(database(), transaction_);
    st->prepare(parsed_.positional);
    st->setParamNames(parsed_.occurrences);
    statement_ = std::move(st);
}

void Dataset::unprepare() {
    if (active())
        close();
    statement_.reset();
}

// Order matters: the master's values are taken before binding, and each occurrence of a name gets
// its own positional slot, so ":D ... :D" binds the same value twice.
void Dataset::open() {
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    prepare();
    takeMasterParams();
    for (int i = 0; i < parsed_.occurrences.size(); ++i) {
        const QString& name = parsed_.occurrences[i];
        QVariant v;
        for (const Param& p : params_)
            if (p.name == name)
                v = p.value;
        statement_->setParam(i, v);
    }
    // Fields are laid out from the statement's columns before any row is read, since rows are
    // sized from active_.
    rebuildFields(statement_->columns());
    columns_ = statement_->columns();
    // Only columns of the automatic table whose origin equals their name, each once, go into the
    // generated SQL, so aliased and computed columns are not written. Once the insert SQL exists
    // it is not regenerated on later opens.
    if (!autoTable_.isEmpty() && updateSql_[int(UpdateKind::Insert)].isEmpty()) {
        QStringList cols;
        for (const ColumnInfo& c : columns_)
            if (c.relation.compare(autoTable_, Qt::CaseInsensitive) == 0 && c.origin == c.name &&
                !cols.contains(c.name))
                cols << c.name;
        const QString key = keyField_;
        setUpdateTable(autoTable_, key, cols);
    }
    rows_.clear();
    packedRows_.clear();
    fromServer_ = 0;
    lastKey_ = QVariant();
    seen_.reset();
    deletedKeys_.clear();
    complete_ = true;
    keyColumn_ = -1;
    // Batch mode finds the key column by name (-1 when absent), leaves the list incomplete and
    // reads the first batch through a cursor.
    if (batch_ > 0) {
        for (int i = 0; i < int(columns_.size()); ++i)
            if (columns_[size_t(i)].name.compare(batchKey_, Qt::CaseInsensitive) == 0)
                keyColumn_ = i;
        complete_ = false;
        startCursor();
        readRows(batch_);
    } else if (statement_->hasBlobColumns() || onCalcFields) {
        // Rows stay packed until read, so a long list costs little more than the server's own fetch.
        const size_t extra = active_.size() - size_t(dataFieldCount_);
        statement_->fetchAll([&](std::vector<QVariant>&& values) {
            Row r;
            r.values = std::move(values);
            if (extra)
                r.values.resize(active_.size());
            r.id = nextRowId_++;
            rows_.push_back(std::move(r));
        });
    } else {
        statement_->fetchPacked(packedRows_, [&](const char* packed) {
            Row& r = rows_.emplace_back();
            r.packed = packed;
            r.id = nextRowId_++;
        });
    }
    // Rows live in memory now: nothing of ours keeps the server transaction open unless we wrote.
    transaction_->releaseIfIdle();
    state_ = DatasetState::Browse;
    // In batch mode readRows has already run the calculation for each batch, so only a fully read
    // list is calculated here.
    if (onCalcFields && batch_ <= 0)
        for (Row& r : rows_)
            calcRow(r);
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    emit rowsReset();
    emit stateChanged();
    if (afterOpen)
        afterOpen(*this);
    // Details reopen after afterOpen, so a handler there sees the master open before its details
    // follow.
    refreshDetails();
    if (afterScroll)
        afterScroll(*this);
}

// The ticket is bumped even when already closed, so a pending aggregateLater result is dropped
// either way. The cursor is released before the rows are cleared, and shrink_to_fit hands the row
// memory back.
void Dataset::close() {
    ++aggregateTicket_;
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    releaseCursor();
    complete_ = true;
    seen_.reset();
    deletedKeys_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    packedRows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = DatasetState::Inactive;
    // This dataset's own flag is cleared because it is closing of its own accord; details it
    // closes are marked so masterChanged reopens them.
    closedByMaster_ = false;
    // Open details follow their master: closed now, reopened when it reopens.
    for (Dataset* d : details_) {
        if (d->active()) {
            d->close();
            d->closedByMaster_ = true;
        }
    }
    emit rowsReset();
    emit stateChanged();
    if (afterClose)
        afterClose(*this);
}

// Remembers the key (keyField_, else the batch key) and the row number, then reopens. The key is
// tried first; if it is not found, batches are read until the old row number is loaded: at row 120
// with batches of 50, it reads to 150 and lands on 120, or on the last row if fewer remain.
void Dataset::refresh() {
    checkActive();
    checkBrowseMode();
    const QString keyName = keyField_.isEmpty() ? batchKey_ : keyField_;
    const QVariant key = (!keyName.isEmpty() && findField(keyName) && cur_ >= 0) ? field(keyName)->value() : QVariant();
    const int row = cur_;
    close();
    open();
    if (!key.isNull() && locate(keyName, key))
        return;
    while (row >= int(rows_.size()) && !complete_)
        if (fetchMore() == 0)
            break;
    if (row >= 0 && !rows_.empty())
        moveTo(std::min(row, int(rows_.size()) - 1));
}

// --- batches ---------------------------------------------------------------------------------------------------

void Dataset::setFetchBatch(int rows, const QString& keyField) {
    if (active())
        close();
    // Zero or a negative count reads the whole result at open.
    batch_ = std::max(0, rows);
    batchKey_ = keyField.toUpper();
}

// Created on first use and owned by this dataset; its "read" parameter makes it read-only, so it
// can be committed as soon as the cursor ends.
Transaction* Dataset::readerTransaction() {
    if (!reader_)
        reader_ = new Transaction(database(), objectName() + QStringLiteral("_leitura"),
                                  {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                   QStringLiteral("nowait"), QStringLiteral("read")});
    return reader_;
}

// Our own uncommitted writes must show in the list, so a cursor goes into our transaction when it holds any
// (it stays open for them anyway); otherwise into a read-only read-committed one that ends with the cursor.
void Dataset::startCursor() {
    // dirty() is read at cursor start; a transaction that becomes dirty later does not move a
    // cursor already open in the reader.
    Transaction* t = transaction_->dirty() ? transaction_ : readerTransaction();
    statement_->setTransaction(t);
    statement_->openCursor();
    cursorTr_ = t;
    cursorAge_.start();
}

// Each row gets a new id from nextRowId_, which bookmarks and pending updates use to find it after
// rows move.
Dataset::Row Dataset::takeCurrentRow(bool packed) {
    Row r;
    if (packed) {
        r.packed = statement_->packCurrent(packedRows_);
    } else {
        r.values = statement_->decodeCurrent();
        r.values.resize(active_.size());
    }
    r.id = nextRowId_++;
    return r;
}

// Reads up to max rows from the open cursor onto the end of the list.
int Dataset::readRows(int max) {
    if (!cursorTr_ || !statement_->cursorOpen())
        return 0;
    // The same packed-or-decoded choice as open(), so rows from later batches match the first
    // ones.
    const bool packed = !(statement_->hasBlobColumns() || onCalcFields);
    const int first = int(rows_.size());
    const int got = statement_->fetchSome(max, [&] {
        // Counts every row the server sends, skipped duplicates included; skipFetched uses the
        // count to skip as many when there is no key.
        ++fromServer_;
        if (seen_ && keyColumn_ >= 0) {
            // Read again after letting go of the cursor: what is here already stays once.
            const QVariant key = statement_->valueAt(keyColumn_);
            if (seen_->contains(key.toString()))
                return;
            lastKey_ = key;
        }
        rows_.push_back(takeCurrentRow(packed));
    });
    // Outside the re-read after a release, the key of the last row added is where the list stands.
    if (keyColumn_ >= 0 && got > 0 && !seen_ && int(rows_.size()) > first)
        lastKey_ = rowAt(int(rows_.size()) - 1).values[size_t(keyColumn_)];
    // A cursor that closes itself has reached the end of the result, so the list is complete.
    if (!statement_->cursorOpen()) {
        complete_ = true;
        releaseCursor();
    } else if (cursorAge_.elapsed() > CursorMaxMs) {
        releaseCursor();
    } else {
        cursorTimer_.start(CursorIdleMs);
    }
    const int added = int(rows_.size()) - first;
    if (onCalcFields)
        for (int i = first; i < int(rows_.size()); ++i)
            calcRow(rows_[size_t(i)]);
    return added;
}

// std::exchange clears cursorTr_ first, so a second call returns at once. The statement goes back
// to the dataset's own transaction; only the reader transaction is committed, since our own may
// hold writes.
void Dataset::releaseCursor() {
    cursorTimer_.stop();
    if (!cursorTr_)
        return;
    Transaction* t = std::exchange(cursorTr_, nullptr);
    seen_.reset();
    if (statement_)
        statement_->closeCursor();
    if (statement_)
        statement_->setTransaction(transaction_);
    if (t == reader_.data() && t->inTransaction())
        t->commit();
}

// The cursor was let go: read the list again and carry on after what we have. With a key, the rows already
// here are recognised (whatever moved, came or went meanwhile) and the reading goes on after the last of them
// still in the list; without one, after as many rows as were read.
void Dataset::skipFetched(int wanted) {
    startCursor();
    const bool packed = !(statement_->hasBlobColumns() || onCalcFields);
    // With no key, as many rows as were read before are fetched and thrown away, in chunks of at
    // most 1<<20 so the int argument cannot overflow; fromServer_ ends equal to the old count
    // unless the result got shorter.
    if (keyColumn_ < 0) {
        const qint64 skip = fromServer_;
        fromServer_ = 0;
        while (fromServer_ < skip && statement_->cursorOpen())
            fromServer_ += statement_->fetchSome(int(std::min<qint64>(skip - fromServer_, 1 << 20)), [] {});
        return;
    }
    // Keys of rows deleted here count as known, so a delete not yet visible to the reader does not
    // bring the row back.
    QSet<QString> known = deletedKeys_;
    for (int i = 0; i < int(rows_.size()); ++i)
        known.insert(rowAt(i).values[size_t(keyColumn_)].toString());
    const QString last = lastKey_.toString();
    bool atLast = false;
    std::vector<Row> after;
    QVariant afterKey;
    // Rows of ours passed so far: once nearly all of them are behind, a batch of new rows after the last one
    // seen is the next batch (the last row read may have gone away; the rest is told apart by key).
    qint64 passed = 0;
    // With 200 rows held and 50 wanted, the loop may stop once 150 known rows have passed and 50
    // new ones are waiting after them.
    const qint64 nearlyAll = qint64(rows_.size()) - wanted;
    while (!atLast && statement_->cursorOpen() && !(qint64(after.size()) >= wanted && passed >= nearlyAll)) {
        statement_->fetchSome(1, [&] {
            const QVariant key = statement_->valueAt(keyColumn_);
            const QString k = key.toString();
            // A known key drops the new rows collected before it: only rows after the last known
            // one are added.
            if (known.contains(k)) {
                after.clear();
                ++passed;
                atLast = k == last;
                return;
            }
            after.push_back(takeCurrentRow(packed));
            afterKey = key;
        });
    }
    // Where the last row we had was: what came after the last one of ours still there is new.
    if (!atLast) {
        const int first = int(rows_.size());
        for (Row& r : after)
            rows_.push_back(std::move(r));
        if (!after.empty())
            lastKey_ = afterKey;
        if (onCalcFields)
            for (int i = first; i < int(rows_.size()); ++i)
                calcRow(rows_[size_t(i)]);
    }
    // From here readRows skips any row whose key is already in the list.
    seen_ = std::move(known);
}

// Rows added by skipFetched count toward the request: of 50 wanted, if 20 came from skipFetched,
// 30 more are read.
int Dataset::continueFetch(int wanted) {
    const int before = int(rows_.size());
    if (!cursorTr_)
        skipFetched(wanted);
    const int more = wanted - (int(rows_.size()) - before);
    if (more > 0)
        readRows(more);
    if (cursorTr_ && !statement_->cursorOpen()) {
        complete_ = true;
        releaseCursor();
    }
    return int(rows_.size()) - before;
}

// No rows are read while inserting, which keeps the row being inserted at the end of the list. A
// count of zero or less means one batch.
int Dataset::fetchMore(int rows) {
    if (!active() || complete_ || state_ == DatasetState::Insert)
        return 0;
    const int before = int(rows_.size());
    continueFetch(rows > 0 ? rows : batch_);
    const int added = int(rows_.size()) - before;
    if (added > 0)
        emit rowsFetched(before, added);
    // Rows now in memory no longer need the server transaction unless something was written.
    transaction_->releaseIfIdle();
    return added;
}

void Dataset::fetchAll() {
    if (!active() || complete_ || state_ == DatasetState::Insert)
        return;
    const int before = int(rows_.size());
    while (!complete_) {
        const int before2 = int(rows_.size());
        // When the cursor was let go and reopening read nothing, the loop stops rather than spin.
        continueFetch(std::numeric_limits<int>::max());
        if (!complete_ && int(rows_.size()) == before2 && !cursorTr_)
            break; // nothing more could be read
    }
    if (int(rows_.size()) > before)
        emit rowsFetched(before, int(rows_.size()) - before);
    transaction_->releaseIfIdle();
}

namespace {
// The statement without its last ORDER BY at the outer level (when nothing that depends on the order follows).
QString withoutOrder(const QString& sql) {
    int depth = 0;
    int orderAt = -1;
    const QString up = sql.toUpper();
    for (int i = 0; i < up.size(); ++i) {
        const QChar c = up[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(up.indexOf(c, i + 1));
            // An unterminated quote or comment ends the scan; an ORDER BY found before it is still
            // used.
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('-') && up.mid(i, 2) == QLatin1String("--")) {
            const int end = int(up.indexOf(QLatin1Char('\n'), i));
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('/') && up.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(up.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char('O') && up.mid(i, 5) == QLatin1String("ORDER") &&
                   (i == 0 || !up[i - 1].isLetterOrNumber()) && i + 5 < up.size() && up[i + 5].isSpace()) {
            int j = i + 5;
            while (j < up.size() && up[j].isSpace())
                ++j;
            if (up.mid(j, 2) == QLatin1String("BY"))
                orderAt = i;
        }
    }
    if (orderAt < 0)
        return sql;
    const QString tail = up.mid(orderAt);
    // These words in the tail mean the order chooses or locks rows, so the statement is kept
    // whole.
    for (const char* w : {"ROWS", "FETCH", "OFFSET", "FOR UPDATE", "WITH LOCK"})
        if (tail.contains(QString::fromLatin1(w)))
            return sql;
    return sql.left(orderAt);
}
} // namespace

// The query becomes a derived table named AGREGADO, with ORDER BY removed where allowed. Values
// are listed once per distinct name in parse order, after the master's values are taken.
std::pair<QString, QVariantList> Dataset::aggregateStatement(const QString& selectList) {
    ensureInTransaction();
    syncParams();
    takeMasterParams();
    QVariantList values;
    for (const QString& n : parsed_.names) {
        QVariant v;
        for (const Param& p : params_)
            if (p.name == n)
                v = p.value;
        values << v;
    }
    return {QStringLiteral("SELECT %1 FROM (\n%2\n) AGREGADO").arg(selectList, withoutOrder(sqlText())), values};
}

// Runs in the dataset's own transaction, so its uncommitted writes count in the result.
std::vector<QVariant> Dataset::aggregate(const QString& selectList) {
    const auto [sql, values] = aggregateStatement(selectList);
    return executeSql(transaction_, sql, values);
}

// Runs synchronously when the transaction holds writes a separate connection would not see, or
// when there is no application to receive a queued result. Otherwise the query runs on a pool
// thread over its own connection, with the name and parameters copied here on the calling thread.
void Dataset::aggregateLater(const QString& selectList, std::function<void(const std::vector<QVariant>&)> done) {
    const quint64 ticket = ++aggregateTicket_;
    if (transaction_->dirty() || !QCoreApplication::instance()) {
        done(aggregate(selectList));
        return;
    }
    const auto [sql, values] = aggregateStatement(selectList);
    const QString name = database()->databaseName;
    const QStringList params = database()->params;
    QPointer<Dataset> self(this);
    QThreadPool::globalInstance()->start([=, done = std::move(done)] {
        std::optional<std::vector<QVariant>> r;
        try {
            Database conexao;
            conexao.databaseName = name;
            conexao.params = params;
            Transaction t(&conexao, QStringLiteral("agregado"),
                          {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait"),
                           QStringLiteral("read")});
            r = executeSql(&t, sql, values);
            if (t.inTransaction())
                t.commit();
        } catch (const std::exception&) {
            // Asked again where it was wanted, which reports the error its own way.
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self, ticket, r, done, selectList] {
                    // The result is dropped when the dataset is gone or its ticket changed through
                    // setSql, close or a newer request.
                    if (!self || self->aggregateTicket_ != ticket)
                        return;
                    try {
                        // A failure on the worker leaves r empty, so the query runs again here; if
                        // that raises too, done gets an empty vector.
                        done(r ? *r : self->aggregate(selectList));
                    } catch (const std::exception&) {
                        done({}); // no total rather than a wrong one
                    }
                },
                Qt::QueuedConnection);
    });
}

// A complete list is summed in memory; a partial one asks the server so rows not yet read count.
// Nulls add zero either way.
double Dataset::sum(const QString& fieldName) {
    if (!active())
        return 0;
    if (!complete_)
        return aggregate(QStringLiteral("SUM(%1)").arg(fieldName)).at(0).toDouble();
    const int i = field(fieldName)->index_;
    double total = 0;
    for (int r = 0; r < int(rows_.size()); ++r)
        total += rowAt(r).values[size_t(i)].toDouble();
    return total;
}

void Dataset::checkActive() const {
    if (!active())
        raise(QStringLiteral("a consulta está fechada"));
}

void Dataset::setState(DatasetState s) {
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

// --- values ----------------------------------------------------------------------------------------------------

Dataset::Row& Dataset::decoded(Row& row) const {
    if (row.packed) {
        Statement::unpack(columns_, row.packed, row.values);
        row.values.resize(active_.size());
        row.packed = nullptr;
    }
    return row;
}

// During onCalcFields the row being calculated wins, so field reads and writes in the handler hit
// it; then the edit buffer, then the browsed row.
const Dataset::Row* Dataset::currentRow() const {
    if (calcTarget_)
        return calcTarget_;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return &editRow_;
    if (state_ == DatasetState::Browse && cur_ >= 0 && cur_ < int(rows_.size()))
        return &rowAt(cur_);
    return nullptr;
}

// Lookup fields are computed on every read rather than stored.
QVariant Dataset::currentValue(int index) const {
    const Row* r = currentRow();
    if (!r || index < 0 || index >= int(r->values.size()))
        return {};
    if (active_[size_t(index)]->kind_ == FieldKind::Lookup)
        return lookupValue(*r, active_[size_t(index)]);
    return r->values[index];
}

// In Edit the old value comes from the snapshot edit() took; a new row has none.
QVariant Dataset::currentOldValue(int index) const {
    if (state_ == DatasetState::Edit)
        return index >= 0 && index < int(oldRow_.values.size()) ? oldRow_.values[index] : QVariant();
    if (state_ == DatasetState::Insert)
        return {};
    return currentValue(index);
}

// Inside a calculation only calculated and lookup fields may be written, straight into the row.
void Dataset::setCurrentValue(Field* f, const QVariant& v) {
    if (calcTarget_) {
        if (f->kind_ == FieldKind::Data)
            raise(QStringLiteral("campo '%1' não pode ser alterado no cálculo").arg(f->name_));
        if (f->index_ >= 0)
            calcTarget_->values[f->index_] = v;
        return;
    }
    if (!editing())
        DbError::raise(ErrorKind::NotEditing,
                       QStringLiteral("%1: o registro não está em edição (campo %2).").arg(objectName(), f->label()));
    if (f->index_ < 0)
        raise(QStringLiteral("campo '%1' não está na consulta").arg(f->name_));
    // Coerced to the field's type; an equal value of the same type changes nothing, so modified_
    // stays and no signal goes out.
    const QVariant value = f->coerce(v);
    QVariant& slot = editRow_.values[f->index_];
    if (sameValue(slot, value) && slot.typeId() == value.typeId())
        return;
    slot = value;
    modified_ = true;
    if (hasCalc_ && f->kind_ == FieldKind::Data)
        calcRow(editRow_);
    // Signals the row's position as shown: insertPos_ while inserting, cur_ while editing.
    emit rowChanged(state_ == DatasetState::Insert ? insertPos_ : cur_);
    if (f->onChange)
        f->onChange(*f);
}

// Decoded first because the handler writes values by index; calcTarget_ is reset even when the
// handler throws.
void Dataset::calcRow(Row& row) {
    if (!hasCalc_)
        return;
    decoded(row);
    calcTarget_ = &row;
    Finally reset{[this] { calcTarget_ = nullptr; }};
    if (onCalcFields)
        onCalcFields(*this);
}

// Looked-up values are found when read, so they follow the list they come from even when it opens later.
QVariant Dataset::lookupValue(const Row& row, const Field* f) const {
    Dataset* lk = f->lookupDataSet;
    if (!lk || !lk->active())
        return {};
    // The lookup list is read to its end so every candidate row is in memory.
    if (!lk->complete_)
        lk->fetchAll();
    const QStringList keys = splitNames(f->keyFields);
    const QStringList lkeys = splitNames(f->lookupKeyFields);
    QVariantList wanted;
    // Key fields pair up by position with the lookup key fields; a null key gives no result.
    for (const QString& k : keys) {
        Field* kf = findField(k);
        const QVariant v =
            kf && kf->index_ >= 0 && kf->index_ < int(row.values.size()) ? row.values[kf->index_] : QVariant();
        if (v.isNull())
            return {};
        wanted << v;
    }
    Field* rf = lk->findField(f->lookupResultField);
    if (!rf || rf->index_ < 0)
        return {};
    for (Row& lrPacked : lk->rows_) {
        const Row& lr = lk->decoded(lrPacked);
        bool match = true;
        for (int i = 0; i < lkeys.size() && match; ++i) {
            Field* lf = lk->findField(lkeys[i]);
            // Compared as text, so 1 and "1" match; the first matching row wins.
            match = lf && lf->index_ >= 0 && lr.values[lf->index_].toString() == wanted.value(i).toString();
        }
        if (match)
            return lr.values[rf->index_];
    }
    return {};
}

// Rows are numbered as shown: while inserting, the edit row sits at insertPos_ and later rows move
// down one, so with insertPos_ 5 row 5 is the edit buffer and row 6 is rows_[5]. While editing,
// row cur_ shows the edit buffer.
QVariant Dataset::rowValue(int row, int fieldIndex) const {
    if (row < 0 || fieldIndex < 0)
        return {};
    if (editing() && row == (state_ == DatasetState::Insert ? insertPos_ : cur_))
        return fieldIndex < int(editRow_.values.size()) ? editRow_.values[fieldIndex] : QVariant();
    int r = row;
    if (state_ == DatasetState::Insert && row > insertPos_)
        r = row - 1;
    if (r >= int(rows_.size()))
        return {};
    const Row& data = rowAt(r);
    if (fieldIndex < int(active_.size()) && active_[size_t(fieldIndex)]->kind_ == FieldKind::Lookup)
        return lookupValue(data, active_[size_t(fieldIndex)]);
    return fieldIndex < int(data.values.size()) ? data.values[fieldIndex] : QVariant();
}

QString Dataset::rowDisplayText(int row, int fieldIndex) const {
    if (fieldIndex < 0 || fieldIndex >= int(active_.size()))
        return {};
    const Field* f = active_[fieldIndex];
    return formatValue(rowValue(row, fieldIndex), f->type_, f->displayFormat);
}

// --- navigation ---------------------------------------------------------------------------------------------

void Dataset::moveTo(int row, bool notify) {
    if (rows_.empty()) {
        cur_ = -1;
        bof_ = eof_ = true;
    } else {
        cur_ = std::clamp(row, 0, int(rows_.size()) - 1);
    }
    if (!notify)
        return;
    emit currentChanged(cur_);
    refreshDetails();
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::first() {
    checkActive();
    // Every move first settles the current edit and pending writers through checkBrowseMode.
    checkBrowseMode();
    bof_ = true;
    eof_ = rows_.empty();
    moveTo(0);
}

void Dataset::last() {
    checkActive();
    checkBrowseMode();
    // The last row is only known once everything is read.
    fetchAll();
    eof_ = true;
    bof_ = rows_.empty();
    moveTo(int(rows_.size()) - 1);
}

void Dataset::next() {
    checkActive();
    checkBrowseMode();
    // At the end of what is loaded, the next batch is read; if none comes, eof is set and the
    // position stays.
    if (cur_ + 1 >= int(rows_.size()) && !complete_)
        fetchMore();
    if (cur_ + 1 >= int(rows_.size())) {
        eof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    moveTo(cur_ + 1);
}

void Dataset::prior() {
    checkActive();
    checkBrowseMode();
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    eof_ = false;
    bof_ = false;
    moveTo(cur_ - 1);
}

void Dataset::setRecNo(int row) {
    checkActive();
    checkBrowseMode();
    // Batches are read until the row exists; moveTo clamps a row beyond the end.
    while (row >= int(rows_.size()) && !complete_)
        if (fetchMore() == 0 && !complete_)
            break;
    if (row == cur_)
        return;
    bof_ = eof_ = false;
    moveTo(row);
}

// Null matches only null. If either side is text, both compare as text, with case and prefix
// matching as the options ask. Numbers other than dates compare as doubles, so 1 and 1.0 match. A
// value missing from the list is null.
bool Dataset::locate(const QString& fieldNames, const QVariantList& values, LocateOptions opt) {
    checkActive();
    checkBrowseMode();
    const QStringList names = splitNames(fieldNames);
    std::vector<int> idx;
    // field() raises on an open dataset for a name its query lacks.
    for (const QString& n : names)
        idx.push_back(field(n)->index_);
    const auto matches = [&](const Row& r) {
        for (size_t i = 0; i < idx.size(); ++i) {
            const QVariant& have = r.values[idx[i]];
            const QVariant want = values.value(int(i));
            if (want.isNull() || have.isNull()) {
                if (want.isNull() != have.isNull())
                    return false;
                continue;
            }
            if (want.typeId() == QMetaType::QString || have.typeId() == QMetaType::QString) {
                const Qt::CaseSensitivity cs = opt.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString h = have.toString();
                const QString w = want.toString();
                if (opt.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (want.canConvert<double>() && have.canConvert<double>() && want.typeId() != QMetaType::QDate &&
                       have.typeId() != QMetaType::QDate) {
                if (want.toDouble() != have.toDouble())
                    return false;
            } else if (want != have) {
                return false;
            }
        }
        return true;
    };
    // What is not read yet is read, batch after batch, until the row turns up.
    for (int i = 0;; ++i) {
        // Ends when the index passes the loaded rows and nothing more can be read.
        if (i >= int(rows_.size()) && (complete_ || fetchMore() == 0))
            break;
        if (matches(rowAt(i))) {
            bof_ = eof_ = false;
            if (i != cur_)
                moveTo(i);
            return true;
        }
    }
    return false;
}

// The current row's id, or 0 with no row.
Dataset::Bookmark Dataset::bookmark() const { return cur_ >= 0 && cur_ < int(rows_.size()) ? rows_[cur_].id : 0; }

bool Dataset::bookmarkValid(Bookmark b) const {
    return std::any_of(rows_.begin(), rows_.end(), [b](const Row& r) { return r.id == b; });
}

void Dataset::gotoBookmark(Bookmark b) {
    checkActive();
    checkBrowseMode();
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].id == b) {
            bof_ = eof_ = false;
            moveTo(i);
            return;
        }
    raise(QStringLiteral("registro não encontrado"));
}

// --- editing ---------------------------------------------------------------------------------------------------

void Dataset::append() {
    checkActive();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    editRow_ = Row{};
    editRow_.values.assign(active_.size(), QVariant());
    editRow_.id = nextRowId_++;
    oldRow_ = Row{};
    insertPos_ = int(rows_.size());
    modified_ = false;
    state_ = DatasetState::Insert;
    // The key is drawn before any default; a cancelled row has used its number.
    if (!generator_.isEmpty()) {
        if (Field* key = findField(generatorField_); key && key->index_ >= 0) {
            // Kept prepared: a batch of appends draws a number each.
            Statement* gen = cachedStatement(
                QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator_).arg(increment_));
            QVariant numero;
            // Only the first value of the single row read is used.
            gen->fetchAll([&](std::vector<QVariant>&& r) { numero = r.at(0); });
            editRow_.values[key->index_] = key->coerce(numero);
        }
    }
    // Link fields take the master's current values only when the master is open with a row.
    if (Dataset* m = master_; m && m->active() && m->currentRow()) {
        for (const QString& link : linkFields()) {
            Field* mine = findField(link);
            Field* theirs = m->findField(link);
            if (mine && theirs && mine->index_ >= 0)
                editRow_.values[mine->index_] = theirs->value();
        }
    }
    if (hasCalc_)
        calcRow(editRow_);
    emit stateChanged();
    emit rowsReset();
    if (onNewRecord)
        onNewRecord(*this);
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::insert() {
    // New rows go where the list puts them when it is reopened; in memory, at the end.
    append();
}

// The current row is copied twice: editRow_ takes the changes and oldRow_ keeps what was read, for
// OLD_ parameters and the update checks.
void Dataset::edit() {
    checkActive();
    // Nothing to change on an empty list; a new row is append()'s business.
    if (editing() || rows_.empty() || cur_ < 0)
        return;
    if (beforeEdit)
        beforeEdit(*this);
    editRow_ = rowAt(cur_);
    oldRow_ = editRow_;
    modified_ = false;
    setState(DatasetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

// onPostError can turn a failure into an abort; an AbortError passes through untouched so the
// handler is not asked twice.
void Dataset::runPostStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const AbortError&) {
        throw;
    } catch (const std::exception& e) {
        if (onPostError && onPostError(*this, e) == PostErrorAction::Abort)
            throw AbortError();
        throw;
    }
}

// Writers are callbacks run before any post or move. An owner destroyed since registering reads as
// null and its writer is skipped and removed.
void Dataset::addPendingWriter(QObject* owner, std::function<void()> writer) {
    writers_.push_back({owner, std::move(writer)});
}

void Dataset::removePendingWriters(QObject* owner) {
    std::erase_if(writers_, [owner](const PendingWriter& w) { return !w.owner || w.owner == owner; });
}

// The list is copied before running, since a writer may add or remove writers. Each owner is
// checked again because an earlier writer may have destroyed it.
void Dataset::writePending() {
    // A writer that puts the row in edit comes back here through append or edit: once is enough.
    if (writingPending_)
        return;
    writingPending_ = true;
    Finally reset{[this] { writingPending_ = false; }};
    std::erase_if(writers_, [](const PendingWriter& w) { return !w.owner; });
    const std::vector<PendingWriter> writers = writers_;
    for (const PendingWriter& w : writers)
        if (w.owner)
            w.write();
}

void Dataset::post() {
    writePending();
    postRow(true);
}

// Details settle before this row. The checks run before rows_ changes, so a missing required value
// leaves the row in edit.
void Dataset::postRow(bool writeDetails) {
    if (!editing())
        return;
    settleDetails(writeDetails);
    runPostStep([this] {
        if (beforePost)
            beforePost(*this);
        for (Field* f : active_) {
            if (f->required && f->kind_ == FieldKind::Data && editRow_.values[f->index_].isNull())
                DbError::raise(ErrorKind::NotNull,
                               QStringLiteral("O campo '%1' precisa ser preenchido.").arg(f->label()));
        }
    });
    PendingUpdate u;
    u.rowId = editRow_.id;
    // Snapshots for the undo: what was typed, the row as read, where the insert sat and where the
    // cursor was.
    const Row edited = editRow_;
    const Row before = oldRow_;
    const int insertAt = insertPos_;
    const int previous = cur_;
    if (state_ == DatasetState::Insert) {
        u.kind = UpdateKind::Insert;
        u.newValues = editRow_.values;
        // A new row goes in at insertPos_ and becomes current; an edited row replaces the one at
        // cur_.
        rows_.insert(rows_.begin() + insertPos_, editRow_);
        cur_ = insertPos_;
        insertPos_ = -1;
    } else {
        u.kind = UpdateKind::Modify;
        u.oldValues = oldRow_.values;
        u.newValues = editRow_.values;
        rows_[cur_] = editRow_;
    }
    if (hasCalc_)
        calcRow(rows_[cur_]);
    const bool wasInsert = u.kind == UpdateKind::Insert;
    modified_ = false;
    eof_ = bof_ = false;
    // The dataset is in Browse before the write, so the undo must restore the editing state
    // itself.
    state_ = DatasetState::Browse;
    emit stateChanged();
    if (wasInsert)
        emit rowsReset();
    else
        emit rowChanged(cur_);
    // A read-only dataset keeps the change in memory only. Otherwise it is applied at once and a
    // refusal throws out of here after the undo, so afterPost runs only on success.
    if (!readOnly()) {
        const UpdateKind kind = u.kind;
        queueUpdate(std::move(u));
        // Refused: back to editing with what the user typed, so it can be corrected or cancelled.
        applyAfterChange(kind, [&] {
            dropPending(edited.id);
            if (wasInsert) {
                rows_.erase(rows_.begin() + cur_);
                insertPos_ = insertAt;
                cur_ = rows_.empty() ? -1 : std::clamp(previous, 0, int(rows_.size()) - 1);
                state_ = DatasetState::Insert;
            } else {
                rows_[cur_] = before;
                oldRow_ = before;
                state_ = DatasetState::Edit;
            }
            editRow_ = edited;
            // modified_ is set again so the next settle posts the row once more.
            modified_ = true;
            emit stateChanged();
            emit rowsReset();
        });
    }
    if (afterPost)
        afterPost(*this);
    // A new master row may have changed the key its details follow.
    refreshDetails();
}

// rows_ was never touched by editing, so dropping the edit buffer and leaving edit state is
// enough.
void Dataset::cancel() {
    if (!editing())
        return;
    // What a detail's grid still holds is dropped with the rest.
    settleDetails(false);
    if (beforeCancel)
        beforeCancel(*this);
    const bool wasInsert = state_ == DatasetState::Insert;
    insertPos_ = -1;
    modified_ = false;
    state_ = DatasetState::Browse;
    if (!rows_.empty())
        cur_ = std::clamp(cur_, 0, int(rows_.size()) - 1);
    emit stateChanged();
    if (wasInsert)
        emit rowsReset();
    else
        emit rowChanged(cur_);
    if (afterCancel)
        afterCancel(*this);
}

// Writers run first so what they hold counts toward modified_ before the row is settled.
void Dataset::checkBrowseMode() {
    writePending();
    settleRow(true);
}

// A changed row is posted; an unchanged one is cancelled, so a new row with nothing typed leaves
// no trace in the list.
void Dataset::settleRow(bool writeDetails) {
    if (!editing())
        return;
    if (modified_)
        postRow(writeDetails);
    else
        cancel();
}

void Dataset::deleteRecord() {
    checkActive();
    // A row being inserted was never in the list, so deleting it is just a cancel.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty() || cur_ < 0)
        raise(QStringLiteral("não há registro para excluir"));
    // An edit in progress is dropped so the delete removes the row as it was read.
    if (state_ == DatasetState::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const Row removed = rowAt(cur_);
    const int at = cur_;
    // The key is remembered so re-reading a released cursor does not bring the row back.
    if (keyColumn_ >= 0 && keyColumn_ < int(removed.values.size()))
        deletedKeys_.insert(removed.values[size_t(keyColumn_)].toString());
    PendingUpdate u{UpdateKind::Delete, removed.values, {}, removed.id};
    // The row leaves memory before the server write; on refusal the undo puts it back at the same
    // place and afterDelete does not run.
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size()))
        cur_ = int(rows_.size()) - 1;
    eof_ = bof_ = rows_.empty();
    emit rowsReset();
    if (!readOnly()) {
        queueUpdate(std::move(u));
        // Refused: the row is back where it was.
        applyAfterChange(UpdateKind::Delete, [&] {
            dropPending(removed.id);
            rows_.insert(rows_.begin() + at, removed);
            eof_ = bof_ = false;
            emit rowsReset();
            moveTo(at);
        });
    }
    if (afterDelete)
        afterDelete(*this);
    // Announces the new current row, which after deleting the last one is the one before it.
    moveTo(cur_);
}

// A Modify with a table and column list goes to applyModify; a kind without SQL is skipped
// silently.
void Dataset::applyOne(PendingUpdate& u) {
    if (u.kind == UpdateKind::Modify && !updTable_.isEmpty()) {
        applyModify(u);
        return;
    }
    const int k = int(u.kind);
    if (updateSql_[k].isEmpty())
        return;
    auto& st = updateStatements_[k];
    if (!st || !st->prepared()) {
        st = std::make_unique<Statement>(database(), transaction_);
        st->prepare(updateParsed_[k].positional);
        st->setParamNames(updateParsed_[k].occurrences);
    }
    st->setTransaction(transaction_);
    const QStringList& occ = updateParsed_[k].occurrences;
    // Plain names read the new values (old ones for a delete); OLD_ names read the old values (new
    // ones for an insert, which has none). Only data fields are bound; other names get null.
    for (int i = 0; i < occ.size(); ++i) {
        QString name = occ[i];
        const std::vector<QVariant>* source = u.kind == UpdateKind::Delete ? &u.oldValues : &u.newValues;
        if (name.startsWith(QLatin1String("OLD_"))) {
            name = name.mid(4);
            source = u.kind == UpdateKind::Insert ? &u.newValues : &u.oldValues;
        }
        Field* f = findField(name);
        QVariant v;
        if (f && f->kind_ == FieldKind::Data && f->index_ >= 0 && f->index_ < int(source->size()))
            v = (*source)[f->index_];
        st->setParam(i, v);
    }
    st->execute();
    // A key that matches nothing means the row went away or changed under us; saying "done" would lie.
    if (u.kind != UpdateKind::Insert && st->affectedRecords() == 0)
        DbError::raise(ErrorKind::RecordChanged, DbError::defaultMessage(ErrorKind::RecordChanged, {}), {}, 0, {},
                       updateSql_[k]);
}

// Only what this user changed is written, and only if those columns still hold what was read: another
// workstation's committed change is never put back silently, and changes to other columns go through. The row
// comes back as the server now holds it, so the next change is checked against the truth.
void Dataset::applyModify(PendingUpdate& u) {
    // Gives a column's data index, or -1 when it is not a data field of this query.
    const auto dataIndex = [this](const QString& column) {
        Field* f = findField(column);
        return f && f->kind_ == FieldKind::Data ? f->index_ : -1;
    };
    const int key = dataIndex(keyField_);
    if (key < 0 || key >= int(u.oldValues.size()))
        raise(QStringLiteral("a chave %1 não está na consulta").arg(keyField_));
    QStringList sets, checks, returned;
    QVariantList setValues, checkValues;
    std::vector<int> returnedIndex;
    // Every usable column is read back; only changed ones go into SET and into the checks.
    for (const QString& c : updColumns_) {
        const int i = dataIndex(c);
        if (i < 0 || i >= int(u.newValues.size()) || i >= int(u.oldValues.size()))
            continue;
        returned << c;
        returnedIndex.push_back(i);
        const QVariant& before = u.oldValues[size_t(i)];
        const QVariant& after = u.newValues[size_t(i)];
        if (sameValue(before, after))
            continue;
        sets << QStringLiteral("%1 = ?").arg(c);
        setValues << after;
        // A null read value is checked with IS NULL, since "= ?" with a null never matches.
        if (before.isNull()) {
            checks << QStringLiteral("%1 IS NULL").arg(c);
            continue;
        }
        switch (active_[size_t(i)]->type_) {
        case FieldType::Double:
            // Amounts are written at ten-thousandths; a difference below that is the same amount.
            checks << QStringLiteral("ABS(%1 - ?) < 0.00005").arg(c);
            break;
        case FieldType::Time:
        case FieldType::Timestamp:
            // Times are taken as unchanged within one millisecond.
            checks << QStringLiteral("ABS(DATEDIFF(MILLISECOND FROM %1 TO ?)) <= 1").arg(c);
            break;
        default:
            checks << QStringLiteral("%1 = ?").arg(c);
        }
        checkValues << before;
    }
    // With no column changed, nothing is written and the row is left as it is.
    if (sets.isEmpty())
        return;
    // The key comes from the values read, so an edited key still finds the row; its check leads
    // the WHERE clause.
    const QVariant keyValue = u.oldValues[size_t(key)];
    checks.prepend(QStringLiteral("%1 = ?").arg(keyField_));
    Statement* st =
        cachedStatement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                            .arg(updTable_, sets.join(QStringLiteral(", ")), checks.join(QStringLiteral(" AND ")),
                                 returned.join(QStringLiteral(", "))));
    // Parameters follow the text: SET values, then the key, then each check value in the order the
    // checks were built.
    int n = 0;
    for (const QVariant& v : setValues)
        st->setParam(n++, v);
    st->setParam(n++, keyValue);
    for (const QVariant& v : checkValues)
        st->setParam(n++, v);
    // RETURNING brings back the columns as the server stored them.
    const std::vector<QVariant> now = st->execute();
    if (st->affectedRecords() == 0) {
        // Gone, or changed under us: either way the user must see the row as it is before changing it again.
        const auto rows = selectSql(transaction_,
                                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(returned.join(QStringLiteral(", ")), updTable_, keyField_),
                                    {keyValue});
        // The fresh copy keeps the row's other values and overlays the columns just read;
        // showFresh puts it in the list after the undo.
        fresh_ = Fresh{u.rowId, rows.empty(), {}};
        if (rows.empty())
            DbError::raise(ErrorKind::RecordChanged,
                           QStringLiteral("O registro foi excluído em outra estação depois de lido aqui. Nada foi "
                                          "gravado."),
                           {}, 0, {}, st->sql());
        fresh_->values.assign(active_.size(), QVariant());
        if (const int at = rowIndexOf(u.rowId); at >= 0)
            fresh_->values = rowAt(at).values;
        for (size_t j = 0; j < returnedIndex.size(); ++j)
            fresh_->values[size_t(returnedIndex[j])] = rows[0][j];
        DbError::raise(ErrorKind::RecordChanged,
                       QStringLiteral("O registro foi alterado em outra estação depois de lido aqui. Ele foi lido de "
                                      "novo e mostra agora o que está gravado: refaça a alteração, se ainda for o "
                                      "caso."),
                       {}, 0, {}, st->sql());
    }
    // On success the row in memory takes the returned values, so the next change is checked
    // against them.
    if (const int at = rowIndexOf(u.rowId); at >= 0) {
        Row& r = rowAt(at);
        for (size_t j = 0; j < returnedIndex.size() && j < now.size(); ++j)
            r.values[size_t(returnedIndex[j])] = now[j];
        if (hasCalc_)
            calcRow(r);
        emit rowChanged(at);
    }
}

// One prepared statement per distinct SQL text: each set of changed columns gives its own text and
// statement. The cache is cleared when Modify SQL is set or the connection closes.
Statement* Dataset::cachedStatement(const QString& sql) {
    auto& st = modifyStatements_[sql];
    if (!st || !st->prepared()) {
        st = std::make_unique<Statement>(database(), transaction_);
        st->prepare(sql);
    }
    st->setTransaction(transaction_);
    return st.get();
}

// The current row is tried first, since it is the one usually asked for; otherwise the list is
// scanned.
int Dataset::rowIndexOf(quint64 rowId) const {
    if (cur_ >= 0 && cur_ < int(rows_.size()) && rows_[size_t(cur_)].id == rowId)
        return cur_;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].id == rowId)
            return i;
    return -1;
}

// After a refusal for a change made elsewhere the edit is dropped and the row shows what the server holds.
void Dataset::showFresh() {
    // fresh_ is taken and cleared, so it is applied once.
    if (!fresh_)
        return;
    const Fresh f = std::move(*fresh_);
    fresh_.reset();
    const int at = rowIndexOf(f.rowId);
    if (at < 0)
        return;
    // The undo left the row in edit; here the edit is dropped so the list shows what the server
    // holds.
    if (editing()) {
        insertPos_ = -1;
        modified_ = false;
        state_ = DatasetState::Browse;
        emit stateChanged();
    }
    if (f.deleted) {
        rows_.erase(rows_.begin() + at);
        eof_ = bof_ = rows_.empty();
        emit rowsReset();
        moveTo(std::min(cur_, int(rows_.size()) - 1));
        return;
    }
    Row& r = rowAt(at);
    r.values = f.values;
    if (hasCalc_)
        calcRow(r);
    emit rowChanged(at);
    if (at == cur_)
        refreshDetails();
}

// A row already waiting in the cache keeps one entry: an unapplied insert stays an insert with the new values,
// and deleting it leaves nothing to write.
void Dataset::queueUpdate(PendingUpdate u) {
    // Deleting a pending insert leaves nothing to write. Deleting a pending modify keeps the first
    // old values, so the delete matches the row as first read. Anything else keeps the first kind
    // and old values and takes the new values, so an insert followed by an edit stays one insert.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->rowId != u.rowId)
            continue;
        if (u.kind == UpdateKind::Delete) {
            if (it->kind == UpdateKind::Insert) {
                pending_.erase(it);
                return;
            }
            u.oldValues = it->oldValues;
            *it = std::move(u);
            return;
        }
        it->newValues = std::move(u.newValues);
        return;
    }
    pending_.push_back(std::move(u));
}

// An update is erased only after it succeeds, so a failure leaves it and all later ones cached.
void Dataset::applyUpdates() {
    if (pending_.empty())
        return;
    ensureInTransaction();
    // In cache order; what fails stays cached, with everything after it.
    while (!pending_.empty()) {
        applyOne(pending_.front());
        pending_.erase(pending_.begin());
    }
}

// Each failure runs the undo before onApplyError hears of it, and refused() may raise an abort in
// place of the original error.
void Dataset::applyAfterChange(UpdateKind kind, const std::function<void()>& undo) {
    try {
        applyUpdates();
    } catch (const AbortError&) {
        undo();
        throw;
    } catch (const ForeignKeyError& e) {
        undo();
        if (kind != UpdateKind::Delete) {
            refused(e, kind);
            throw;
        }
        // A delete refused by a reference: the row is in use, which is what the user needs to read.
        const ForeignKeyError inUse(ErrorKind::ForeignKey,
                                    QStringLiteral("O registro está em uso e não pode ser excluído."), e.serverText(),
                                    e.sqlCode(), e.codes(), e.statement());
        refused(inUse, kind);
        throw inUse;
    } catch (const RecordChangedError& e) {
        undo();
        showFresh();
        refused(e, kind);
        throw;
    } catch (const std::exception& e) {
        undo();
        // A fresh copy left by this failure is dropped so it is not shown after a later refusal.
        fresh_.reset();
        refused(e, kind);
        throw;
    }
}

void Dataset::refused(const std::exception& e, UpdateKind kind) {
    if (onApplyError && onApplyError(*this, e, kind) == PostErrorAction::Abort)
        throw AbortError();
}

void Dataset::dropPending(quint64 rowId) {
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [rowId](const PendingUpdate& p) { return p.rowId == rowId; }),
        pending_.end());
}

void Dataset::cancelUpdates() { pending_.clear(); }

// A cursor in the reader transaction is unaffected; a committed end keeps the cache.
void Dataset::transactionEnding(bool commit) {
    // A cursor in our transaction ends with it; the next batch reads the list again.
    if (cursorTr_ == transaction_)
        releaseCursor();
    // Rolled back work is gone from the server; keeping it cached would write it again on the next post.
    if (!commit)
        pending_.clear();
}

// Forgets the cursor and every prepared statement without calling closeCursor; they are rebuilt on
// next use.
void Dataset::connectionClosing() {
    cursorTimer_.stop();
    cursorTr_ = nullptr;
    seen_.reset();
    statement_.reset();
    modifyStatements_.clear();
    for (auto& s : updateStatements_)
        s.reset();
}

// --- master and detail ---------------------------------------------------------------------------------------

void Dataset::setMaster(Dataset* master, const QStringList& linkFields) {
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    master_ = master;
    linkFields_.clear();
    for (const QString& f : linkFields)
        linkFields_ << f.toUpper();
    if (master_)
        master_->details_.push_back(this);
}

// With writePending false, a detail's changed row is still posted, but its pending writers are not
// run.
void Dataset::settleDetails(bool writePending) {
    for (Dataset* d : details_) {
        if (writePending)
            d->checkBrowseMode();
        else
            d->settleRow(false);
    }
}

void Dataset::refreshDetails() {
    for (Dataset* d : details_)
        d->masterChanged();
}

// A detail takes its parameters from where its master stands (a new master row included), also when it is
// opened on its own.
void Dataset::takeMasterParams() {
    if (!master_ || !master_->active())
        return;
    syncParams();
    const bool masterHasRow = master_->currentRow() != nullptr;
    for (Param& p : params_) {
        Field* mf = master_->findField(p.name);
        if (mf && mf->index_ >= 0)
            p.value = masterHasRow ? mf->value() : QVariant();
    }
}

// The detail settles its own edit first, even when closed, and takes the new parameter values for
// a later open. Only a detail that is open or was closed by its master reopens.
void Dataset::masterChanged() {
    if (!master_)
        return;
    checkBrowseMode();
    takeMasterParams();
    if (!active() && !closedByMaster_)
        return;
    close();
    if (master_->active())
        open();
    else
        closedByMaster_ = true;
}

// Computed on each call when no list was given: the parameter names that are fields of the
// master's query, which append uses to fill the new row.
QStringList Dataset::linkFields() {
    if (!linkFields_.isEmpty() || !master_)
        return linkFields_;
    QStringList links;
    for (const QString& n : paramNames())
        if (Field* mf = master_->findField(n); mf && mf->index_ >= 0)
            links << n;
    return links;
}

} // namespace db
