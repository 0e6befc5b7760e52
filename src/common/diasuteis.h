#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Business days as the banks count them: no weekends and no national holidays, the movable ones (Carnival
// Monday and Tuesday, Good Friday, Corpus Christi) from Easter. A bill due on a day without banking is paid
// without charges on the next business day, so that is when it really falls due.
namespace diasuteis {

struct Feriado {
    QDate data;
    QString nome;
};

// Easter Sunday of the year (Gregorian computus).
QDate Pascoa(int ano);
// The national banking holidays of the year, in date order.
QList<Feriado> FeriadosNacionais(int ano);
bool EhFeriado(const QDate& data);
bool EhDiaUtil(const QDate& data);
// The day itself when it is a business day, else the next one: when a bill due that day really falls due.
QDate ProximoDiaUtil(const QDate& data);
// The last business day on or before the day.
QDate UltimoDiaUtilAte(const QDate& data);
// The business day n business days after the day (n 0: the day itself).
QDate SomarDiasUteis(const QDate& data, int n);

} // namespace diasuteis
