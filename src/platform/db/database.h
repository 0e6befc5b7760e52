#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace db {

class Dataset;
class EventListener;
class Transaction;

// The single connection to the shared database. A local path attaches with the embedded engine,
// "host:path" through a server.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    QString databaseName;
    // "user_name=..." and "password=..." lines, as the connection set-up writes them.
    QStringList params;
    Transaction* defaultTransaction = nullptr;

    void open();
    void close();
    bool connected() const { return attachment_ != nullptr; }
    // Connects on demand with the name and parameters in force.
    Firebird::IAttachment* attachment();

    QString param(const QString& key) const;

    // Creates an empty database file (UTF8, dialect 3) and leaves it detached.
    static void create(const QString& path, const QString& user = QStringLiteral("SYSDBA"),
                       const QString& password = QStringLiteral("masterkey"), int pageSize = 16384);

signals:
    // The connection was just made (also when a dataset connects on demand).
    void opened();

private:
    friend class Transaction;
    friend class EventListener;
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);
    void registerListener(EventListener* l);
    void unregisterListener(EventListener* l);

    Firebird::IAttachment* attachment_ = nullptr;
    std::vector<Transaction*> transactions_;
    std::vector<EventListener*> listeners_;
};

// A read-committed, record-version, no-wait transaction. "Retaining" is kept on the client: the datasets hold
// their rows in memory, so commit/rollback retaining end the server transaction for real and a new one starts
// only when next needed. A transaction that has applied nothing is ended as soon as its reads are done, so an
// idle workstation never holds back garbage collection.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database* db, const QString& name = {},
                         const QStringList& params = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                                      QStringLiteral("nowait")},
                         QObject* parent = nullptr);
    ~Transaction() override;

    Database* database() const { return db_; }
    const QStringList& params() const { return params_; }

    bool inTransaction() const { return handle_ != nullptr; }
    void startTransaction();
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // Starts the server transaction when needed.
    Firebird::ITransaction* handle();
    // Something was written: the transaction must stay until the screen commits or rolls back.
    void markDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    // Ends the server transaction when it holds no work of ours (invisible under read committed).
    void releaseIfIdle();

private:
    friend class Dataset;
    friend class Database;
    void registerDataset(Dataset* d);
    void unregisterDataset(Dataset* d);
    void finish(bool commit);
    void detach(); // connection is gone

    Database* db_;
    QStringList params_;
    Firebird::ITransaction* handle_ = nullptr;
    bool dirty_ = false;
    std::vector<Dataset*> datasets_;
};

} // namespace db
