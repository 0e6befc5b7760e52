/*
 * Wraps a Firebird connection and its transactions. Database attaches lazily from databaseName and
 * the user_name and password entries of params, and keeps raw lists of the transactions and event
 * listeners that register with it, so that closing can stop listeners, roll back transactions and
 * clear their back-pointers. Transaction builds its parameter block from a list of option words,
 * starts a server transaction on first use of handle(), and on commit or rollback first tells each
 * registered dataset before ending the server transaction. Back-pointers are cleared in both
 * directions on destruction, so either side may be destroyed first.
 */
#include "platform/db/database.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/eventos.h"
#include "platform/db/fbclient.h"

#include <QFileInfo>

#include <algorithm>

using namespace Firebird;
using db::fb::Ref;

namespace db {

namespace {

// User and password go into the block only when given; the character set is always UTF8 and the
// SQL dialect 3.
Ref<IXpbBuilder> makeDpb(const QString& user, const QString& password) {
    fb::Status st;
    Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    st.check();
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    st.check();
    // take() hands the builder's reference to the returned Ref, so the local one does not release
    // it.
    return Ref<IXpbBuilder>(dpb.take());
}

// Turns an attach failure into a message that names the database.
[[noreturn]] void raiseAttach(fb::Status& st, const QString& path) {
    try {
        st.raise();
    } catch (const DbError& e) {
        QString msg;
        switch (e.kind()) {
        // Missing file, lost connection and generic failures all come out as DatabaseUnavailable,
        // with a message naming the path.
        case ErrorKind::DatabaseUnavailable:
        case ErrorKind::ConnectionLost:
        case ErrorKind::Generic:
            msg = QStringLiteral("Não foi possível abrir o banco de dados \"%1\": o arquivo não existe ou o "
                                 "servidor não pode ser acessado.")
                      .arg(path);
            DbError::raise(ErrorKind::DatabaseUnavailable, msg, e.serverText(), e.sqlCode(), e.codes());
        // Login and in-use failures keep their kind and only get a new message naming the path;
        // any other kind is rethrown unchanged.
        case ErrorKind::LoginFailed:
            msg = QStringLiteral("Não foi possível conectar com o banco de dados \"%1\": usuário ou senha "
                                 "inválidos.")
                      .arg(path);
            break;
        case ErrorKind::DatabaseInUse:
            msg = QStringLiteral("O banco de dados \"%1\" está aberto em outro programa ou no servidor.").arg(path);
            break;
        default:
            throw;
        }
        DbError::raise(e.kind(), msg, e.serverText(), e.sqlCode(), e.codes());
    }
}

} // namespace

Database::Database(QObject* parent) : QObject(parent) {}

Database::~Database() {
    // Closing first rolls back the transactions and stops the listeners while the connection still
    // exists.
    close();
    // Transactions and listeners that outlive this object find a null database instead of a
    // dangling one.
    for (Transaction* t : transactions_)
        t->db_ = nullptr;
    for (EventListener* l : listeners_)
        l->db_ = nullptr;
}

QString Database::param(const QString& key) const {
    // Looks for a KEY=value line with the key in any case: for the key user_name, a line
    // USER_NAME=x gives x; the first matching line wins and no match gives an empty string.
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

void Database::open() {
    // Opening an open database does nothing.
    if (attachment_)
        return;
    if (databaseName.isEmpty())
        DbError::raise(ErrorKind::DatabaseUnavailable,
                       QStringLiteral("O caminho do banco de dados não foi informado."));
    Ref<IXpbBuilder> dpb = makeDpb(param(QStringLiteral("user_name")), param(QStringLiteral("password")));
    fb::Status st;
    const unsigned len = dpb->getBufferLength(&st);
    const unsigned char* buf = dpb->getBuffer(&st);
    Ref<IProvider> prov(fb::master()->getDispatcher());
    IAttachment* att = prov->attachDatabase(&st, databaseName.toUtf8().constData(), len, buf);
    if (st.failed())
        raiseAttach(st, databaseName);
    attachment_ = att;
    // The listeners are walked over a copy, so a callback may register or unregister listeners
    // without breaking the loop.
    for (EventListener* l : std::vector<EventListener*>(listeners_))
        l->connectionOpened();
    emit opened();
}

IAttachment* Database::attachment() {
    // Any use of the connection opens it on demand, so callers need not call open first.
    if (!attachment_)
        open();
    return attachment_;
}

void Database::close() {
    if (!attachment_)
        return;
    // Requests for events go first: nothing may call back once the connection is gone.
    for (EventListener* l : listeners_)
        l->connectionClosing();
    // Pending work is rolled back, as the server would at a disconnection.
    for (Transaction* t : transactions_)
        t->detach();
    fb::Status st;
    attachment_->detach(&st);
    // When detach fails the reference is released anyway, and the pointer is cleared below, so the
    // object is always closed afterwards.
    if (st.failed())
        attachment_->release();
    attachment_ = nullptr;
}

// Independent of this object's connection: it uses only the given path and credentials, and the
// new database is detached at once, not kept open.
void Database::create(const QString& path, const QString& user, const QString& password, int pageSize) {
    Ref<IXpbBuilder> dpb = makeDpb(user, password);
    fb::Status st;
    dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    st.check();
    const unsigned len = dpb->getBufferLength(&st);
    const unsigned char* buf = dpb->getBuffer(&st);
    Ref<IProvider> prov(fb::master()->getDispatcher());
    IAttachment* att = prov->createDatabase(&st, path.toUtf8().constData(), len, buf);
    if (st.failed()) {
        try {
            st.raise();
        } catch (const DbError& e) {
            DbError::raise(ErrorKind::DatabaseUnavailable,
                           QStringLiteral("Não foi possível criar o banco de dados \"%1\".").arg(path), e.serverText(),
                           e.sqlCode(), e.codes());
        }
    }
    att->detach(&st);
    st.check();
}

void Database::registerTransaction(Transaction* t) { transactions_.push_back(t); }

void Database::registerListener(EventListener* l) { listeners_.push_back(l); }

void Database::unregisterListener(EventListener* l) {
    // Removes every occurrence of the pointer, so double registration leaves nothing behind.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void Database::unregisterTransaction(Transaction* t) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

// ---------------------------------------------------------------------------------------------------------

Transaction::Transaction(Database* db, const QString& name, const QStringList& params, QObject* parent)
    : QObject(parent ? parent : db), db_(db), params_(params) {
    // Without a parent of its own the transaction belongs to the database and is destroyed with
    // it.
    setObjectName(name);
    db_->registerTransaction(this);
}

Transaction::~Transaction() {
    if (handle_) {
        fb::Status st;
        // Work still pending at destruction is rolled back, never committed.
        handle_->rollback(&st);
        if (st.failed())
            handle_->release();
        handle_ = nullptr;
    }
    for (Dataset* d : datasets_)
        d->transaction_ = nullptr;
    if (db_)
        db_->unregisterTransaction(this);
}

void Transaction::registerDataset(Dataset* d) { datasets_.push_back(d); }

void Transaction::unregisterDataset(Dataset* d) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), d), datasets_.end());
}

