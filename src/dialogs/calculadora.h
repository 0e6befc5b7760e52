#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;

// The program's one calculator: a small pop-up the user reaches with F12 from any window (the payment
// dialogs among them). Typing works as on a desk calculator; "Copiar" puts the result on the clipboard so it
// can be pasted into an amount box.
class TFCalculadora : public QDialog {
    Q_OBJECT
public:
    explicit TFCalculadora(QWidget* parent = nullptr);

    QLineEdit* EdVisor;
    QLabel* LbConta;

    double valor() const;
    // One key of the calculator: a digit, ',', '+', '-', '*', '/', '%', '=', 'C' (clear) or '<' (backspace).
    void tecla(QChar c);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void operar(QChar op);
    void mostrar(double v);
    double acumulado_ = 0;
    QChar pendente_;
    bool novoNumero_ = true;
    bool erro_ = false;
};

namespace calculadora {
// Shows the calculator modally; a second request while it is open is ignored.
void Abrir(QWidget* parent = nullptr);
// F12 anywhere in the program opens it; installed once.
void InstalarAtalho();
} // namespace calculadora
