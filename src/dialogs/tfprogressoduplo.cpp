/*
 * A fixed-size white borderless window with a picture and two captioned bars. It keeps no count of
 * its own; callers set the public bars directly.
 */
#include "dialogs/tfprogressoduplo.h"

#include "dialogs/dialogos.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFProgressoDuplo::TFProgressoDuplo(QWidget* parent) : ui::BorderlessDialog(parent, Qt::white) {
    setObjectName(QStringLiteral("FProgressoDuplo"));
    Image1 = dialogos::figura(this);
    Label1 = dialogos::legenda(QStringLiteral("Label1"), this);
    Gauge1 = dialogos::barra(QStringLiteral("Gauge1"), this);
    Label2 = dialogos::legenda(QStringLiteral("Label2"), this);
    Gauge2 = dialogos::barra(QStringLiteral("Gauge2"), this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 18);
    lay->addWidget(Image1, 1);
    lay->addWidget(Label1);
    lay->addWidget(Gauge1);
    lay->addSpacing(6);
    lay->addWidget(Label2);
    lay->addWidget(Gauge2);
    setFixedSize(420, 230);
}

// Static and taking the bar, so either bar can be advanced. Unlike TFProgresso::avancar, it does
// not repaint the window.
void TFProgressoDuplo::avancar(QProgressBar* gauge) { dialogos::avancar(gauge); }
