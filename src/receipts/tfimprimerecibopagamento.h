#pragma once

#include "dialogs/impressao/telaimpressao.h"

// The receipt of a payment just made: the installments settled ("PARCELAS"), their payments not made by
// cheque ("Dinheiro") and the cheques that paid them ("CHEQUES"), through a receipt model from the list.
class TFImprimeReciboPagamento : public TelaImpressao {
    Q_OBJECT
public:
    explicit TFImprimeReciboPagamento(QWidget* parent = nullptr);

    static QString tipoModelo() { return QStringLiteral("FImprimeReciboPagamento"); }
    static QString modeloPadrao() { return QStringLiteral("RECIBO PAGAMENTO"); }

    // The installments paid, as the main screen's selection gives them: quoted codes separated by commas.
    QString Parcelas;

    bool PrepararRelatorio() override;
};
