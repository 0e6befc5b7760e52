#include "platform/ui/valoredit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace ui {

namespace {
const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);
}

ValorEdit::ValorEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format(0, decimals, true));
}

QString ValorEdit::format(double v, int decimals, bool groups) {
    QLocale l = kBrasil;
    if (!groups)
        l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', decimals);
}

double ValorEdit::parse(const QString& text, bool* ok) {
    static const QRegularExpression shape(QStringLiteral("^\\s*-?(\\d{1,3}(\\.\\d{3})*|\\d*)(,\\d*)?\\s*$"));
    QString t = text.trimmed();
    const bool good = shape.match(t).hasMatch() && t != QLatin1String("-") && t != QLatin1String(",");
    if (ok)
        *ok = good || t.isEmpty();
    if (!good)
        return 0;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

double ValorEdit::value() const { return parse(text()); }

void ValorEdit::setValue(double v) { setText(format(v, decimals, !hasFocus())); }

void ValorEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    if (t == QLatin1String(".") || t == QLatin1String(",")) {
        // One decimal separator: a second one typed is ignored unless it replaces the selected one.
        const QString rest = text().remove(selectionStart() < 0 ? 0 : selectionStart(), selectedText().size());
        if (!rest.contains(QLatin1Char(',')))
            insert(QStringLiteral(","));
        return;
    }
    if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t != QLatin1String("-"))
        return;
    QLineEdit::keyPressEvent(e);
}

void ValorEdit::focusInEvent(QFocusEvent* e) {
    bool ok = false;
    const double v = parse(text(), &ok);
    if (ok)
        setText(format(v, decimals, false));
    QLineEdit::focusInEvent(e);
    // The whole amount selected, so typing replaces it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void ValorEdit::focusOutEvent(QFocusEvent* e) {
    bool ok = false;
    const double v = parse(text(), &ok);
    if (ok)
        setText(format(v, decimals, true));
    QLineEdit::focusOutEvent(e);
}

} // namespace ui
