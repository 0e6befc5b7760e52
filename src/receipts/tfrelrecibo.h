#pragma once

#include "dialogs/impressao/telaimpressao.h"

// Prints a receipt typed on the receipt screen ("Recibo": its RECIBO row) through a model from the list.
class TFRelRecibo : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFRelRecibo(QWidget* parent = nullptr);

    static QString tipoModelo() { return QStringLiteral("FRelRecibo"); }
    static QString modeloPadrao() { return QStringLiteral("RECIBO"); }

    // The receipt to print.
    int CodRecibo = 0;

    bool PrepararRelatorio() override;
};
