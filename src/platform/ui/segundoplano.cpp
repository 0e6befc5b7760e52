/*
 * Runs work on a worker thread while the calling thread keeps its event loop going, and posts
 * callbacks to an object's thread only while that object still exists.
 */
#include "platform/ui/segundoplano.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <thread>

namespace ui {

void esperarEmSegundoPlano(const std::function<void()>& trabalho) {
    QEventLoop laco;
    std::exception_ptr erro;
    std::thread t([&] {
        try {
            trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        // Queued, so quit runs on the waiting thread; if the work ends before exec starts, exec
        // still picks the call up and returns.
        QMetaObject::invokeMethod(&laco, "quit", Qt::QueuedConnection);
    });
    laco.exec();
    t.join();
    if (erro)
        std::rethrow_exception(erro);
}

void naTela(QObject* alvo, std::function<void()> f) {
    QPointer<QObject> p(alvo);
    QMetaObject::invokeMethod(
        alvo,
        [p, f = std::move(f)] {
            if (p)
                f();
        },
        Qt::QueuedConnection);
}

} // namespace ui
