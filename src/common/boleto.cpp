/*
 * Reads and checks Brazilian bill codes. ler keeps only the digits and chooses a reader by their
 * count: 44 for a barcode, 47 for a bank line, 48 for a line that starts with 8. The line readers
 * check each field's digit, rebuild the 44-digit barcode and pass it to the barcode readers. The
 * barcode readers derive the typed line, amount and due date, then verify the general digit. Any
 * refusal returns a Leitura that holds only erro. All three check-digit routines are built on the
 * same right-to-left digit walk.
 */
#include "common/boleto.h"

#include <QHash>

#include <cstdlib>

namespace boleto {

namespace {

// Expects '0'–'9'. Every caller passes a string that ler has already reduced to digits.
int digito(QChar c) { return c.unicode() - '0'; }

// Weights run 2 to 9 starting from the rightmost digit and then start again. For example, "123"
// gives 3×2 + 2×3 + 1×4 = 16.
int somaPesos2a9(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digito(digitos[i]) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma;
}

// Removes the check digit at posicao. For example, "12345" at 2 becomes "1245".
QString semDigito(const QString& codigo, int posicao) { return codigo.left(posicao) + codigo.mid(posicao + 1); }

// Everything else in the result keeps its default, so fields filled before a refusal are
// discarded.
Leitura recusa(const QString& erro) {
    Leitura l;
    l.erro = erro;
    return l;
}

QString nomeDoBloco(int bloco) { return QStringLiteral("bloco %1").arg(bloco + 1); }

// Bank boleto: three fields with their own digit, the general digit, then the due factor and the amount.
Leitura bancario(const QString& barras, const QDate& hoje) {
    Leitura l;
    l.tipo = Tipo::Bancario;
    l.codigoBarras = barras;
    // The barcode is read as bank 0–2, general digit 4, factor 5–8, amount 9–18 and free field
    // 19–43. The line is built as three fields, each followed by its modulo-10 digit, then the
    // general digit, factor and amount.
    const QString livre = barras.mid(19);
    const QString campo1 = barras.left(4) + livre.left(5);
    const QString campo2 = livre.mid(5, 10);
    const QString campo3 = livre.mid(15, 10);
    l.linha = campo1 + QString::number(modulo10(campo1)) + campo2 + QString::number(modulo10(campo2)) + campo3 +
              QString::number(modulo10(campo3)) + barras.mid(4, 15);
    l.banco = barras.left(3);
    l.nomeBanco = nomeDoBanco(l.banco);
    // The amount is in cents. For example, "0000012345" gives 123.45, and all zeros gives 0.
    l.valor = barras.mid(9, 10).toLongLong() / 100.0;
    l.vencimento = vencimentoDoFator(barras.mid(5, 4).toInt(), hoje);
    if (digito(barras[4]) != modulo11Banco(semDigito(barras, 4)))
        return recusa(QStringLiteral("O dígito verificador geral do boleto não confere."));
    l.valido = true;
    return l;
}

// Each field's digit sits right after its data: 0–8 checked against 9, 10–19 against 20, and 21–30
// against 31.
Leitura daLinhaBancaria(const QString& linha, const QDate& hoje) {
    const struct { int inicio, tamanho; } campos[] = {{0, 9}, {10, 10}, {21, 10}};
    for (int c = 0; c < 3; ++c) {
        const QString dados = linha.mid(campos[c].inicio, campos[c].tamanho);
        if (digito(linha[campos[c].inicio + campos[c].tamanho]) != modulo10(dados))
            return recusa(QStringLiteral("O dígito do campo %1 da linha digitável não confere.").arg(c + 1));
    }
    // Rebuilds the barcode from digits 0–3, then 32–46 (general digit, factor and amount), then
    // the three free-field pieces.
    const QString barras = linha.left(4) + linha.mid(32, 15) + linha.mid(4, 5) + linha.mid(10, 10) + linha.mid(21, 10);
    Leitura l = bancario(barras, hoje);
    if (l.valido)
        l.linha = linha;
    return l;
}

// Arrecadação: the third digit says which modulo the digits use and whether the amount is in reais.
Leitura arrecadacao(const QString& barras) {
    Leitura l;
    l.tipo = Tipo::Arrecadacao;
    l.codigoBarras = barras;
    // Digit 6 or 7 selects modulo 10, and 8 or 9 selects modulo 11. Anything else is refused
    // before any digit is computed.
    const QChar id = barras[2];
    if (id < QLatin1Char('6') || id > QLatin1Char('9'))
        return recusa(
            QStringLiteral("O terceiro dígito (%1) não identifica o valor de uma conta de consumo ou tributo.")
                .arg(id));
    const bool mod10 = id == QLatin1Char('6') || id == QLatin1Char('7');
    const auto dv = [mod10](const QString& d) { return mod10 ? modulo10(d) : modulo11(d); };
    for (int b = 0; b < 4; ++b) {
        // Each block of 11 digits gets its own check digit, which makes the 48-digit line.
        const QString bloco = barras.mid(11 * b, 11);
        l.linha += bloco + QString::number(dv(bloco));
    }
    // The general digit at position 3 is checked over the other 43 digits.
    if (digito(barras[3]) != dv(semDigito(barras, 3)))
        return recusa(QStringLiteral("O dígito verificador geral da conta não confere."));
    // 7 and 9 carry a reference quantity, not reais.
    if (id == QLatin1Char('6') || id == QLatin1Char('8'))
        l.valor = barras.mid(4, 11).toLongLong() / 100.0;
    l.valido = true;
    return l;
}

Leitura daLinhaArrecadacao(const QString& linha) {
    const QChar id = linha[2];
    const bool mod10 = id == QLatin1Char('6') || id == QLatin1Char('7');
    QString barras;
    for (int b = 0; b < 4; ++b) {
        // Each line block is 11 data digits followed by its check digit. Checks run only for ids 6
        // to 9; with any other id, arrecadacao refuses with its own message.
        const QString bloco = linha.mid(12 * b, 11);
        if (id >= QLatin1Char('6') && id <= QLatin1Char('9') &&
            digito(linha[12 * b + 11]) != (mod10 ? modulo10(bloco) : modulo11(bloco)))
            return recusa(QStringLiteral("O dígito do %1 da linha digitável não confere.").arg(nomeDoBloco(b)));
        barras += bloco;
    }
    return arrecadacao(barras);
}

} // namespace

// Doubles every other digit, starting from the rightmost. A product above 9 has 9 subtracted,
// which is the same as adding its digits. For example, "123" gives 6 + 2 + 2 = 10, so the digit is
// 0.
int modulo10(const QString& digitos) {
    int soma = 0;
    bool dois = true;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int p = digito(digitos[i]) * (dois ? 2 : 1);
        soma += p > 9 ? p - 9 : p;
        dois = !dois;
    }
    return (10 - soma % 10) % 10;
}

