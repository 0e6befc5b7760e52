#include "platform/ui/valoredit.h"

#include "platform/db/leitura.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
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
    if (text.trimmed().isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    const std::optional<double> v = db::lerValor(text);
    if (ok)
        *ok = v.has_value();
    return v.value_or(0);
}

double ValorEdit::value() const { return parse(text()); }

void ValorEdit::setValue(double v) { setText(format(v, decimals, !hasFocus())); }

void ValorEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    if (t == QLatin1String(".") || t == QLatin1String(",")) {
        if (!isReadOnly())
            separador(t[0]);
        return;
    }
    if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t != QLatin1String("-") &&
        !(e->modifiers() & Qt::ControlModifier)) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void ValorEdit::separador(QChar tecla) {
    QString texto = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        texto.remove(pos, selectedText().size());
    }
    const int virgula = int(texto.indexOf(QLatin1Char(',')));
    if (tecla == QLatin1Char('.') && virgula >= pos) {
        // A comma follows: this is a thousands point.
        texto.insert(pos, QLatin1Char('.'));
        ++pos;
    } else {
        // The decimal comma; one already there gives way to it, so the digits stay in their order.
        if (virgula >= 0) {
            texto.remove(virgula, 1);
            if (virgula < pos)
                --pos;
        }
        texto.insert(pos, QLatin1Char(','));
        ++pos;
    }
    setText(texto);
    setCursorPosition(pos);
}

void ValorEdit::focusInEvent(QFocusEvent* e) {
    bool ok = false;
    const double v = parse(text(), &ok);
    // Shown without thousands points while typed in; a selection made before (a grid cell opening) stays.
    const bool tudo = hasSelectedText() && selectedText() == text();
    if (ok)
        setText(format(v, decimals, false));
    if (tudo)
        selectAll();
    QLineEdit::focusInEvent(e);
    // The whole amount selected, so typing replaces it; not once typing has begun (a grid cell opens on
    // the first key).
    const QString aoEntrar = text();
    QTimer::singleShot(0, this, [this, aoEntrar] {
        if (hasFocus() && text() == aoEntrar)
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
