#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ValorEdit;
}

// "Emissão de Cheque a Pagar": an own cheque written outside any payable, with a free-text payee. The caller
// appends the row to QCheques (type "P"); OK means saved and another one is wanted (F2).
class TFChPagarID : public QDialog {
    Q_OBJECT
public:
    explicit TFChPagarID(QWidget* parent = nullptr);

    QLineEdit* EdBanco;
    QLineEdit* EdAgencia;
    QLineEdit* EdConta;
    QLineEdit* EdNrCheque;
    QLineEdit* EdCPFCNPJ;
    ui::ValorEdit* EdValor;
    QLineEdit* EdVenc;
    QComboBox* EdNome;
    QLabel* LbData;
    QPushButton* BtnImprimir;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
    void BtnImprimirClick();
    void EdContaExit();
    void EdVencExit();

    // Closed by the title bar as by "Cancelar": nothing half-made stays in the movement transaction.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarCampos();
    void montarBotoes();
    void montarLayout(QLabel* titulo);
    void montarTeclas();
    bool gravar();
    bool outro_ = false;
    bool gravado_ = false;
};
