#include "platform/ui/application.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    // A dialog's own loop would keep the program waiting for a person: hiding a modal dialog ends its loop, and
    // its caller finds the request (start-up checks it after every dialog).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->hide();
    // QCoreApplication::quit() before exec() is lost; a queued one ends the loop as soon as it starts.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool terminateRequested() { return terminating(); }

void clearTerminateRequest() { terminating() = false; }

bool instalarTraducoes(QCoreApplication* app) {
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool alguma = false;
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* t = new QTranslator(app);
        if (t->load(QString::fromLatin1(nome), pasta)) {
            app->installTranslator(t);
            alguma = true;
        } else {
            delete t;
        }
    }
    return alguma;
}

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
