#pragma once

#include <QLineEdit>

namespace ui {

// A money box in the Brazilian form: "1.234,56" when left, plain "1234,56" while typed in. A point or a comma
// typed is the decimal separator (the thousands points are only ever shown, never typed).
class ValorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ValorEdit(QWidget* parent = nullptr);

    int decimals = 2;

    double value() const;
    void setValue(double v);

    static QString format(double v, int decimals, bool groups);
    // Accepts "1.234,56", "1234,56", "-3,5"; ok false for anything else.
    static double parse(const QString& text, bool* ok = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

} // namespace ui