// For example, "123" has weighted sum 16, and 11 − 16 % 11 = 6.
int modulo11Banco(const QString& digitos) {
    const int d = 11 - somaPesos2a9(digitos) % 11;
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

// For example, "123" leaves remainder 5, which gives 6. A remainder of 0 or 1 gives 0.
int modulo11(const QString& digitos) {
    const int resto = somaPesos2a9(digitos) % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

// Tries eight cycles, each 9000 days after the last, and keeps the date closest to hoje. On a tie
// the earlier cycle stays, because the comparison is strict.
QDate vencimentoDoFator(int fator, const QDate& hoje) {
    if (fator <= 0)
        return {};
    // The factor counts days from 07/10/1997; past 9999 it went back to 1000, 9000 days on.
    const QDate base(1997, 10, 7);
    QDate melhor;
    for (int ciclo = 0; ciclo < 8; ++ciclo) {
        const QDate d = base.addDays(fator + 9000LL * ciclo);
        if (!melhor.isValid() || std::llabs(d.daysTo(hoje)) < std::llabs(melhor.daysTo(hoje)))
            melhor = d;
    }
    return melhor;
}

// Spaces, dots and hyphens are dropped. Any other non-digit refuses the whole text.
Leitura ler(const QString& texto, const QDate& hoje) {
    QString d;
    for (const QChar c : texto) {
        if (c.isDigit())
            d += c;
        else if (!c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return recusa(QStringLiteral("O código do boleto só tem números (os pontos e espaços da linha impressa "
                                         "são aceitos)."));
    }
    switch (d.size()) {
    case 44:
        // Among 44-digit barcodes, a leading 8 marks arrecadação and anything else is read as a
        // bank barcode.
        return d.startsWith(QLatin1Char('8')) ? arrecadacao(d) : bancario(d, hoje);
    case 47:
        return daLinhaBancaria(d, hoje);
    case 48:
        if (d.startsWith(QLatin1Char('8')))
            return daLinhaArrecadacao(d);
        return recusa(QStringLiteral("Uma linha de 48 dígitos é de conta de consumo ou tributo e começa com 8."));
    default:
        return recusa(QStringLiteral("O código tem %1 dígitos: a linha digitável tem 47 (48 nas contas de consumo e "
                                     "tributos) e o código de barras 44.")
                          .arg(d.size()));
    }
}

// A 47-digit line is grouped 5.5 5.6 5.6 1 14, and a 48-digit line as four 11-1 blocks. Any other
// length is returned unchanged.
QString formatarLinha(const QString& d) {
    if (d.size() == 47)
        return QStringLiteral("%1.%2 %3.%4 %5.%6 %7 %8")
            .arg(d.mid(0, 5), d.mid(5, 5), d.mid(10, 5), d.mid(15, 6), d.mid(21, 5), d.mid(26, 6), d.mid(32, 1),
                 d.mid(33, 14));
    if (d.size() == 48)
        return QStringLiteral("%1-%2 %3-%4 %5-%6 %7-%8")
            .arg(d.mid(0, 11), d.mid(11, 1), d.mid(12, 11), d.mid(23, 1), d.mid(24, 11), d.mid(35, 1), d.mid(36, 11),
                 d.mid(47, 1));
    return d;
}

QString nomeDoBanco(const QString& codigo) {
    // The table is built once, on the first call, as a function-local static.
    static const QHash<QString, QString> bancos = [] {
        QHash<QString, QString> h;
        const char* const tabela[][2] = {
            {"001", "Banco do Brasil"},
            {"003", "Banco da Amazônia"},
            {"004", "Banco do Nordeste"},
            {"021", "Banestes"},
            {"033", "Santander"},
            {"037", "Banpará"},
            {"041", "Banrisul"},
            {"047", "Banese"},
            {"070", "BRB"},
            {"077", "Banco Inter"},
            {"085", "Ailos"},
            {"097", "Credisis"},
            {"104", "Caixa Econômica Federal"},
            {"133", "Cresol"},
            {"136", "Unicred"},
            {"197", "Stone"},
            {"208", "BTG Pactual"},
            {"212", "Banco Original"},
            {"237", "Bradesco"},
            {"246", "Banco ABC Brasil"},
            {"260", "Nu Pagamentos"},
            {"290", "PagSeguro"},
            {"318", "Banco BMG"},
            {"323", "Mercado Pago"},
            {"336", "Banco C6"},
            {"341", "Itaú Unibanco"},
            {"380", "PicPay"},
            {"389", "Banco Mercantil do Brasil"},
            {"399", "HSBC"},
            {"403", "Cora"},
            {"422", "Banco Safra"},
            {"623", "Banco Pan"},
            {"633", "Banco Rendimento"},
            {"637", "Banco Sofisa"},
            {"655", "Banco Votorantim"},
            {"707", "Banco Daycoval"},
            {"741", "Banco Ribeirão Preto"},
            {"745", "Citibank"},
            {"748", "Sicredi"},
            {"756", "Sicoob"},
        };
        for (const auto& b : tabela)
            h.insert(QString::fromLatin1(b[0]), QString::fromUtf8(b[1]));
        return h;
    }();
    // An unknown code gives an empty QString.
    return bancos.value(codigo);
}

} // namespace boleto
