#pragma once

#include <QColor>
#include <QPushButton>

namespace ui {

// The push button of every form: a vertical gradient, a clear mark when it has the keyboard focus.
class GradButton : public QPushButton {
    Q_OBJECT
public:
    explicit GradButton(QWidget* parent = nullptr);
    explicit GradButton(const QString& text, QWidget* parent = nullptr);

    QColor colorTop{0xfd, 0xfd, 0xfd};
    QColor colorBottom{0xc9, 0xd6, 0xe6};

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool hover_ = false;
};

// A form's button: found by its name in tests, never the dialog's default (Enter moves between fields).
GradButton* botao(const char* nome, const char* texto, QWidget* parent);

} // namespace ui
