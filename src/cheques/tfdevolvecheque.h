#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Records or corrects the bank's return of a cheque: QDevolveCheque stands on its return row, new or in edit.
class TFDevolveCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFDevolveCheque(QWidget* parent = nullptr);

    QLineEdit* EdData;
    QLineEdit* EdAlinea;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
