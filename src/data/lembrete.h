#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace db {
class Transaction;
}

// What is overdue and what falls due in the next few business days, for the reminder after login. Due dates
// count as the bank counts them: one on a weekend or a national holiday falls due on the next business day.
namespace lembrete {

struct Faixas {
    QDate hoje;
    int dias = 3;
    // Overdue: due on or before this date (its next business day is before today).
    QDate ultimaVencida;
    // Falling due: after ultimaVencida and on or before this date (the last business day of the window).
    QDate ultimaAVencer;
};
Faixas Calcular(const QDate& hoje, int dias);

struct Parcela {
    int codParcela = 0;
    QDate vencimento;
    QString fornecedor;
    QString documento;
    int nrParcela = 0;
    double restante = 0;
    int codFilial = 0;
    QString filial;
};

struct TotalFilial {
    int codFilial = 0;
    QString filial;
    double total = 0;
    int parcelas = 0;
};

struct Grupo {
    std::vector<Parcela> parcelas; // by due date
    double total = 0;
    QList<TotalFilial> porFilial; // by branch name
};

struct Resumo {
    Faixas faixas;
    Grupo vencidas;
    Grupo aVencer;
    bool vazio() const { return vencidas.parcelas.empty() && aVencer.parcelas.empty(); }
};

// Splits the installments (open ones, due on or before faixas.ultimaAVencer) into the two groups with their
// totals, overall and per branch.
Resumo Resumir(const Faixas& faixas, std::vector<Parcela> parcelas);

// Reads the open installments of the window and sums them up.
Resumo Ler(db::Transaction* tr, const QDate& hoje, int dias);

// The number of days of the window, from the settings file (section LEMBRETE, key DIAS; 3 when absent or not
// a number from 0 to 30), and the day the user asked not to see the reminder again (key NAOMOSTRAR_<login>).
int DiasDoLembrete();
void GravarDiasDoLembrete(int dias);
bool OcultoHoje(const QString& login, const QDate& hoje);
void OcultarHoje(const QString& login, const QDate& hoje);

} // namespace lembrete
