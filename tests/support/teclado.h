#pragma once

// Keys as a person presses them, for the screen tests.

#include "platform/ui/modal.h"

#include <QDialog>
#include <QTest>

namespace testing_support {

// The control a person's keys reach in a window.
inline QWidget* foco(QWidget* janela) { return janela->focusWidget() ? janela->focusWidget() : janela; }
inline QWidget* foco(ui::ModalRequest& r) { return foco(r.dialog); }

inline void tecla(QWidget* janela, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(foco(janela), Qt::Key(k), m);
}
inline void tecla(ui::ModalRequest& r, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { tecla(r.dialog, k, m); }
inline void digitar(ui::ModalRequest& r, const QString& texto) { QTest::keyClicks(foco(r), texto); }

// Types text, accented letters included, as key presses straight on the widget.
inline void escrever(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        const Qt::Key k = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, k, QString(c), Qt::NoModifier);
    }
}

} // namespace testing_support
