/*
 * Builds the borderless help window: an icon label and a read-only text area side by side, with a
 * footer bar. preparar replaces the text. instancia hands out one window per run. Esc closes it
 * with reject, and any other key goes to the base dialog.
 */
#include "payables/tfajuda.h"

#include "platform/ui/aparencia.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

TFAjuda::TFAjuda(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    Image1 = new QLabel(QStringLiteral("?"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(36, 36);
    ui::aplicar(Image1, ui::Aparencia::IconeAjuda);
    Memo = new QTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // The text area never takes keyboard focus, so keys reach the dialog's own key handler.
    Memo->setFocusPolicy(Qt::NoFocus);
    LbSair = new QLabel(QStringLiteral("Pressione Esc para Sair"), this);
    LbSair->setObjectName(QStringLiteral("LbSair"));
    LbSair->setAlignment(Qt::AlignCenter);
    ui::aplicar(LbSair, ui::Aparencia::FaixaRodapeAjuda);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Image1, 0, Qt::AlignTop);
    topo->addWidget(Memo, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addLayout(topo, 1);
    lay->addWidget(LbSair);
    resize(330, 130);
}

void TFAjuda::preparar(const QStringList& linhas) { Memo->setPlainText(linhas.join(QLatin1Char('\n'))); }

TFAjuda* TFAjuda::instancia() {
    // The QPointer becomes null if the window is deleted, so the next call builds a new one
    // instead of returning a dangling pointer.
    static QPointer<TFAjuda> janela;
    if (!janela) {
        janela = new TFAjuda;
        // The window has no parent, so it is deleted when the application is about to quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
    }
    return janela;
}

void TFAjuda::keyPressEvent(QKeyEvent* e) {
    // Esc is consumed here and closes with reject. It is not passed to the base class.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    ui::BorderlessDialog::keyPressEvent(e);
}
