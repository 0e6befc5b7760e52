#pragma once

#include <QDialog>

class DbGrid;
class QLineEdit;
class QPushButton;

// Chooser of one active supplier: on OK the look-up list QLocFornecedores stands on the chosen one.
class TFLocForn : public QDialog {
    Q_OBJECT
public:
    explicit TFLocForn(QWidget* parent = nullptr);

    QLineEdit* EdNome;
    QLineEdit* EdCodigo;
    QPushButton* BtnLocalizar;
    QPushButton* BtnFornecedores;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;
    DbGrid* Grid;

    void EdNomeEnter();
    void EdCodigoEnter();
    void BtnFornecedoresClick();
    void GridConfirmar();

protected:
    void showEvent(QShowEvent* e) override;
};
