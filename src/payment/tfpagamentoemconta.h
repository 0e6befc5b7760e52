#pragma once

#include "platform/ui/borderlessdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace ui {
class ValorEdit;
}

// "Pagamento de Parcelas" through a bank account: the installments the main screen settled in full, paid as one
// amount from the chosen account, with its bank movement.
class TFPagamentoEmConta : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFPagamentoEmConta(double totalPagar, QWidget* parent = nullptr);

    ui::ValorEdit* EdTotalPagar;
    QLineEdit* EdPlano;
    QToolButton* BtnEscolhePlano;
    QComboBox* CbConta;
    QComboBox* CbTipo;
    QLineEdit* EdHistorico;
    QLineEdit* EdNrDocumento;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;
    // The installments paid (quoted codes separated by commas), for the receipt.
    QString Parcelas;

    void BtnConfirmarClick();
    void BtnEscolhePlanoClick();
    // However the window closes without Confirmar, the settlement is undone.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool confirmado_ = false;
};
