/*
 * Computes the check digits from the digits before the last two characters of the text and
 * compares them with those two characters as typed.
 */
#include "common/cpfcnpj.h"

namespace cpfcnpj {

namespace {

// Weights follow the position among digits only, separators not counted: CPF 10 down to 2; CNPJ 5
// to 2, then 9 to 2. peso2 starts one position earlier (CPF 11 to 3; CNPJ 6 to 2, then 9 to 3).
int peso1(Tipo tipo, int k) {
    if (tipo == Tipo::CPF)
        return 11 - k;
    return k <= 4 ? 6 - k : 14 - k;
}

int peso2(Tipo tipo, int k) {
    if (tipo == Tipo::CPF)
        return 12 - k;
    return k <= 5 ? 7 - k : 15 - k;
}

// A remainder of 0 or 1 gives 0: a sum of 100 leaves 1, so 0; a sum of 107 leaves 8, so 3.
int digito(int soma) {
    const int resto = soma % 11;
    return resto == 0 || resto == 1 ? 0 : 11 - resto;
}

bool confere(const QString& texto, Tipo tipo) {
    const auto d = DigitosVerificadores(texto, tipo);
    // The check digits must be the text's last two characters, with no separator between them.
    return d && *d == texto.right(2);
}

} // namespace

std::optional<QString> DigitosVerificadores(const QString& texto, Tipo tipo) {
    int soma1 = 0, soma2 = 0, k = 0;
    for (int i = 0; i < texto.size() - 2; ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++k;
        const int v = c.unicode() - '0';
        soma1 += v * peso1(tipo, k);
        soma2 += v * peso2(tipo, k);
    }
    const int d1 = digito(soma1);
    const int d2 = digito(soma2 + d1 * 2);
    return QString::number(d1) + QString::number(d2);
}

bool CPFValido(const QString& texto) { return confere(texto, Tipo::CPF); }
bool CNPJValido(const QString& texto) { return confere(texto, Tipo::CNPJ); }

} // namespace cpfcnpj
