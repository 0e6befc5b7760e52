#pragma once

#include "platform/db/dataset.h"

#include <QColor>
#include <QDate>

// Colours of installment and cheque rows in the movement windows.
namespace cores {

inline QColor verde() { return QColor(0x00, 0x80, 0x00); }
inline QColor vermelho() { return QColor(0xD0, 0x00, 0x00); }

inline QVariant valorLinha(db::Dataset* d, int row, const char* campo) {
    db::Field* f = d->findField(QString::fromLatin1(campo));
    return f && f->index() >= 0 ? d->rowValue(row, f->index()) : QVariant();
}

// Settled installments green; open ones past due red.
inline QColor corParcela(db::Dataset* d, int row) {
    const QString pago = valorLinha(d, row, "PAGO").toString().trimmed();
    if (pago == QLatin1String("S"))
        return verde();
    const QDate venc = valorLinha(d, row, "VENCIMENTO").toDate();
    if (pago == QLatin1String("N") && venc.isValid() && QDate::currentDate() > venc)
        return vermelho();
    return {};
}

// Cheques handed over: deposited green, otherwise returned red.
inline QColor corChequeEntregue(db::Dataset* d, int row) {
    if (!valorLinha(d, row, "DATADEPOSITO").isNull())
        return verde();
    if (!valorLinha(d, row, "ALINEA").toString().trimmed().isEmpty())
        return vermelho();
    return {};
}

// Cheques of a payment: returned red whatever the rest, deposited green, not deposited and past due red.
inline QColor corChequeRecebido(db::Dataset* d, int row) {
    if (!valorLinha(d, row, "ALINEA").toString().trimmed().isEmpty())
        return vermelho();
    if (!valorLinha(d, row, "DATADEPOSITO").isNull())
        return verde();
    const QDate venc = valorLinha(d, row, "VENCIMENTO").toDate();
    if (venc.isValid() && QDate::currentDate() > venc)
        return vermelho();
    return {};
}

} // namespace cores
