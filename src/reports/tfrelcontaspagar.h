#pragma once

#include "dialogs/impressao/telaimpressao.h"

// Prints the open installments and the cheques to pay exactly as the main screen lists them ("CONTAS_PAGAR" and
// "CHEQUES") through a model of the user's.
class TFRelContasPagar : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFRelContasPagar(QWidget* parent = nullptr);

    static QString tipoModelo() { return QStringLiteral("FRelContasPagar"); }
    // In the list's own order, and grouped by supplier (for a list ordered by supplier).
    static QStringList modelosPadrao() {
        return {QStringLiteral("CONTAS A PAGAR"), QStringLiteral("CONTAS A PAGAR POR FORNECEDOR")};
    }

    bool PrepararRelatorio() override;
};
