/*
 * Small window helpers: they check whether a window pointer still names a live widget, dump a
 * dataset's rows as text or to the clipboard, and place one window beside another within the
 * screen's free area.
 */
#include "platform/ui/utilitariosui.h"

#include "platform/db/dataset.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QWidget>

bool FormAberto(const QWidget* janela) {
    if (!janela)
        return false;
    // Compared by address only: a freed window must not be touched.
    const auto all = QApplication::allWidgets();
    return std::find(all.begin(), all.end(), janela) != all.end();
}

QString TextoDaQuery(db::Dataset* dataset) {
    const QString crlf = QStringLiteral("\r\n");
    QString texto;
    // Starts from the first row and walks every row, so the dataset ends up past its last row; an
    // empty dataset gives an empty string.
    dataset->first();
    while (!dataset->eof()) {
        for (const db::Field* f : dataset->fields())
            texto += f->fieldName() + QStringLiteral(": ") + f->displayText() + crlf;
        texto += QStringLiteral("===========") + crlf + QLatin1Char('\r');
        dataset->next();
    }
    return texto;
}

void CopiarQuery(db::Dataset* dataset) { QApplication::clipboard()->setText(TextoDaQuery(dataset)); }

void PosicionarAoLado(QWidget* janela, const QWidget* referencia, bool aDireita) {
    const QScreen* tela = referencia->screen() ? referencia->screen() : janela->screen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    const QRect ref = referencia->frameGeometry();
    const QSize tam = janela->frameGeometry().size();
    const int margem = 8;
    // The top follows the reference but is clamped so the window fits vertically; a window taller
    // than the area sticks to the area's top.
    const int top = std::clamp(ref.top(), area.top(), std::max(area.top(), area.bottom() - tam.height()));
    const int aDireitaX = ref.right() + 1 + margem;
    const int aEsquerdaX = ref.left() - margem - tam.width();
    // The right edge is inclusive, so the window fits when its last column is still inside the
    // area.
    const bool cabeDireita = aDireitaX + tam.width() - 1 <= area.right();
    const bool cabeEsquerda = aEsquerdaX >= area.left();
    int x = area.left();
    // Asked for right: right if it fits. Asked for left: right only when left does not fit and
    // right does. Otherwise left if it fits, else the area's left edge.
    if (aDireita ? cabeDireita : !cabeEsquerda && cabeDireita)
        x = aDireitaX;
    else if (cabeEsquerda)
        x = aEsquerdaX;
    janela->move(x, top);
}
