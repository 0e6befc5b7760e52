#pragma once

#include "platform/ui/borderlessdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a period. The caller reads EdDataI and EdDataF and converts them; both texts are remembered.
class TFPeriodo : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFPeriodo(QWidget* parent = nullptr);

    QLabel* LbTitulo;
    QLabel* LbDataI;
    QLabel* LbDataF;
    QLineEdit* EdDataI;
    QLineEdit* EdDataF;
    QPushButton* ImSalvar;
    QPushButton* ImCancelar;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};

class QDate;
// Asks for a period: false when cancelled. A date that cannot be read raises before the caller touches anything.
bool PerguntarPeriodo(QWidget* parent, QDate& inicio, QDate& fim);
