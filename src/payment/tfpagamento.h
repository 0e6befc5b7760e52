#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

#include <functional>

class DbGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TFPesqCHCarteiraPPgto;
namespace ui {
class ValorEdit;
}

// "Pagamento de Parcela": payments against the open installment on which QContasPagar stands, in cash, by own
// cheque or with portfolio cheques, and its settlement. Everything waits in TsMovimento until Confirmar or
// Quitar commits it or Cancelar rolls it back.
class TFPagamento : public QDialog {
    Q_OBJECT
public:
    explicit TFPagamento(QWidget* parent = nullptr);

    // What the main screen does before showing the dialog for the current installment: the account lookup on
    // the configured installment-payment account, the installment's payments and its cheques.
    static void PrepararParcela();

    QLabel* LbParcela;
    ui::ValorEdit* EdValorParcela;
    ui::ValorEdit* EdTotalPago;
    ui::ValorEdit* EdTotalCheques;
    QLineEdit* EdPlano;
    QToolButton* BtnEscolhePlano;
    DbGrid* GridPagamentos;
    DbGrid* GridCheques;
    QPushButton* BtnDinheiro;
    QPushButton* BtnEmitirCheque;
    QPushButton* BtnCarteira;
    QPushButton* BtnQuitar;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    QMenu* PopupCheques;
    QAction* EmitirCheque1;
    QAction* AlterarCheque1;
    QAction* ExcluirCheque1;
    QMenu* MnPesquisarCarteira;
    QAction* Todos1;
    QAction* PorNrCheque1;
    QAction* PorDataVencimento1;
    QAction* PorPeriodoVencimento1;
    QAction* PorCliente1;
    QAction* PorCpfCnpj1;
    QMenu* PopupPagamentos;
    QAction* ExcluirPagamento1;

    void BtnDinheiroClick();
    void EmitirCheque1Click();
    void AlterarCheque1Click();
    void ExcluirCheque1Click();
    void ExcluirPagamento1Click();
    void BtnEscolhePlanoClick();
    void BtnConfirmarClick();
    void BtnQuitarClick();
    void BtnCancelarClick();
    // The portfolio entries: the search named by the chooser's method, then the chosen cheque pays.
    void PesquisarCarteira(bool (TFPesqCHCarteiraPPgto::*pesquisa)());

    void AtualizarTotais();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montarCampos();
    void montarBotoes();
    void montarMenus();
    void montarLayout(QLabel* banner);
    void montarTeclas();
    QString fornecedor() const;
    void encerrar(const std::function<bool()>& gravar);
    bool localizarChequeDaGrade();
    void mostrarPlano();
};
