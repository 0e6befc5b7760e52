#pragma once

#include <QLineEdit>

// A text box of a cheque field: limited to the column's size, wide enough for what it holds (up to 16 chars).
inline QLineEdit* campoDeCheque(const char* nome, int largura, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(nome));
    e->setMaxLength(largura);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(qMin(largura, 16) + 1, QLatin1Char('0'))) + 14);
    return e;
}
