#pragma once

#include "platform/ui/borderlessdialog.h"

class DbGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TFPesqCHCarteiraPPgto;
namespace ui {
class ValorEdit;
}

// "Pagamento de Parcelas": how the installments the main screen settled in full ("Total") were paid — cash,
// own cheques, portfolio cheques or on line — and the confirmation or cancellation of the whole operation.
class TFPagamentoVarias : public ui::BorderlessDialog {
    Q_OBJECT
public:
    // The total comes from the main screen as the list showed it before the settlement.
    explicit TFPagamentoVarias(double totalPagar, QWidget* parent = nullptr);

    ui::ValorEdit* EdTotalPagar;
    ui::ValorEdit* EdDinheiro;
    ui::ValorEdit* EdTotalCheques;
    QCheckBox* CbOnLine;
    // The installments paid (quoted codes separated by commas), for the receipt.
    QString Parcelas;
    QLineEdit* EdPlano;
    QToolButton* BtnEscolhePlano;
    DbGrid* GridCheques;
    QPushButton* BtnEmitirCheque;
    QPushButton* BtnCarteira;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    QMenu* PopupCheques;
    QAction* EmitirCheque1;
    QAction* AlterarCheque1;
    QAction* ExcluirCheque1;
    QMenu* MnPesquisarCarteira;

    void EmitirCheque1Click();
    void AlterarCheque1Click();
    void ExcluirCheque1Click();
    void PesquisarCarteira(bool (TFPesqCHCarteiraPPgto::*pesquisa)());
    void BtnEscolhePlanoClick();
    void BtnConfirmarClick();
    void BtnCancelarClick();

    // However the window closes without Confirmar, the settlement is undone.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montarGrade();
    void montarBotoes();
    void montarMenus();
    void montarLayout(QLabel* banner);
    void montarTeclas();
    void atualizarCheques();
    void mostrarPlano();
    bool confirmado_ = false;
};
