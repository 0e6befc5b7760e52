#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TValorPorExtenso;
namespace ui {
class CampoVinculado;
class ValorEdit;
} // namespace ui

// A receipt typed by hand, stored in RECIBO (DmAuxiliar's QRecibo, appended by the caller) and printed once
// saved.
class TFRecibo : public QDialog {
    Q_OBJECT
public:
    explicit TFRecibo(QWidget* parent = nullptr);

    QLineEdit* EdBeneficiado;
    QLineEdit* EdData;
    ui::ValorEdit* EdValor;
    QLineEdit* EdEndereco;
    QLineEdit* EdExtenso;
    QLineEdit* EdReferente;
    QLineEdit* EdEmitente;
    QLineEdit* EdEndEmitente;
    QLineEdit* EdDocEmitente;
    QPushButton* BtnBusca;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;
    TValorPorExtenso* Extenso;

    void EdValorExit();
    void BtnBuscaClick();
    void BtnGravarClick();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarCampos();
    void montarBotoes();
    void montarLayout();
    void montarTeclas();
    void gravarCampos();
    QList<ui::CampoVinculado*> campos_;
    bool fechando_ = false;
};

// The names of earlier receipts, to take one again with its last address.
class TFBuscaRecibo : public QDialog {
    Q_OBJECT
public:
    explicit TFBuscaRecibo(QWidget* parent = nullptr);
    QLineEdit* EdNome;
    class DbGrid* Grid;
    void EdNomeEnter();
};
