/*
 * Builds the small widgets the dialogs share. Each one is created under the given parent, given
 * its object name and styled through the ui helpers. A settings write reports its exception
 * instead of passing it on. The progress pieces pair a 0–100 gauge with a caption; the gauge moves
 * one step per call and repaints at once, so each step shows while the caller keeps the event loop
 * busy.
 */
#include "dialogs/dialogos.h"

#include "common/configuracaolocal.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace dialogos {

QLabel* titulo(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QStringLiteral("LbTitulo"));
    ui::aplicarFonte(l, ui::Fonte::Titulo);
    ui::aplicar(l, ui::Aparencia::Destaque);
    return l;
}

QLineEdit* campoData(const QString& nome, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    // In the mask each "0" position accepts a digit only, and ";_" shows the unfilled positions as
    // underscores.
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    ui::aplicarFonte(e, ui::Fonte::Campo);
    // The width is measured on one digit more than the mask holds, plus 16 pixels, so the whole
    // date fits without scrolling.
    e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    return e;
}

QPushButton* botao(const QString& nome, const QString& texto, const QString& tecla, QWidget* parent) {
    // The caption carries the key, for example "Gravar (F6)", and the tooltip repeats it.
    auto* b = new ui::GradButton(texto + QStringLiteral(" (") + tecla + QLatin1Char(')'), parent);
    b->setObjectName(nome);
    b->setToolTip(tecla);
    // With autoDefault off, a button that takes the focus does not become the dialog's default, so
    // Enter is left to the dialog's own key handling.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* linhaBotoes(std::initializer_list<QPushButton*> botoes) {
    auto* l = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right, in the order given.
    l->addStretch();
    for (QPushButton* b : botoes)
        l->addWidget(b);
    return l;
}

void gravarSemFalhar(const QString& secao, const QString& chave, const QString& valor) {
    try {
        GravarIni(secao, chave, valor);
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
    }
}

QLabel* figura(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("Contas a Pagar\nAguarde..."), parent);
    l->setObjectName(QStringLiteral("Image1"));
    l->setAlignment(Qt::AlignCenter);
    ui::aplicarFonte(l, ui::Fonte::Titulo);
    ui::aplicar(l, ui::Aparencia::Destaque);
    return l;
}

QProgressBar* barra(const QString& nome, QWidget* parent) {
    auto* g = new QProgressBar(parent);
    g->setObjectName(nome);
    g->setTextVisible(false);
    g->setRange(0, 100);
    g->setValue(0);
    g->setFixedHeight(18);
    return g;
}

QLabel* legenda(const QString& nome, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("Progresso"), parent);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void avancar(QProgressBar* gauge) {
    // Clamped at the gauge's maximum, so calls past the last step leave it full.
    gauge->setValue(std::min(gauge->value() + 1, gauge->maximum()));
    // repaint paints at once instead of scheduling an update that a busy loop would not reach.
    gauge->repaint();
}

} // namespace dialogos
