/*
 * A frameless notice dialog that stays on top and closes itself three seconds after each showing,
 * or at once on Esc. preparar should run before the dialog is shown: it fills and centres the
 * text, sizes the text box and the dialog to it, and centres the dialog on the primary screen.
 * showEvent starts the single-shot timer, and the timer's timeout rejects the dialog. done stops
 * the timer on any close, so no timeout arrives once the dialog is gone. FMensagem hands out one
 * shared, parentless instance and makes a new one if the old one was deleted.
 */
#include "platform/ui/tfmensagem.h"

#include "platform/ui/aparencia.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TFMensagem::TFMensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FMensagem"));
    setWindowTitle(QStringLiteral("Atenção"));
    // Opacity of 230 out of 255, about 0.9.
    setWindowOpacity(230.0 / 255.0);

    LbTitulo = new QLabel(QStringLiteral("Atenção"), this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setAlignment(Qt::AlignCenter);
    ui::aplicarFonte(LbTitulo, ui::Fonte::TituloMensagem);
    ui::aplicar(LbTitulo, ui::Aparencia::TituloAviso);

    LbMsg = new QTextEdit(this);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setReadOnly(true);
    LbMsg->setFocusPolicy(Qt::NoFocus);
    LbMsg->setFrameShape(QFrame::NoFrame);
    LbMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LbMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::aplicar(LbMsg, ui::Aparencia::TextoSemFundo);
    ui::aplicarFonte(LbMsg, ui::Fonte::Mensagem);

    LbAguarde = new QLabel(QStringLiteral("Esc para fechar a mensagem ou aguarde 3 seg"), this);
    LbAguarde->setObjectName(QStringLiteral("LbAguarde"));
    LbAguarde->setAlignment(Qt::AlignCenter);
    LbSair = new QLabel(QStringLiteral("Sair-esc"), this);
    LbSair->setObjectName(QStringLiteral("LbSair"));
    LbSair->setAlignment(Qt::AlignRight);
    for (QLabel* l : {LbAguarde, LbSair})
        ui::aplicar(l, ui::Aparencia::Dica);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 12, 18, 8);
    lay->addWidget(LbTitulo);
    lay->addWidget(LbMsg, 1);
    lay->addWidget(LbAguarde);
    lay->addWidget(LbSair);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(Duracao);
    connect(Timer1, &QTimer::timeout, this, [this] { reject(); });
}

void TFMensagem::preparar(const QString& texto) {
    // One empty line first, so the text stands one line below the top.
    LbMsg->setPlainText(QLatin1Char('\n') + texto);
    QTextCursor c(LbMsg->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(centro);

    // Sized to the text: as wide as its longest line within reason, as tall as its wrapped lines.
    const QFontMetrics fm(LbMsg->font());
    // The width starts from the hint line, so that line is never cut off, and each line adds 40
    // pixels of slack; the widest wins.
    int largura = fm.horizontalAdvance(LbAguarde->text()) + 40;
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        largura = std::max(largura, fm.horizontalAdvance(linha) + 40);
    // Capped at 560, so a line measuring 700 plus 40 wraps inside a box 560 wide.
    largura = std::min(largura, 560);
    const int margem = 2 * int(LbMsg->document()->documentMargin()) + 4;
    // Measured with the leading newline, wrapped to the width left after the document margins and
    // 6 more pixels; the 10000 height only leaves room to grow.
    const QRect texto2 =
        fm.boundingRect(QRect(0, 0, largura - margem - 6, 10000), Qt::TextWordWrap, QLatin1Char('\n') + texto);
    // Capped at 360; longer text scrolls, because the vertical bar appears as needed.
    const int altura = std::min(texto2.height() + margem + 4, 360);
    LbMsg->setFixedSize(largura, altura);
    // The dialog takes the new fixed box size before centring, so rect() already holds the final
    // size.
    adjustSize();
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFMensagem::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every showing gets its full 3 seconds.
    Timer1->start();
}

void TFMensagem::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFMensagem::done(int r) {
    // Runs on Esc, on the timeout and on any other close alike.
    Timer1->stop();
    QDialog::done(r);
}

// With no system frame, the dialog draws its own frame: a light-yellow vertical gradient in a
// rounded rectangle with a 2-pixel border, inset 1 pixel so the pen stays inside the widget.
void TFMensagem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xff, 0xfb, 0xe6));
    g.setColorAt(1, QColor(0xf3, 0xe3, 0xa8));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x9c, 0x7a, 0x1e), 2));
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 8, 8);
}

TFMensagem* FMensagem() {
    // The QPointer goes null when the dialog is deleted, so the next call builds a fresh one; the
    // dialog has no parent widget.
    static QPointer<TFMensagem> w;
    if (!w)
        w = new TFMensagem;
    return w;
}
