#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace ui {
class ValorEdit;
}

// Asks for an amount; the caller reads EdValor->value().
class TFValor : public QDialog {
    Q_OBJECT
public:
    explicit TFValor(QWidget* parent = nullptr);

    QLabel* LbValor;
    ui::ValorEdit* EdValor;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    // Confirms the amount typed, or says it is none and stays.
    void confirmar();

protected:
    void showEvent(QShowEvent* e) override;
};
