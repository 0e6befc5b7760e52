#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

KeyPreview::KeyPreview(QWidget* form, Handler handler) : QObject(form), form_(form), handler_(std::move(handler)) {
    watch(form);
}

void KeyPreview::watch(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>())
        c->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    // Controls a form adds later, or moves in, are watched as they arrive.
    if (event->type() == QEvent::ChildAdded) {
        QObject* filho = static_cast<QChildEvent*>(event)->child();
        if (filho->isWidgetType())
            watch(static_cast<QWidget*>(filho));
        return false;
    }
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != form_)
        return false;
    // Seen once, at the control that has the focus, before that control; not again on the way up to the form.
    QWidget* focus = form_->focusWidget();
    if (w != (focus ? focus : form_))
        return false;
    return handler_(w, static_cast<QKeyEvent*>(event));
}

void focusNext(QWidget* from) {
    QWidget* w = from;
    while ((w = w->nextInFocusChain()) && w != from) {
        if (w->window() == from->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(from->window()) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool within(const QObject* o, const QWidget* w) {
    for (; o; o = o->parent())
        if (o == w)
            return true;
    return false;
}

} // namespace ui
