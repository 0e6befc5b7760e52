/*
 * Works out a year's national holidays from fixed dates and from Easter, keeps each year's dates
 * in a per-thread cache, and answers every business-day question (is it one, the next, the last, n
 * ahead) through EhDiaUtil.
 */
#include "common/diasuteis.h"

#include <QHash>

#include <algorithm>

namespace diasuteis {

QDate Pascoa(int ano) {
    const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // All divisions are integer ones; the one sum gives the month as its quotient by 31 and the
    // day as its remainder plus one.
    const int mes = (h + l - 7 * m + 114) / 31, dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(ano, mes, dia);
}

QList<Feriado> FeriadosNacionais(int ano) {
    const QDate pascoa = Pascoa(ano);
    // Movable days count from Easter: in 2024 Easter is 31 March, so Carnival falls on 12 and 13
    // February and Corpus Christi on 30 May.
    QList<Feriado> f{
        {QDate(ano, 1, 1), QStringLiteral("Confraternização Universal")},
        {pascoa.addDays(-48), QStringLiteral("Carnaval")},
        {pascoa.addDays(-47), QStringLiteral("Carnaval")},
        {pascoa.addDays(-2), QStringLiteral("Sexta-feira Santa")},
        {QDate(ano, 4, 21), QStringLiteral("Tiradentes")},
        {QDate(ano, 5, 1), QStringLiteral("Dia do Trabalho")},
        {pascoa.addDays(60), QStringLiteral("Corpus Christi")},
        {QDate(ano, 9, 7), QStringLiteral("Independência do Brasil")},
        {QDate(ano, 10, 12), QStringLiteral("Nossa Senhora Aparecida")},
        {QDate(ano, 11, 2), QStringLiteral("Finados")},
        {QDate(ano, 11, 15), QStringLiteral("Proclamação da República")},
        {QDate(ano, 12, 25), QStringLiteral("Natal")},
    };
    // A national holiday since 2024.
    if (ano >= 2024)
        f.append({QDate(ano, 11, 20), QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra")});
    // The movable days and the appended 20 November sit out of order, so the list is sorted here.
    std::sort(f.begin(), f.end(), [](const Feriado& a, const Feriado& b) { return a.data < b.data; });
    return f;
}

bool EhFeriado(const QDate& data) {
    // Asked for every day of a projection: each year worked out once.
    static thread_local QHash<int, QList<QDate>> anos;
    auto it = anos.find(data.year());
    if (it == anos.end()) {
        QList<QDate> dias;
        for (const Feriado& f : FeriadosNacionais(data.year()))
            dias << f.data;
        it = anos.insert(data.year(), dias);
    }
    return it->contains(data);
}

// dayOfWeek runs 1 (Monday) to 7 (Sunday); an invalid date is never a business day, which also
// ends the loops below.
bool EhDiaUtil(const QDate& data) { return data.isValid() && data.dayOfWeek() <= 5 && !EhFeriado(data); }

QDate ProximoDiaUtil(const QDate& data) {
    QDate d = data;
    while (d.isValid() && !EhDiaUtil(d))
        d = d.addDays(1);
    return d;
}

QDate UltimoDiaUtilAte(const QDate& data) {
    QDate d = data;
    while (d.isValid() && !EhDiaUtil(d))
        d = d.addDays(-1);
    return d;
}

QDate SomarDiasUteis(const QDate& data, int n) {
    QDate d = data;
    // Each step moves at least one day, then onto a business day: a Friday with no holiday near, n
    // 1, gives Monday. n 0 or less returns the day unchanged.
    for (int i = 0; i < n; ++i)
        d = ProximoDiaUtil(d.addDays(1));
    return d;
}

} // namespace diasuteis
