/*
 * Item delegate that, on the view's current row only, draws the cell's text narrowed to leave room
 * for a raised "..." push button at the cell's right edge. A left-button release inside that
 * button emits clicado with the row. Every other row paints as the base delegate does. Painting
 * and hit testing both use botao, so the drawn button and the clickable area always match.
 */
#include "dialogs/botaoreticencias.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

BotaoReticencias::BotaoReticencias(QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent ? parent : view), view_(view) {}

QRect BotaoReticencias::botao(const QRect& celula) const {
    // The button is 18 px wide or half the cell, whichever is less, so a 30 px cell gets 15 px. It
    // loses one pixel at the top and one at the bottom.
    const int w = std::min(18, celula.width() / 2);
    return QRect(celula.right() - w, celula.top() + 1, w, celula.height() - 2);
}

bool BotaoReticencias::naLinhaAtual(const QModelIndex& index) const {
    return view_ && view_->currentIndex().isValid() && view_->currentIndex().row() == index.row();
}

void BotaoReticencias::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!naLinhaAtual(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect b = botao(option.rect);
    QStyleOptionViewItem texto(option);
    // The text stops two pixels left of the button so it never runs under it.
    texto.rect.setRight(b.left() - 2);
    QStyledItemDelegate::paint(painter, texto, index);
    // The part of the cell under the button keeps the row's background.
    QStyleOptionViewItem fundo(option);
    initStyleOption(&fundo, index);
    fundo.text.clear();
    // This spans from two pixels left of the button to the cell's right edge, filling the gap that
    // the narrowed text leaves.
    fundo.rect = QRect(b.left() - 2, option.rect.top(), option.rect.right() - b.left() + 3, option.rect.height());
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &fundo, painter, view_);

    QStyleOptionButton btn;
    btn.rect = b;
    btn.text = QStringLiteral("...");
    btn.state = QStyle::State_Enabled | QStyle::State_Raised;
    btn.fontMetrics = option.fontMetrics;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &btn, painter, view_);
}

bool BotaoReticencias::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease && naLinhaAtual(index)) {
        auto* m = static_cast<QMouseEvent*>(event);
        // Returning true marks the click as handled. Other events, and clicks outside the button,
        // fall through to the base delegate.
        if (m->button() == Qt::LeftButton && botao(option.rect).contains(m->position().toPoint())) {
            emit clicado(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
