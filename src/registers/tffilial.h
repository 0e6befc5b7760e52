/*
 * Declares the branch dialog: the widgets bound to QFiliais columns, and the Gravar and Cancelar
 * handlers that both the buttons and the F-keys drive. It also declares the private builders the
 * constructor calls in the order fields, layout, keys.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace db {
class Dataset;
}

// A branch of the company. "Gravar" writes it; the company screen's "Gravar" makes it permanent.
class TFFilial : public QDialog {
    Q_OBJECT
public:
    explicit TFFilial(QWidget* parent = nullptr);
    ~TFFilial() override;

    QLineEdit* EdNome;
    QLineEdit* EdContato;
    QLineEdit* EdEndereco;
    QLineEdit* EdNr;
    QLineEdit* EdBairro;
    QComboBox* CbCidade;
    QLineEdit* EdCep;
    QLineEdit* EdCnpj;
    QLineEdit* EdVariacao;
    QComboBox* CbTipoVariacao;
    QLineEdit* EdFrete;
    QComboBox* CbTipoFrete;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montarCampos(db::Dataset* f);
    void montarLayout();
    void montarTeclas();
};
