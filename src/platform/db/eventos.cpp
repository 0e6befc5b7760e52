#include "platform/db/eventos.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/fbclient.h"

#include <QDebug>
#include <QMetaObject>

#include <atomic>
#include <mutex>

using namespace Firebird;

namespace db {

namespace {
constexpr unsigned char EpbVersion1 = 1;
}

// One per request. Firebird keeps its own reference and may call it on its thread at any time until the
// request fires or is cancelled (a cancel of a request that never fired calls it with no data, on the
// cancelling thread). The listener is reached only under the lock, and is cut off before it goes away.
class EventListener::Callback final : public IEventCallbackImpl<Callback, CheckStatusWrapper> {
public:
    Callback(EventListener* target, quint64 request) : target_(target), request_(request) {}

    void addRef() override { ++refs_; }
    int release() override {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const unsigned char* events) override {
        if (length == 0 || !events)
            return;
        const QByteArray result(reinterpret_cast<const char*>(events), int(length));
        std::lock_guard<std::mutex> lock(mutex_);
        if (!target_)
            return;
        EventListener* target = target_;
        const quint64 request = request_;
        // Queued to the listener's thread; dropped by Qt if the listener is destroyed before it runs.
        QMetaObject::invokeMethod(
            target, [target, request, result] { target->delivered(request, result); }, Qt::QueuedConnection);
    }

    void detach() {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = nullptr;
    }

private:
    std::atomic<int> refs_{1};
    std::mutex mutex_;
    EventListener* target_;
    const quint64 request_;
};

EventListener::EventListener(Database* db, const QStringList& names, QObject* parent)
    : QObject(parent), db_(db), names_(names) {
    for (const QString& n : names_) {
        QByteArray b = n.toUtf8();
        if (b.isEmpty() || b.size() > 255)
            DbError::raise(ErrorKind::Generic, QStringLiteral("Nome de evento inválido: \"%1\".").arg(n));
        encoded_.push_back(std::move(b));
    }
    counts_.assign(names_.size(), 0);
    if (db_)
        db_->registerListener(this);
}

EventListener::~EventListener() {
    cancel();
    if (db_)
        db_->unregisterListener(this);
}

void EventListener::start() {
    if (wanted_)
        return;
    wanted_ = true;
    baseline_ = true;
    std::fill(counts_.begin(), counts_.end(), 0);
    if (db_ && db_->connected())
        queue();
}

void EventListener::stop() {
    wanted_ = false;
    cancel();
}

void EventListener::queue() {
    if (!wanted_ || !db_ || !db_->connected() || events_)
        return;
    QByteArray epb;
    epb.append(char(EpbVersion1));
    for (size_t i = 0; i < encoded_.size(); ++i) {
        epb.append(char(encoded_[i].size()));
        epb.append(encoded_[i]);
        const quint32 c = counts_[i];
        for (int shift = 0; shift < 32; shift += 8)
            epb.append(char((c >> shift) & 0xFF));
    }
    auto* callback = new Callback(this, ++request_);
    fb::Status st;
    IEvents* events = db_->attachment()->queEvents(&st, callback, unsigned(epb.size()),
                                                   reinterpret_cast<const unsigned char*>(epb.constData()));
    if (st.failed()) {
        callback->detach();
        callback->release();
        st.raise();
    }
    events_ = events;
    callback_ = callback;
}

void EventListener::cancel() {
    // Whatever is still on its way belongs to a request that no longer counts.
    ++request_;
    if (callback_)
        callback_->detach();
    if (events_) {
        fb::Status st;
        events_->cancel(&st);
        if (st.failed())
            events_->release();
        events_ = nullptr;
    }
    if (callback_) {
        callback_->release();
        callback_ = nullptr;
    }
}

void EventListener::delivered(quint64 request, const QByteArray& result) {
    if (request != request_ || !events_)
        return;
    // The request has fired: Firebird leaves its interface to us to release, and a new one must be queued.
    callback_->detach();
    callback_->release();
    callback_ = nullptr;
    events_->release();
    events_ = nullptr;

    QHash<QString, int> changes;
    const auto* p = reinterpret_cast<const unsigned char*>(result.constData());
    const auto* end = p + result.size();
    if (p < end && *p == EpbVersion1)
        ++p;
    while (p < end) {
        const int len = *p++;
        if (end - p < len + 4)
            break;
        const QByteArray name(reinterpret_cast<const char*>(p), len);
        p += len;
        const quint32 count = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
        p += 4;
        for (size_t i = 0; i < encoded_.size(); ++i) {
            if (encoded_[i] != name)
                continue;
            if (count > counts_[i] && !baseline_)
                changes.insert(names_[int(i)], int(count - counts_[i]));
            counts_[i] = count;
            break;
        }
    }
    baseline_ = false;

    try {
        queue();
    } catch (const std::exception& e) {
        // The connection is gone or broken: nothing more will come until it opens again.
        qWarning() << "eventos:" << e.what();
    }
    if (!changes.isEmpty())
        emit posted(changes);
}

void EventListener::connectionOpened() {
    if (!wanted_)
        return;
    // A new connection starts from its own counts.
    baseline_ = true;
    std::fill(counts_.begin(), counts_.end(), 0);
    try {
        queue();
    } catch (const std::exception& e) {
        qWarning() << "eventos:" << e.what();
    }
}

void EventListener::connectionClosing() { cancel(); }

} // namespace db
