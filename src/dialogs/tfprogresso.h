#pragma once

#include "platform/ui/borderlessdialog.h"

#include <QLabel>
#include <QProgressBar>

// Progress of a long preparation, one step per item; shown (not modally) and freed by the caller.
class TFProgresso : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFProgresso(QWidget* parent = nullptr);

    QLabel* Image1;
    QProgressBar* Gauge1;

    void setMaximo(int maximo);
    // One step and a repaint, so the window moves while the GUI thread works.
    void avancar();
};
