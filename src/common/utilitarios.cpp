/*
 * Small helpers used across the program: a per-character shift of password text, decimal rounding
 * of doubles, text repetition, dates in Portuguese words and parsing of typed dates. Each function
 * stands alone and keeps no state.
 */
#include "common/utilitarios.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

// Adds the key to each character code and keeps the low 8 bits: with key 129, code 65 becomes 194.
// Decodificar subtracts the key, giving the text back when every code is below 256.
QString Codificar(const QString& texto, int chave) {
    QString r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        r[i] = QChar(ushort((texto[i].unicode() + chave) & 0xFF));
    return r;
}

QString Decodificar(const QString& texto, int chave) {
    QString r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        r[i] = QChar(ushort((texto[i].unicode() - chave) & 0xFF));
    return r;
}

double Arredondar(int casas, double valor) {
    casas = std::clamp(casas, 0, 15);
    if (!std::isfinite(valor) || valor == 0)
        return valor;
    // Shortest decimal digits that give back this double: d.ddd…e±x.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(text.c_str() + e + 1);

    // Digits whose weight is at least 10^-casas are kept.
    const long keep = long(exponent) + 1 + casas;
    if (keep >= long(digits.size()))
        return valor;
    // keep is zero or negative when the number is below 10^-casas; with keep 0 the rest still
    // decides, so 0.006 at 2 places gives 0.01.
    std::string kept = keep > 0 ? digits.substr(0, size_t(keep)) : std::string();
    const std::string rest = keep >= 0 ? digits.substr(size_t(keep)) : std::string();
    bool up = false;
    // Above 5 rounds up; a lone 5 is a tie that rounds up only to make the last kept digit even,
    // so 101 becomes 102 while 0.125 keeps 12.
    if (!rest.empty()) {
        if (rest[0] > '5')
            up = true;
        else if (rest[0] == '5')
            up = rest.find_first_not_of('0', 1) != std::string::npos || (!kept.empty() && (kept.back() - '0') % 2 == 1);
    }
    // Carries through nines, adding a leading 1: 9.995 at 2 places becomes 1000, read as 10.
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(i)];
    }
    if (kept.empty())
        return std::copysign(0.0, valor);
    // Kept digits times 10^-casas, parsed by strtod to the nearest double.
    const std::string result = kept + "e-" + std::to_string(casas);
    return std::copysign(std::strtod(result.c_str(), nullptr), valor);
}

QString Replicar(const QString& texto, int vezes) { return vezes <= 0 ? QString() : texto.repeated(vezes); }

namespace {
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kDias[] = {"Domingo",      "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                             "Quinta-Feira", "Sexta-Feira",   "Sábado"};
} // namespace

QString DataPorExtenso() { return DataPorExtenso(QDate::currentDate()); }

QString DataPorExtenso(const QDate& data) {
    if (!data.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3")
        .arg(data.day())
        .arg(NomeDoMes(data))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

QString DiaDaSemana(const QDate& data) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday; modulo 7 puts Sunday at index 0.
    return data.isValid() ? QString::fromUtf8(kDias[data.dayOfWeek() % 7]) : QString();
}

QString NomeDoMes(const QDate& data) {
    return data.isValid() ? QString::fromUtf8(kMeses[data.month() - 1]) : QString();
}

QDate ConverterData(const QString& texto) {
    const QStringList parts = texto.trimmed().split(QLatin1Char('/'));
    QDate d;
    if (parts.size() == 3) {
        bool okD = false, okM = false, okA = false;
        const int dia = parts[0].trimmed().toInt(&okD);
        const int mes = parts[1].trimmed().toInt(&okM);
        int ano = parts[2].trimmed().toInt(&okA);
        const qsizetype digitosAno = parts[2].trimmed().size();
        // Two-digit years fall in 1950 to 2049: 04 is 2004, 99 is 1999; three or five digits are
        // refused.
        if (okA && digitosAno <= 2)
            ano += ano < 50 ? 2000 : 1900;
        if (okD && okM && okA && (digitosAno <= 2 || digitosAno == 4))
            d = QDate(ano, mes, dia);
    }
    // An impossible day such as 31/02/2024 gives an invalid QDate and throws like a malformed
    // text.
    if (!d.isValid())
        throw std::runtime_error(QStringLiteral("'%1' não é uma data válida").arg(texto).toStdString());
    return d;
}
