#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace db {
class Dataset;
class Transaction;
} // namespace db

// The cash-flow projection: what leaves in the coming weeks, days or months. Open installments by their due
// date and own cheques to pay by their date, each counted on the day the bank really takes it (the next
// business day when it falls on a weekend or a national holiday); what is already late is a period of its own
// at the start.
namespace fluxocaixa {

enum class Escala { Semanas, Dias, Meses };

struct Filtro {
    int codFilial = 0; // 0: every branch
    QString codFornecedor;
    QString codigoContabil;
};

struct Faixa {
    QDate inicio, fim; // the days (business or not) the period covers; the overdue one has no start
    QString rotulo;
    bool vencidas = false;
    double parcelas = 0;
    double cheques = 0;
    int qtdParcelas = 0;
    int qtdCheques = 0;
    double acumulado = 0; // running total up to and including this period
    double total() const { return parcelas + cheques; }
};

// Amounts falling due on one date, as the server sums them.
struct Soma {
    QDate vencimento;
    double valor = 0;
    int quantidade = 0;
};

struct Projecao {
    QDate hoje;
    Escala escala = Escala::Semanas;
    std::vector<Faixa> faixas; // the overdue one first
    double posteriores = 0;    // beyond the last period
};

// The empty periods: "Vencidas", then 13 weeks (Monday to Sunday, the first from today), 90 days, or 12
// months (the first from today to the month's end).
std::vector<Faixa> Faixas(const QDate& hoje, Escala escala);
// Puts each amount in its period by the day it really falls due, rounds to cents and adds up the running total.
Projecao Projetar(const QDate& hoje, Escala escala, const std::vector<Soma>& parcelas,
                  const std::vector<Soma>& cheques);

// Due dates whose amounts land in the period: from (invalid for the overdue period: from the beginning) and to.
std::pair<QDate, QDate> Vencimentos(const Faixa& faixa, const QDate& hoje);

// The filter pieces of the open installments (alias PC of SPCONTASPAGAR) and of the cheques to pay (alias SP
// of SPCHEQUESPAGAR; a cheque belongs to a branch through the movement it paid).
QString PecaParcelas(const Filtro& filtro);
QString PecaCheques(const Filtro& filtro);

std::vector<Soma> SomarParcelas(db::Transaction* tr, const Filtro& filtro, const QDate& ate);
std::vector<Soma> SomarCheques(db::Transaction* tr, const Filtro& filtro, const QDate& ate);
// Reads the sums from the server and projects them.
Projecao Ler(db::Transaction* tr, const QDate& hoje, Escala escala, const Filtro& filtro);

// The lists behind one period: its installments and its cheques.
class Listas : public QObject {
    Q_OBJECT
public:
    Listas(db::Transaction* tr, QObject* parent = nullptr);
    void Abrir(const Faixa& faixa, const QDate& hoje, const Filtro& filtro);
    db::Dataset* QParcelasFaixa;
    db::Dataset* QChequesFaixa;
};

} // namespace fluxocaixa

namespace fluxocaixa {
// The chart-of-accounts entries payables are booked on (code, description), for the filter.
std::vector<std::pair<QString, QString>> PlanosDeContas(db::Transaction* tr);
} // namespace fluxocaixa
