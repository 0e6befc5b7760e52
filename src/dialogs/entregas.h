#pragma once

#include "common/utilitarios.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db {
class Dataset;
}

// What a screen hands the screen it opens through the registry, typed: the opener wraps the value in an
// Entrega and passes it as the context; the opened screen finds it with entregas::de<T>(contexto).
namespace entregas {

template <class T> class Entrega : public QObject {
public:
    Entrega() = default;
    explicit Entrega(T v) : valor(std::move(v)) {}
    T valor{};
};

// The value the context carries, or nullptr when it carries none of this type.
template <class T> T* de(QObject* contexto) {
    auto* e = dynamic_cast<Entrega<T>*>(contexto);
    return e ? &e->valor : nullptr;
}

// The grouped search's choice: one date or a period, as typed.
struct Periodo {
    bool porData = true;
    QString data, inicio, fim;

    // The condition on `coluna` and its parameters; the dates are converted here, so a wrong one stops the
    // search before the list changes.
    QString condicao(const QString& coluna) const {
        return porData ? QStringLiteral("AND %1=:DATA").arg(coluna)
                       : QStringLiteral("AND %1>=:DATAI AND %1<=:DATAF").arg(coluna);
    }
    QList<QPair<QString, QVariant>> parametros() const {
        if (porData)
            return {{QStringLiteral("DATA"), ConverterData(data)}};
        return {{QStringLiteral("DATAI"), ConverterData(inicio)}, {QStringLiteral("DATAF"), ConverterData(fim)}};
    }
};

// The installments chosen on the main screen: their total and codes ("12,13"), for the payment of several
// and its receipt.
struct Selecao {
    double total = 0;
    QString parcelas;
};

// A cheque of a list handed to its printing.
struct Cheque {
    QVariant codigo;
    QVariant valor;
};

// The list a report prints, under the name its model knows it by.
struct Fonte {
    db::Dataset* dataset = nullptr;
    QString nome;
};

} // namespace entregas
