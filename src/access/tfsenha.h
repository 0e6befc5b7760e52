#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks a password; the caller reads EdSenha and stores it scrambled.
class TFSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFSenha(QWidget* parent = nullptr);
    QLineEdit* EdSenha;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

protected:
    void showEvent(QShowEvent* e) override;
};
