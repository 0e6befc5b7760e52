/*
 * A fixed-size white borderless window with a picture over one bar. setMaximo sets a new range and
 * starts at zero.
 */
#include "dialogs/tfprogresso.h"

#include "dialogs/dialogos.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFProgresso::TFProgresso(QWidget* parent) : ui::BorderlessDialog(parent, Qt::white) {
    setObjectName(QStringLiteral("FProgresso"));
    Image1 = dialogos::figura(this);
    Gauge1 = dialogos::barra(QStringLiteral("Gauge1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 18);
    lay->addWidget(Image1, 1);
    lay->addWidget(Gauge1);
    setFixedSize(360, 150);
}

void TFProgresso::setMaximo(int maximo) {
    Gauge1->setRange(0, maximo);
    // Reset to 0 so a reused window starts empty for each run.
    Gauge1->setValue(0);
}

void TFProgresso::avancar() {
    dialogos::avancar(Gauge1);
    repaint();
}
