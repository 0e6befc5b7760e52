#pragma once

#include <QDialog>

class DbGrid;
class QAction;
class QMenu;
class QPushButton;

// The cheques handed over with the movement being entered or edited: issue, correct, delete, print, and
// confirm a deposit or record a return.
class TFChequeMov : public QDialog {
    Q_OBJECT
public:
    explicit TFChequeMov(QWidget* parent = nullptr);

    DbGrid* GridCheques;
    QPushButton* BtnEmitirCheque;
    QPushButton* BtnAlterarCheque;
    QPushButton* BtnExcluirCheque;
    QPushButton* BtnImprimir;
    QPushButton* BtnSair;
    QMenu* PopupMenu;
    QAction* MnConfirmarDeposito;
    QAction* MnInformarDevolucao;
    QAction* MnImprimirCheque;

    void BtnEmitirChequeClick();
    void BtnAlterarChequeClick();
    void BtnExcluirChequeClick();
    void ImprimirChequeClick();
    void ConfirmarDepositoClick();
    void InformarDevolucaoClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The grid's width in its columns.
    int montarGrade();
    void montarBotoes();
    void montarMenu();
    void montarLayout(int largura);
    void montarTeclas();
    void reabrirLista();
    bool localizarCheque();
};
