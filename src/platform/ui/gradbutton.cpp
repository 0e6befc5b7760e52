/*
 * Draws a push button itself: a rounded rectangle with a vertical gradient from colorTop to
 * colorBottom that is reversed while pressed or checked, lightened on hover and grey when
 * disabled. While focused it gets a thick border in the highlight colour. The hover flag is set by
 * the enter and leave events and read only by paintEvent. sizeHint leaves room for the text, the
 * margins and an optional icon.
 */
#include "platform/ui/gradbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace ui {

GradButton::GradButton(QWidget* parent) : QPushButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

GradButton::GradButton(const QString& text, QWidget* parent) : GradButton(parent) { setText(text); }

QSize GradButton::sizeHint() const {
    const QFontMetrics fm(font());
    // Width is the text plus 28 pixels, plus the icon and a 6-pixel gap, and never less than 80 by
    // 30: 40-pixel text with a 16-pixel icon gives 90.
    int w = fm.horizontalAdvance(text()) + 28;
    if (!icon().isNull())
        w += iconSize().width() + 6;
    return {std::max(w, 80), std::max(fm.height() + 14, 30)};
}

// The minimum equals the preferred size, so layouts never squeeze the button below its label.
QSize GradButton::minimumSizeHint() const { return sizeHint(); }

void GradButton::enterEvent(QEnterEvent* e) {
    hover_ = true;
    update();
    QPushButton::enterEvent(e);
}

void GradButton::leaveEvent(QEvent* e) {
    hover_ = false;
    update();
    QPushButton::leaveEvent(e);
}

void GradButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the border pen from being clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor top = colorTop, bottom = colorBottom;
    if (!isEnabled()) {
        top = QColor(0xee, 0xee, 0xee);
        bottom = QColor(0xd4, 0xd4, 0xd4);
    } else if (isDown() || isChecked()) {
        std::swap(top, bottom);
    } else if (hover_) {
        // Hovering lightens the bottom more than the top (108% against 104%).
        top = top.lighter(104);
        bottom = bottom.lighter(108);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    p.fillPath(path, g);

    // Focus is drawn as a thick coloured border, plain to see from across the desk.
    const bool focused = hasFocus();
    p.setPen(QPen(focused ? palette().color(QPalette::Highlight) : QColor(0x7a, 0x8a, 0xa0), focused ? 2.2 : 1));
    p.drawPath(path);
    if (focused) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
    }

    QRect content = rect().adjusted(6, 2, -6, -2);
    // While pressed, the label shifts one pixel down and to the right.
    if (isDown())
        content.translate(1, 1);
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x90, 0x90, 0x90));
    if (!icon().isNull()) {
        const QSize is = iconSize();
        const int textW = fontMetrics().horizontalAdvance(text());
        const int total = is.width() + (text().isEmpty() ? 0 : 6 + textW);
        // Icon and text are centred as one block: a 16-pixel icon, a 6-pixel gap and 40-pixel text
        // make 62 pixels, starting 31 left of centre.
        const int x = content.center().x() - total / 2;
        icon().paint(&p, QRect(x, content.center().y() - is.height() / 2, is.width(), is.height()), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        content.setLeft(x + is.width() + 6);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    } else {
        p.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}

GradButton* botao(const char* nome, const char* texto, QWidget* parent) {
    auto* b = new GradButton(QString::fromUtf8(texto), parent);
    b->setObjectName(QString::fromUtf8(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace ui
