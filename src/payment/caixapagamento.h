#pragma once

#include <QDate>
#include <QTime>
#include <QVariant>

namespace db {
class Transaction;
}

// The cash rows a payment produced, so that deleting the payment takes them along.
namespace caixapagamento {

struct Pagamento {
    int codigo = 0;
    double valor = 0;
    QString tipo; // "D" cash, "C" cheque
    QDate data;
    QTime hora;
};

// The cash-book row that LancarCaixaParcela wrote for a payment recorded on an earlier occasion (the
// book keeps no reference to the payment): same supplier, amount, form and day, the nearest in time. A
// portfolio cheque passed on wrote none. Null when there is none.
QVariant linhaDoLivro(db::Transaction* tr, const QString& fornecedor, const Pagamento& p);

// Removes the server's cash movement of the payment and the given cash-book row (when not null).
void excluir(db::Transaction* tr, int codParcelaPgto, const QVariant& codCxParcela);

} // namespace caixapagamento
