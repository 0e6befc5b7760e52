#pragma once

#include <QLineEdit>

namespace ui {

// A money box in the Brazilian form: "1.234,56" when left, plain "1234,56" while typed in.
// The point key is the numeric keypad's decimal key: it types the decimal comma, unless a comma already
// follows it (then it is a thousands point). A decimal comma typed where there is one already takes its
// place, the digits kept in their order: "1.000,00" typed gives 1000,00 (never 1,00000), "750,80" typed after
// "0,00" whose selection was lost gives 000750,80. Characters other than digits and the minus sign are
// refused with a beep. The text is read by db::lerValor.
class ValorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ValorEdit(QWidget* parent = nullptr);

    int decimals = 2;

    double value() const;
    void setValue(double v);

    static QString format(double v, int decimals, bool groups);
    // Reads the text as db::lerValor does; an empty text is 0 and ok. ok false (and 0) for no amount.
    static double parse(const QString& text, bool* ok = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void separador(QChar tecla);
};

} // namespace ui
