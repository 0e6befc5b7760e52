#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {
class CampoVinculado;
class ComboVinculado;
class GradeEditavel;
class ValorEdit;
} // namespace ui

// Installments of the movement being entered: plan, discount or surcharge, generate, change, clear, bill on
// delivery. Every editing action acts only while the movement is in edit; otherwise the screen only shows.
class TFParcelasMov : public QDialog {
    Q_OBJECT
public:
    explicit TFParcelasMov(QWidget* parent = nullptr);

    QComboBox* CbFormaPgto;
    QPushButton* BtnFormasPgto;
    QPushButton* BtnPrimeiro;
    QPushButton* BtnAnterior;
    QPushButton* BtnProximo;
    QPushButton* BtnUltimo;
    ui::ValorEdit* EdDesconto;
    QComboBox* CbTipoDesconto;
    ui::ValorEdit* EdAcrescimo;
    QComboBox* CbTipoAcrescimo;
    QLineEdit* EdTotal;
    ui::GradeEditavel* Grid;
    QPushButton* BtnGerar;
    QPushButton* BtnAlterar;
    QPushButton* BtnLimpar;
    QPushButton* BtnSair;
    QMenu* Menu;
    QAction* MnFaturar;
    QAction* MnFormasPgto;
    QAction* MnMostraPgto;
    QAction* MnCodigo;
    QAction* MnCopiarCodigo;
    QAction* MnSair;
    QLabel* LbCodigo; // the boleto or PIX code of the current installment

    void BtnGerarClick();
    void BtnAlterarClick();
    void BtnLimparClick();
    void MnFaturarClick();
    void MnFormasPgtoClick();
    void MnMostraPgtoClick();
    void MnCodigoClick();
    void MnCopiarCodigoClick();
    bool podeSair();
    void trocouPlano(ui::ComboVinculado* plano, const QVariant& novo);
    void MnSairClick();

protected:
    void done(int r) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // zero: the width of a digit
    void montarPlano(int zero);
    void montarValores(int zero);
    void montarGrade();
    void montarBotoes();
    void montarMenu();
    void montarLayout();
    void montarTeclas();
    void mostrarCodigo();
    QVariant planoAnterior_;
    bool editando() const;
    QList<ui::CampoVinculado*> campos_;
    QList<ui::ComboVinculado*> combos_;
};
