#pragma once

#include "platform/ui/borderlessdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the deposit date and a remark; the caller reads EdData's text (and converts it) and EdObs.
class TFDepositaCheque : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFDepositaCheque(QWidget* parent = nullptr);

    QLabel* LbTitulo;
    QLineEdit* EdData;
    QLineEdit* EdObs;
    QPushButton* ImSalvar;
    QPushButton* ImCancelar;

protected:
    void showEvent(QShowEvent* e) override;
};
