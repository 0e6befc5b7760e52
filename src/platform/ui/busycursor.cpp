/*
 * Hands the database layer a pair of hooks that set and restore the application's wait cursor.
 * Both hooks do nothing when the process runs without a QApplication.
 */
#include "platform/ui/busycursor.h"

#include "platform/db/queries.h"

#include <QApplication>
#include <QCursor>

namespace ui {

namespace {
// A plain QCoreApplication fails this cast.
bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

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
