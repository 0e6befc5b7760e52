#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// A small "..." button at the right of the current row's cell in one grid column; clicking it asks for the
// row's details.
class BotaoReticencias : public QStyledItemDelegate {
    Q_OBJECT
public:
    BotaoReticencias(QAbstractItemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void clicado(int row);

private:
    QRect botao(const QRect& celula) const;
    bool naLinhaAtual(const QModelIndex& index) const;
    QAbstractItemView* view_;
};
