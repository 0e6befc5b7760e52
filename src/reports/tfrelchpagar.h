#pragma once

#include "dialogs/impressao/telaimpressao.h"

// Prints the cheques of the current cheque search ("Cheques") through the template of the printer kind chosen,
// which is remembered.
class TFRelChPagar : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFRelChPagar(QWidget* parent = nullptr);

    static QString modeloMatricial() { return QStringLiteral("RP 0051 - CHEQUES PAGAR - MATRICIAL"); }
    static QString modeloOutros() { return QStringLiteral("RP 0051 - CHEQUES PAGAR - OUTROS"); }

    bool PrepararRelatorio() override;
};
