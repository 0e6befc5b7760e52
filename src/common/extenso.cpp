/*
 * Rounds the amount to whole cents, splits it into thousands, units and cents, spells each group
 * of up to three digits with grupo and joins them with the currency words; out-of-range input only
 * reaches the callback and yields the fill.
 */
#include "common/extenso.h"

#include "common/utilitarios.h"

#include <cmath>

const QString ExtensoForaDoIntervalo =
    QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que "
                   "999.999,99. Se não for corrigido o número não será escrito por extenso.");

namespace {

const char* const kUnidades[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const kDezenas11[] = {"",       "Onze",      "Doze",      "Treze",   "Quatorze",
                                  "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
const char* const kDezenas[] = {"",          "Dez",      "Vinte",   "Trinta",  "Quarenta",
                                "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char* const kCentenas[] = {"",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
                                 "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

// Spells 0 to 999 from its three digits, an empty string for 0: 115 gives "Cento e Quinze", 21
// "Vinte e Um", and exactly 100 gives "cem" in lower case.
QString grupo(int h, int t, int u) {
    QString dezena, unidade, centena;
    if (t == 1 && u != 0) {
        unidade = QString::fromLatin1(kDezenas11[u]);
    } else {
        if (t != 0)
            dezena = QString::fromLatin1(kDezenas[t]);
        if (u != 0)
            unidade = QString::fromLatin1(kUnidades[u]);
    }
    if (h == 1 && dezena.isEmpty() && unidade.isEmpty())
        centena = QStringLiteral("cem");
    else if (h != 0)
        centena = QString::fromLatin1(kCentenas[h]);
    QString r = centena;
    if (!centena.isEmpty() && (!dezena.isEmpty() || !unidade.isEmpty()))
        r += QStringLiteral(" e ");
    r += dezena;
    if (!dezena.isEmpty() && !unidade.isEmpty())
        r += QStringLiteral(" e ");
    return r + unidade;
}

} // namespace

QString Extenso(double Valor, const QString& Preenchimento, int Repeticoes,
                const std::function<void(const QString&)>& foraDoIntervalo) {
    const QString fill = Replicar(Preenchimento, Repeticoes);
    // Whole cents of the figure as it prints ("#,##0.00"); NaN and infinities are out of range.
    const double centavos = std::isfinite(Valor) ? std::round(QString::number(Valor, 'f', 2).toDouble() * 100) : -1;
    // 99999999 cents is 999.999,99, the largest amount accepted.
    if (!std::isfinite(Valor) || centavos > 99999999 || centavos < 0) {
        if (foraDoIntervalo)
            foraDoIntervalo(ExtensoForaDoIntervalo);
        return fill;
    }
    // Zero is in range but has no words: the fill alone, with no report.
    if (centavos == 0)
        return fill;
    const qint64 c = qint64(centavos);
    const int milhares = int(c / 100000);
    const int unidades = int(c / 100 % 1000);
    const int cents = int(c % 100);
    const QString M = grupo(milhares / 100, milhares / 10 % 10, milhares % 10);
    const QString U = grupo(unidades / 100, unidades / 10 % 10, unidades % 10);
    const QString C = grupo(0, cents / 10, cents % 10);

    // 1001,50 traces as milhares 1, unidades 1, cents 50, giving "Um Mil Um Reais e Cinquenta
    // Centavos. " and then the fill.
    QString r = M;
    if (!M.isEmpty())
        r += unidades == 0 ? QStringLiteral(" Mil Reais") : QStringLiteral(" Mil ");
    r += U;
    // "Real" is used only for exactly one with no thousands; 2000 ends as "Dois Mil Reais" from
    // the line above, since unidades 0 adds nothing here.
    if (M.isEmpty() && unidades == 1)
        r += QStringLiteral(" Real");
    else if (unidades != 0)
        r += QStringLiteral(" Reais");
    if (C.isEmpty())
        return r + QStringLiteral(". ") + fill;
    // Cents alone, such as 0,01, give "Um Centavo. " with no currency word before them.
    if (M.isEmpty() && U.isEmpty())
        r = C;
    else
        r += QStringLiteral(" e ") + C;
    r += cents == 1 ? QStringLiteral(" Centavo. ") : QStringLiteral(" Centavos. ");
    return r + fill;
}
