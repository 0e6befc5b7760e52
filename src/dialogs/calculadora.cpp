/*
 * A desk-style calculator dialog. Buttons and keys feed tecla, which edits the display text
 * directly and hands operators to operar, which applies the pending operator to the running value.
 * acumulado_ holds that value, pendente_ holds the operator awaiting its second operand (null when
 * none), novoNumero_ makes the next digit start a fresh number, and erro_ blocks every key but C
 * while the display shows Erro. The display holds Brazilian-formatted text, which lerVisor turns
 * back into a double. The calculadora namespace opens one instance at a time and installs an
 * application-wide F12 shortcut that opens it.
 */
#include "dialogs/calculadora.h"

#include "platform/db/field.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString texto(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("Erro");
    // Up to ten decimals, trailing zeros dropped, Brazilian separators.
    return db::formatFloat(QStringLiteral("#,##0.##########"), v);
}

// The typed number with its integer part grouped by thousands.
QString agrupar(QString t) {
    t.remove(QLatin1Char('.'));
    const int virgula = int(t.indexOf(QLatin1Char(',')));
    QString inteiro = virgula < 0 ? t : t.left(virgula);
    const QString resto = virgula < 0 ? QString() : t.mid(virgula);
    const int inicio = inteiro.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Dots are inserted every three digits from the right, never before a leading minus.
    // "123456,7" gives inteiro "123456", which becomes "123.456,7". "-1234" gives "-1.234".
    for (int i = int(inteiro.size()) - 3; i > inicio; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return inteiro + resto;
}

// Drops the grouping dots, then turns the comma into a decimal point, so "1.234,5" reads as
// 1234.5. Text that is not a number, such as Erro, reads as 0.
double lerVisor(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

} // namespace

TFCalculadora::TFCalculadora(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(6);
    LbConta = new QLabel(this);
    LbConta->setObjectName(QStringLiteral("LbConta"));
    LbConta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::aplicar(LbConta, ui::Aparencia::Apagado);
    lay->addWidget(LbConta);
    EdVisor = new QLineEdit(QStringLiteral("0"), this);
    EdVisor->setObjectName(QStringLiteral("EdVisor"));
    EdVisor->setReadOnly(true);
    EdVisor->setFocusPolicy(Qt::NoFocus);
    EdVisor->setAlignment(Qt::AlignRight);
    ui::aplicarFonte(EdVisor, ui::Fonte::Visor);
    // Wide enough for a ten-digit grouped value with two decimals, plus margin.
    EdVisor->setMinimumWidth(QFontMetrics(EdVisor->font()).horizontalAdvance(QStringLiteral("0.000.000.000,00")) + 20);
    lay->addWidget(EdVisor);

    auto* grade = new QGridLayout;
    grade->setSpacing(4);
    const char* teclas[5][4] = {
        {"C", "<", "%", "/"}, {"7", "8", "9", "*"}, {"4", "5", "6", "-"}, {"1", "2", "3", "+"}, {"0", ",", "=", ""}};
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < 4; ++c) {
            const QString t = QString::fromLatin1(teclas[l][c]);
            if (t.isEmpty())
                continue;
            QString rotulo = t;
            if (t == QStringLiteral("*"))
                rotulo = QStringLiteral("×");
            else if (t == QStringLiteral("/"))
                rotulo = QStringLiteral("÷");
            else if (t == QStringLiteral("<"))
                rotulo = QStringLiteral("←");
            auto* b = new ui::GradButton(rotulo, this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            b->setMinimumSize(44, 34);
            // The lambda captures the key code t, not the shown label, so × still reaches tecla as
            // '*'.
            connect(b, &QPushButton::clicked, this, [this, t] { tecla(t.at(0)); });
            grade->addWidget(b, l, c);
        }
    auto* copiar = new ui::GradButton(QStringLiteral("Copiar"), this);
    copiar->setObjectName(QStringLiteral("BtnCopiar"));
    copiar->setFocusPolicy(Qt::NoFocus);
    copiar->setAutoDefault(false);
    connect(copiar, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(db::formatFloat(QStringLiteral("0.##########"), valor())); });
    // The last grid cell is empty in teclas, so Copiar fills it.
    grade->addWidget(copiar, 4, 3);
    lay->addLayout(grade);
}

double TFCalculadora::valor() const { return lerVisor(EdVisor->text()); }

void TFCalculadora::mostrar(double v) {
    erro_ = !std::isfinite(v);
    EdVisor->setText(texto(v));
}

