/*
 * Shows a fixed-size white borderless splash with a title, a subtitle, a message line and a
 * progress bar, and answers the start-up progress calls. texto replaces the message and passo
 * moves the bar one step. repintar makes both changes appear while start-up work keeps the event
 * loop busy.
 */
#include "app/tfsplash.h"

#include "platform/ui/aparencia.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFSplash::TFSplash(QWidget* parent) : ui::BorderlessDialog(parent, Qt::white) {
    setObjectName(QStringLiteral("FSplash"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(30, 26, 30, 20);
    auto* logo = new QLabel(QStringLiteral("Contas a Pagar"), this);
    ui::aplicarFonte(logo, ui::Fonte::Logotipo);
    logo->setAlignment(Qt::AlignCenter);
    ui::aplicar(logo, ui::Aparencia::Marca);
    auto* sub = new QLabel(QStringLiteral("Gestão financeira"), this);
    sub->setAlignment(Qt::AlignCenter);
    ui::aplicar(sub, ui::Aparencia::Subtitulo);
    LbMensagens = new QLabel(QStringLiteral("Aguarde..."), this);
    LbMensagens->setObjectName(QStringLiteral("LbMensagens"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(12);
    // Twenty steps: each passo advances one, so the bar is full after twenty calls.
    Gauge1->setRange(0, 20);
    Gauge1->setValue(0);
    lay->addWidget(logo);
    lay->addWidget(sub);
    lay->addSpacing(24);
    lay->addWidget(LbMensagens);
    lay->addWidget(Gauge1);
    setFixedSize(420, 220);
}

void TFSplash::texto(const QString& t) { LbMensagens->setText(t); }

// Clamped at the maximum: a twenty-first call leaves the bar at 20.
void TFSplash::passo() { Gauge1->setValue(std::min(Gauge1->maximum(), Gauge1->value() + 1)); }

void TFSplash::repintar() {
    // Does nothing while hidden. processEvents without user input lets pending paint and layout
    // events run, while clicks and keys are kept back until start-up ends.
    if (isVisible()) {
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
