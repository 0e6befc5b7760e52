#pragma once

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

// Runs the form's action whose shortcut is the key pressed. The form sees its keys first, so its menu
// shortcuts work wherever the focus is (and whether or not the window system made the window active).
inline bool dispararAtalho(QWidget* form, QKeyEvent* k) {
    const QKeySequence tecla(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
    for (QAction* a : form->actions())
        if (a->shortcut() == tecla) {
            if (a->isEnabled())
                a->trigger();
            return true;
        }
    return false;
}

} // namespace ui
