#pragma once

#include "platform/ui/borderlessdialog.h"

#include <QLabel>
#include <QProgressBar>

// Progress of a loop inside a loop: Gauge1 the outer one, Gauge2 the inner one, each with its caption.
class TFProgressoDuplo : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFProgressoDuplo(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QProgressBar* Gauge1;
    QLabel* Label2;
    QProgressBar* Gauge2;

    static void avancar(QProgressBar* gauge);
};
