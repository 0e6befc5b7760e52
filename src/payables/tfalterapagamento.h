#pragma once

#include "platform/ui/borderlessdialog.h"

class QLineEdit;
class QPushButton;

namespace ui {
class ValorEdit;
}

// Corrects the value and date of the payment open in the paid-accounts module, already in edit.
class TFAlteraPagamento : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFAlteraPagamento(QWidget* parent = nullptr);

    ui::ValorEdit* EdValor;
    QLineEdit* EdData;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
};