void TFCalculadora::operar(QChar op) {
    const double atual = valor();
    double r = atual;
    // The pending operation runs only if a number was typed after the operator. Pressing 5 + 3 =
    // stores 5 at '+', then gives 8 at '='. With nothing pending, the shown value becomes the
    // running value.
    if (!pendente_.isNull() && !novoNumero_) {
        switch (pendente_.toLatin1()) {
        case '+':
            r = acumulado_ + atual;
            break;
        case '-':
            r = acumulado_ - atual;
            break;
        case '*':
            r = acumulado_ * atual;
            break;
        case '/':
            // Dividing by zero yields NaN, which mostrar shows as Erro and which sets erro_.
            r = atual == 0 ? NAN : acumulado_ / atual;
            break;
        default:
            break;
        }
    } else if (!pendente_.isNull() && novoNumero_) {
        r = acumulado_; // operator changed before a new number: keep the running value
    }
    acumulado_ = r;
    mostrar(r);
    // '=' clears the pending operator, so the next operator starts from the result and LbConta is
    // emptied.
    pendente_ = op == QLatin1Char('=') ? QChar() : op;
    LbConta->setText(pendente_.isNull() ? QString() : texto(r) + QLatin1Char(' ') + pendente_);
    novoNumero_ = true;
}

void TFCalculadora::tecla(QChar c) {
    // After an error, only C resets the calculator.
    if (erro_ && c != QLatin1Char('C'))
        return;
    if (c.isDigit()) {
        // At the start of a fresh number, the shown result is discarded rather than appended to.
        QString t = novoNumero_ ? QString() : EdVisor->text();
        // A lone "0" is replaced by the digit, while "0," is kept.
        if (t == QStringLiteral("0"))
            t.clear();
        EdVisor->setText(agrupar(t + c));
        novoNumero_ = false;
    } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        if (novoNumero_) {
            EdVisor->setText(QStringLiteral("0,"));
            novoNumero_ = false;
        } else if (!EdVisor->text().contains(QLatin1Char(','))) {
            EdVisor->setText(EdVisor->text() + QLatin1Char(','));
        }
    } else if (c == QLatin1Char('C')) {
        acumulado_ = 0;
        pendente_ = QChar();
        novoNumero_ = true;
        erro_ = false;
        LbConta->clear();
        EdVisor->setText(QStringLiteral("0"));
    } else if (c == QLatin1Char('<')) {
        // Backspace does nothing to a result that was just shown.
        if (novoNumero_)
            return;
        QString t = EdVisor->text();
        t.chop(1);
        // Erasing the only digit of "-5" leaves "-", which shows as 0.
        EdVisor->setText(t.isEmpty() || t == QStringLiteral("-") ? QStringLiteral("0") : agrupar(t));
    } else if (c == QLatin1Char('%')) {
        // As on a desk calculator: a percentage of the running value.
        const double v = pendente_.isNull() ? valor() / 100 : acumulado_ * valor() / 100;
        mostrar(v);
        // Clearing novoNumero_ makes the percentage the next operand, so 200 + 10 % shows 20 and
        // then = gives 220.
        novoNumero_ = false;
    } else if (QStringLiteral("+-*/=").contains(c)) {
        operar(c);
    }
}

void TFCalculadora::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tecla(QLatin1Char('='));
        return;
    case Qt::Key_Backspace:
        tecla(QLatin1Char('<'));
        return;
    case Qt::Key_Delete:
        tecla(QLatin1Char('C'));
        return;
    default:
        break;
    }
    const QString t = e->text();
    // Only single characters from the accepted set reach tecla. All other keys go to QDialog.
    if (t.size() == 1 && QStringLiteral("0123456789,.+-*/=%").contains(t.at(0))) {
        tecla(t.at(0));
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace calculadora {

namespace {

// Holds the open calculator. As a QPointer, it reads null once that dialog is destroyed.
QPointer<TFCalculadora>& aberta() {
    static QPointer<TFCalculadora> c;
    return c;
}

// An application-wide filter that opens the calculator on F12 while none is open.
class AtalhoF12 : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F12 ||
            !watched->isWidgetType() || aberta())
            return false;
        // Seen once, at the widget that has the focus (the event also travels up to its parents).
        auto* w = static_cast<QWidget*>(watched);
        if (QApplication::focusWidget() && w != QApplication::focusWidget())
            return false;
        // The calculator opens over the focused widget's top-level window. Returning true stops
        // F12 from reaching the widget.
        Abrir(w->window());
        return true;
    }
};

} // namespace

void Abrir(QWidget* parent) {
    if (aberta())
        return;
    // The dialog lives on the stack. aberta() points at it during execModal and is reset
    // afterwards, so a second call while it is open returns at once.
    TFCalculadora c(parent);
    aberta() = &c;
    execModal(&c);
    aberta() = nullptr;
}

void InstalarAtalho() {
    static AtalhoF12* atalho = nullptr;
    // The filter is installed once. Calls made before the QApplication exists do nothing and leave
    // a later call free to install it, and qApp owns the filter.
    if (atalho || !qApp)
        return;
    atalho = new AtalhoF12(qApp);
    qApp->installEventFilter(atalho);
}

} // namespace calculadora
