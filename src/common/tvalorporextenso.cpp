/*
 * Spells an amount of money in Portuguese words for receipts. escrever builds the text from the
 * amount's two-decimal figure: the integer part split into groups of three digits read as
 * billions, millions, thousands and units, then the currency name and the cents. Each setter
 * returns early when nothing changes; otherwise it validates and stores the value, recomputes
 * Texto through calcular and copies it to the label through mostrar.
 */
#include "common/tvalorporextenso.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace {

const char* const kUm[] = {"",        "UM",     "DOIS",      "TRÊS",      "QUATRO",  "CINCO",   "SEIS",
                           "SETE",    "OITO",   "NOVE",      "DEZ",       "ONZE",    "DOZE",    "TREZE",
                           "CATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char* const kDez[] = {"",          "",         "VINTE",   "TRINTA",  "QUARENTA",
                            "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const char* const kCem[] = {"",           "CENTO",      "DUZENTOS",   "TREZENTOS",  "QUATROCENTOS",
                            "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

QString u8(const char* s) { return QString::fromUtf8(s); }

// Words for 0 to 99: below 20 straight from kUm, else the tens joined to a nonzero unit with E, so
// 45 gives QUARENTA E CINCO.
QString ateCem(int n) {
    if (n < 20)
        return u8(kUm[n]);
    QString r = u8(kDez[n / 10]);
    if (n % 10)
        r += QStringLiteral(" E ") + u8(kUm[n % 10]);
    return r;
}

// Words for one group of three digits: zero is empty so callers can skip it, exactly 100 is CEM,
// and 101 to 199 use CENTO, as in CENTO E UM.
QString grupo(int n) {
    if (n == 0)
        return {};
    if (n == 100)
        return QStringLiteral("CEM");
    if (n < 100)
        return ateCem(n);
    QString r = u8(kCem[n / 100]);
    if (n % 100)
        r += QStringLiteral(" E ") + ateCem(n % 100);
    return r;
}

} // namespace

// Fills Texto for the default zero amount; during construction this reaches this class's calcular
// even if a subclass overrides it.
TValorPorExtenso::TValorPorExtenso(QObject* owner) : QObject(owner) { calcular(); }

void TValorPorExtenso::setValor(double v) {
    if (v == valor_)
        return;
    // The negated test also rejects NaN, for which every comparison is false.
    if (!(v >= 0))
        throw std::invalid_argument("O valor deve ser sempre maior ou igual a 0,00");
    // The words stop at the billions; a bigger amount would only print a wrong text.
    if (!std::isfinite(v) || QString::number(v, 'f', 2).size() > 15)
        throw std::out_of_range("O valor deve ser menor que 1.000.000.000.000,00");
    valor_ = v;
    calcular();
    mostrar();
}

void TValorPorExtenso::setMoedaNoSingular(const QString& s) {
    // A change of letter case alone keeps the stored name; Texto would not differ anyway, since
    // escrever recases the whole text.
    if (s.compare(singular_, Qt::CaseInsensitive) == 0)
        return;
    singular_ = s;
    calcular();
    mostrar();
}

void TValorPorExtenso::setMoedaNoPlural(const QString& s) {
    if (s.compare(plural_, Qt::CaseInsensitive) == 0)
        return;
    plural_ = s;
    calcular();
    mostrar();
}

void TValorPorExtenso::setTipoDoTexto(TTipoTexto t) {
    if (t == tipo_)
        return;
    tipo_ = t;
    calcular();
    mostrar();
}

void TValorPorExtenso::setLabelAssociado(QObject* label) {
    if (label == label_)
        return;
    // Only the target changes, so the text is shown again without recomputing.
    label_ = label;
    mostrar();
}

void TValorPorExtenso::mostrar() {
    if (label_)
        label_->setProperty("text", texto_);
}

void TValorPorExtenso::calcular() { texto_ = escrever(valor_, singular_, plural_, tipo_); }

QString TValorPorExtenso::escrever(double valor, const QString& singular, const QString& plural, TTipoTexto tipo) {
    // Digits of the figure as it prints ("#,##0.00"): the integer part, the zero test and the words all come
    // from them, so 1,999 is "DOIS REAIS" like its figure 2,00.
    const QString figura = QString::number(std::fabs(valor), 'f', 2);
    const qsizetype ponto = figura.indexOf(QLatin1Char('.'));
    const QString inteiro = figura.left(ponto);
    const int cents = figura.mid(ponto + 1).toInt();
    QString t;
    if (inteiro.size() > 12) {
        // Beyond the billions (refused by setValor) the text is empty rather than wrong.
    } else if (inteiro == QLatin1String("0") && cents == 0) {
        t = QStringLiteral("ZERO ") + plural;
    } else {
        const qint64 I = inteiro.toLongLong();
        QList<int> g; // groups of the integer part, leftmost first
        // Groups of three from the right; the isEmpty test gives zero one group, so 0,50 has g =
        // [0] and 2.500.000 has [2, 500, 0].
        for (qint64 x = I; x > 0 || g.isEmpty(); x /= 1000)
            g.prepend(int(x % 1000));
        const int n = int(g.size()) + 1; // with the cents
        int k = 0;
        // n counts the groups plus the cents, so 5 means a billions group. 2.500.000 has n = 4 and
        // reads DOIS MILHÕES, QUINHENTOS MIL REAIS, the zero units group left out.
        if (n >= 5) {
            t = grupo(g[k]) + (g[k] == 1 ? u8(" BILHÃO") : u8(" BILHÕES"));
            ++k;
        }
        if (n >= 4) {
            if (g[k] != 0) {
                if (!t.isEmpty())
                    t += QStringLiteral(", ");
                t += grupo(g[k]) + (g[k] == 1 ? u8(" MILHÃO") : u8(" MILHÕES"));
            }
            ++k;
        }
        if (n >= 3) {
            if (g[k] != 0) {
                if (!t.isEmpty())
                    t += QStringLiteral(", ");
                t += grupo(g[k]) + QStringLiteral(" MIL");
            }
            ++k;
        }
        // The last group is joined with E: 1.001 gives UM MIL E UM REAIS.
        if (g[k] > 0) {
            if (!t.isEmpty())
                t += QStringLiteral(" E ");
            t += grupo(g[k]);
        }
        if (I == 0) {
        } else if (I == 1) {
            t += QLatin1Char(' ') + singular;
        } else if (I == 1000000 || I == 10000000 || I == 100000000 || I == 1000000000) {
            t += QStringLiteral(" DE ") + plural;
        } else {
            t += QLatin1Char(' ') + plural;
        }
        if (cents != 0) {
            if (I > 0)
                t += QStringLiteral(", ");
            t += grupo(cents) + (cents == 1 ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
            // Cents alone name the currency in the singular: 0,50 reads CINQUENTA CENTAVOS DE
            // REAL.
            if (I == 0)
                t += QStringLiteral(" DE ") + singular;
        }
    }
    // Words are built in upper case; the default QLocale then cases the whole text, currency names
    // included.
    return tipo == ttMaiuscula ? QLocale().toUpper(t) : QLocale().toLower(t);
}
