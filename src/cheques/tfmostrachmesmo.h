#pragma once

#include "cheques/listaavisocheques.h"

// "Cheques Emitidos": the portfolio cheques of the issuer just typed in a received cheque.
class TFMostraChMesmo : public ListaAvisoCheques {
    Q_OBJECT
public:
    explicit TFMostraChMesmo(QWidget* parent = nullptr);
    // A new window at each check, 10 pixels from the top left of the screen.
    static TFMostraChMesmo* mostrar(QWidget* parent);
};
