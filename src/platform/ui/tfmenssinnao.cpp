/*
 * A yes/no question dialog whose answer is the dialog result: accepted for Sim, rejected for Não.
 * preparar centres the text and sizes the read-only box to it, so a short question gets a small
 * window. F6 and Esc click the buttons, so the keys and the mouse both go through the clicked
 * signal. Each showing puts the focus on Sim. FMensSinNao returns one shared, parentless instance
 * and makes a new one if the old one was deleted.
 */
#include "platform/ui/tfmenssinnao.h"

#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextEdit>
#include <QPointer>
#include <QVBoxLayout>

TFMensSinNao::TFMensSinNao(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FMensSinNao"));
    setWindowTitle(QStringLiteral("Talimar"));

    MemoMensagem = new QTextEdit(this);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    MemoMensagem->setReadOnly(true);
    MemoMensagem->setFocusPolicy(Qt::NoFocus);
    MemoMensagem->setFrameShape(QFrame::NoFrame);
    ui::aplicar(MemoMensagem, ui::Aparencia::TextoSemFundo);
    ui::aplicarFonte(MemoMensagem, ui::Fonte::Mensagem);

    BtnSim = new ui::GradButton(QStringLiteral("Sim"), this);
    BtnSim->setObjectName(QStringLiteral("BtnSim"));
    BtnSim->setToolTip(QStringLiteral("F6"));
    BtnNao = new ui::GradButton(QStringLiteral("Não"), this);
    BtnNao->setObjectName(QStringLiteral("BtnNao"));
    BtnNao->setToolTip(QStringLiteral("Esc"));
    // Both buttons get the same minimum width, so Sim and Não line up evenly between the
    // stretches.
    for (QPushButton* b : {BtnSim, BtnNao}) {
        b->setMinimumWidth(110);
    }
    connect(BtnSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnNao, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSim);
    botoes->addWidget(BtnNao);
    botoes->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(MemoMensagem, 1);
    lay->addLayout(botoes);
}

void TFMensSinNao::preparar(const QString& texto) {
    MemoMensagem->setPlainText(texto);
    QTextCursor c(MemoMensagem->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(centro);
    // Sized to the text, so a short question gets a small window.
    const QFontMetrics fm(MemoMensagem->font());
    // Width is at least 300, and each line adds 40 pixels, capped at 520: lines of 100 and 600
    // pixels give max(300, 140, 520) = 520.
    int largura = 300;
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        largura = std::max(largura, std::min(fm.horizontalAdvance(linha) + 40, 520));
    const int margem = 2 * int(MemoMensagem->document()->documentMargin()) + 4;
    // Wrapped to the box width less the document margins and 6 pixels, so the measured height
    // matches what the box shows.
    const QRect r = fm.boundingRect(QRect(0, 0, largura - margem - 6, 10000), Qt::TextWordWrap, texto);
    // Height is the wrapped text plus its margins, capped at 300; a longer question scrolls inside
    // the box.
    MemoMensagem->setFixedSize(largura, std::min(r.height() + margem + 4, 300));
    adjustSize();
}

void TFMensSinNao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    BtnSim->setFocus();
}

void TFMensSinNao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) {
        // Clicking, rather than calling accept, makes F6 follow the same path as the mouse.
        BtnSim->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        BtnNao->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

TFMensSinNao* FMensSinNao() {
    static QPointer<TFMensSinNao> w;
    if (!w)
        w = new TFMensSinNao;
    return w;
}
