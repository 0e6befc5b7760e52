#pragma once

#include "cheques/listaavisocheques.h"

// "Cheques Devolvidos": the returned cheques of the issuer just typed in a received cheque.
class TFDevolvidos : public ListaAvisoCheques {
    Q_OBJECT
public:
    explicit TFDevolvidos(QWidget* parent = nullptr);
    // A new window at each check, 10 pixels inside the bottom right corner of the main window.
    static TFDevolvidos* mostrar(QWidget* parent);
};
