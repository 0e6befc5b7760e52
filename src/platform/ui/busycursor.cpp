#include "platform/ui/busycursor.h"

#include "platform/db/queries.h"

#include <QApplication>
#include <QCursor>

namespace ui {

namespace {
bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

BusyCursorGuard::BusyCursorGuard() {
    if (haveGui())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursorGuard::~BusyCursorGuard() {
    if (haveGui())
        QApplication::restoreOverrideCursor();
}

void installBusyHooks() {
    db::setBusyHooks({[] {
                          if (haveGui())
                              QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
                      },
                      [] {
                          if (haveGui())
                              QApplication::restoreOverrideCursor();
                      }});
}

} // namespace ui
