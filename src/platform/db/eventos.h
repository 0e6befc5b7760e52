#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <vector>

namespace Firebird {
class IEvents;
}

namespace db {

class Database;

// Waits for named events that the database posts (POST_EVENT) when a transaction commits, on the connection
// of a Database. Firebird calls back on a thread of its client library; the counts reach the object's thread
// through its event queue and come out as posted(). It follows the connection: once started, it is queued
// whenever the connection opens and cancelled before it closes.
class EventListener : public QObject {
    Q_OBJECT
public:
    // Names of at most 255 bytes (UTF-8).
    EventListener(Database* db, const QStringList& names, QObject* parent = nullptr);
    ~EventListener() override;

    const QStringList& names() const { return names_; }
    // Starts listening now when connected, otherwise as soon as the connection opens. Only posts committed
    // from then on are reported.
    void start();
    void stop();
    // A request is waiting on the server.
    bool listening() const { return events_ != nullptr; }
    // The counts so far are known: every post from now on is reported.
    bool ready() const { return listening() && !baseline_; }

signals:
    // How many times each name was posted since the previous delivery; names not posted are left out.
    void posted(const QHash<QString, int>& counts);

private:
    friend class Database;
    class Callback;

    void queue();
    void cancel();
    void delivered(quint64 request, const QByteArray& result);
    void connectionOpened();
    void connectionClosing();

    Database* db_;
    QStringList names_;
    std::vector<QByteArray> encoded_;
    // Counts of the last delivery: the server answers the next request once one of them is exceeded.
    std::vector<quint32> counts_;
    bool wanted_ = false;
    // The first answer to a request only tells the counts so far.
    bool baseline_ = true;
    Firebird::IEvents* events_ = nullptr;
    Callback* callback_ = nullptr;
    quint64 request_ = 0;
};

} // namespace db
