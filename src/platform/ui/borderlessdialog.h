#pragma once

#include <QDialog>

namespace ui {

// A dialog without a title bar: a painted border, centred, dragged by any point with the left button held.
class BorderlessDialog : public QDialog {
    Q_OBJECT
public:
    explicit BorderlessDialog(QWidget* parent = nullptr, QColor background = QColor(0xf4, 0xf7, 0xfb));

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QColor background_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

} // namespace ui
