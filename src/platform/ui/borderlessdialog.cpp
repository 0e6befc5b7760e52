/*
 * Paints a frameless dialog's own background and border, lets a left-button drag move it, and
 * centres it over its parent's window or the primary screen each time it is shown.
 */
#include "platform/ui/borderlessdialog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace ui {

BorderlessDialog::BorderlessDialog(QWidget* parent, QColor background)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), background_(background) {}

void BorderlessDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(QPen(QColor(0x50, 0x68, 0x88), 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void BorderlessDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        // Stores the grab offset from the frame's corner, so the dialog moves without jumping
        // under the pointer.
        dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(e);
}

void BorderlessDialog::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - dragFrom_);
    else
        dragging_ = false;
    QDialog::mouseMoveEvent(e);
}

void BorderlessDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area =
        over ? over->frameGeometry()
             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    // With neither a parent nor a screen the area is invalid, so the dialog keeps its position.
    if (area.isValid())
        move(area.center() - rect().center());
}

} // namespace ui
