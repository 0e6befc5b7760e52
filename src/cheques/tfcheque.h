#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ValorEdit;
}

// Enters or corrects one cheque. The caller puts QCheques into insert (type already set) or into edit on the
// cheque to correct; OK means the cheque was posted, Cancel that it was cancelled.
class TFCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFCheque(QWidget* parent = nullptr);

    QLineEdit* EdBanco;
    QLineEdit* EdAgencia;
    QLineEdit* EdConta;
    QLineEdit* EdNrCheque;
    QLineEdit* EdCpfCnpj;
    ui::ValorEdit* EdValor;
    QLineEdit* EdVencimento;
    QLabel* LbDiaSemana;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
    void EdVencimentoExit();
    void EdCpfCnpjExit();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void carregar();
    void gravarCampos();
};