// The server transaction starts on first use, not when the object is built.
ITransaction* Transaction::handle() {
    if (!handle_)
        startTransaction();
    return handle_;
}

void Transaction::startTransaction() {
    if (handle_)
        return;
    if (!db_)
        DbError::raise(ErrorKind::ConnectionLost, DbError::defaultMessage(ErrorKind::ConnectionLost, {}));
    IAttachment* att = db_->attachment();
    fb::Status st;
    Ref<IXpbBuilder> tpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
    st.check();
    bool readOnly = false;
    for (const QString& p : params_) {
        // Option words are trimmed and matched ignoring case; unknown words are skipped. read
        // makes the transaction read-only, otherwise it is read-write; for example read_committed,
        // rec_version, nowait and read give a read-only, read-committed, no-wait transaction.
        const QString k = p.trimmed().toLower();
        if (k == QLatin1String("read_committed"))
            tpb->insertTag(&st, isc_tpb_read_committed);
        else if (k == QLatin1String("rec_version"))
            tpb->insertTag(&st, isc_tpb_rec_version);
        else if (k == QLatin1String("no_rec_version"))
            tpb->insertTag(&st, isc_tpb_no_rec_version);
        else if (k == QLatin1String("nowait"))
            tpb->insertTag(&st, isc_tpb_nowait);
        else if (k == QLatin1String("wait"))
            tpb->insertTag(&st, isc_tpb_wait);
        else if (k == QLatin1String("concurrency"))
            tpb->insertTag(&st, isc_tpb_concurrency);
        else if (k == QLatin1String("read"))
            readOnly = true;
    }
    tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
    st.check();
    const unsigned len = tpb->getBufferLength(&st);
    const unsigned char* buf = tpb->getBuffer(&st);
    ITransaction* t = att->startTransaction(&st, len, buf);
    st.check();
    handle_ = t;
    dirty_ = false;
}

void Transaction::finish(bool commit) {
    // Datasets are told before the server transaction ends, even when none was started, so they
    // can finish their own work first.
    for (Dataset* d : datasets_)
        d->transactionEnding(commit);
    // With no server transaction there is nothing to end; only the pending-changes flag is
    // cleared.
    if (!handle_) {
        dirty_ = false;
        return;
    }
    fb::Status st;
    if (commit)
        handle_->commit(&st);
    else
        handle_->rollback(&st);
    if (st.failed()) {
        // A commit that fails keeps the transaction alive so the screen can roll back; a lost connection
        // leaves nothing to keep.
        try {
            st.raise();
        } catch (const ConnectionLostError&) {
            handle_->release();
            handle_ = nullptr;
            dirty_ = false;
            throw;
        }
    }
    handle_ = nullptr;
    dirty_ = false;
}

void Transaction::commit() { finish(true); }
void Transaction::rollback() { finish(false); }
// Lists keep their rows because datasets hold them in memory; no server transaction outlives the call.
void Transaction::commitRetaining() { finish(true); }
void Transaction::rollbackRetaining() { finish(false); }

// Ends a server transaction that holds no changes, committing it so the server can free it; one
// with pending changes is left alone.
void Transaction::releaseIfIdle() {
    if (handle_ && !dirty_) {
        fb::Status st;
        handle_->commit(&st);
        if (st.failed()) {
            handle_->release();
        }
        handle_ = nullptr;
    }
}

// Called when the connection closes: pending work is rolled back and each dataset is told, without
// the commit and rollback notices that finish sends.
void Transaction::detach() {
    if (handle_) {
        fb::Status st;
        handle_->rollback(&st);
        if (st.failed())
            handle_->release();
        handle_ = nullptr;
    }
    dirty_ = false;
    for (Dataset* d : datasets_)
        d->connectionClosing();
}

} // namespace db
