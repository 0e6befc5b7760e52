#include "platform/ui/application.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <QTimer>
#include <QWidget>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return runGuarded([&] { return QApplication::notify(receiver, event); });
}

bool runGuarded(const std::function<bool()>& step) {
    QString text;
    try {
        return step();
    } catch (const db::AbortError&) {
        return false;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Erro desconhecido");
    }
    try {
        Erro(text);
    } catch (...) {
        // Nothing sensible is left to show when the error box itself fails.
    }
    return false;
}

namespace {
bool& terminating() {
    static bool t = false;
    return t;
}
} // namespace

void requestTerminate() {
    terminating() = true;
    // QCoreApplication::quit() before exec() is lost; a queued one ends the loop as soon as it starts.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool terminateRequested() { return terminating(); }

void clearTerminateRequest() { terminating() = false; }

void bringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
