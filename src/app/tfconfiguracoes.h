#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The general configuration row: currency, purchase decimals, default branch, business kind, accounts and
// CFOP for purchases and expenses, CNPJ validation.
class TFConfiguracoes : public QDialog {
    Q_OBJECT
public:
    explicit TFConfiguracoes(QWidget* parent = nullptr);
    ~TFConfiguracoes() override;

    QWidget* PnGeral; // the page "Geral": only its fields move into the settings menu
    QComboBox* CbMoeda;
    QLineEdit* EdCasasCompra;
    QComboBox* CbFilial;
    QComboBox* CbTipoEmpresa;
    QComboBox* CbContaCompra;
    QComboBox* CbCFOPCompra;
    QComboBox* CbContaDespesa;
    QCheckBox* CkValidarCnpj;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
    bool alterado() const;
    // Saved or cancelled: the close request went through.
    bool fechou() const { return fechando_; }
    // The business kinds offered: the lines of the file, or the built-in one when it is missing.
    static QStringList TiposProducao();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool fechando_ = false;
};
