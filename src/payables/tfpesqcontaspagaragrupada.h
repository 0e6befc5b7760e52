#pragma once

#include "platform/ui/borderlessdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A supplier together with a date or a period; the caller reads the supplier from the supplier look-up list and
// the choice from RbData/RbPeriodo and EdData, EdDataI, EdDataF.
class TFPesqContasPagarAgrupada : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFPesqContasPagarAgrupada(QWidget* parent = nullptr);

    QLineEdit* EdCodFornecedor;
    QLineEdit* EdFornecedor;
    QPushButton* BtnFornecedor;
    QRadioButton* RbData;
    QRadioButton* RbPeriodo;
    QLineEdit* EdData;
    QLineEdit* EdDataI;
    QLineEdit* EdDataF;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    void BtnFornecedorClick();
    void MostrarFornecedor();
};

// Registers the grouped search under its name, handing the choice back as properties of the context object.
void registrarPesquisaAgrupada();
