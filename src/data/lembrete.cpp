/*
 * Builds the after-login reminder. Calcular turns today and a window of business days into two
 * cut-off dates, Ler fetches the open installments up to the later one, and Resumir splits them
 * into overdue and falling-due groups with totals per branch. The remaining functions keep the
 * window size and the "hide today" choice in the LEMBRETE section of the local settings.
 */
#include "data/lembrete.h"

#include "common/configuracaolocal.h"
#include "common/diasuteis.h"
#include "common/planilha.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lembrete {

namespace {

const QString Secao = QStringLiteral("LEMBRETE");

QString chaveOculto(const QString& login) {
    return QStringLiteral("NAOMOSTRAR_") + (login.isEmpty() ? QStringLiteral("TODOS") : login.toUpper());
}

void somar(Grupo& g) {
    // The map is keyed by branch name and then code, so porFilial comes out in name order, and two
    // branches with the same name stay apart.
    std::map<std::pair<QString, int>, TotalFilial> filiais;
    double total = 0;
    for (const Parcela& p : g.parcelas) {
        total += p.restante;
        TotalFilial& f = filiais[{p.filial, p.codFilial}];
        f.codFilial = p.codFilial;
        f.filial = p.filial;
        f.total += p.restante;
        ++f.parcelas;
    }
    // Totals are summed at full precision and rounded to cents once at the end.
    g.total = planilha::centavos(total);
    for (auto& [_, f] : filiais) {
        f.total = planilha::centavos(f.total);
        g.porFilial << f;
    }
}

} // namespace

Faixas Calcular(const QDate& hoje, int dias) {
    Faixas f;
    f.hoje = hoje;
    // A negative window counts as 0.
    f.dias = std::max(0, dias);
    f.ultimaVencida = diasuteis::UltimoDiaUtilAte(hoje.addDays(-1));
    f.ultimaAVencer = diasuteis::UltimoDiaUtilAte(diasuteis::SomarDiasUteis(hoje, f.dias));
    // For example, with 0 days and a non-business today, the window end could fall before the
    // overdue cut-off. Clamping it leaves the falling-due group empty instead of inverted.
    if (f.ultimaAVencer < f.ultimaVencida)
        f.ultimaAVencer = f.ultimaVencida;
    return f;
}

Resumo Resumir(const Faixas& faixas, std::vector<Parcela> parcelas) {
    // The stable sort keeps the query's CODPARCELA order among installments with the same due
    // date.
    std::stable_sort(parcelas.begin(), parcelas.end(),
                     [](const Parcela& a, const Parcela& b) { return a.vencimento < b.vencimento; });
    Resumo r;
    r.faixas = faixas;
    for (Parcela& p : parcelas) {
        // Invalid dates count as overdue; installments due after ultimaAVencer are dropped.
        if (!p.vencimento.isValid() || p.vencimento <= faixas.ultimaVencida)
            r.vencidas.parcelas.push_back(std::move(p));
        else if (p.vencimento <= faixas.ultimaAVencer)
            r.aVencer.parcelas.push_back(std::move(p));
    }
    somar(r.vencidas);
    somar(r.aVencer);
    return r;
}

Resumo Ler(db::Transaction* tr, const QDate& hoje, int dias) {
    const Faixas f = Calcular(hoje, dias);
    std::vector<Parcela> parcelas;
    const auto linhas = db::selectSql(
        tr,
        QStringLiteral("SELECT PC.CODPARCELA, PC.VENCIMENTO, PC.FORNECEDOR, PC.DOCUMENTO, PC.NRPARCELA, "
                       "PC.RESTANTE, PC.CODFILIAL, PC.FILIAL FROM SPCONTASPAGAR PC "
                       "WHERE PC.PAGO = 'N' AND PC.VENCIMENTO <= :ATE ORDER BY PC.VENCIMENTO, PC.CODPARCELA"),
        {f.ultimaAVencer});
    // The transaction is released before the rows are turned into Parcela values.
    tr->releaseIfIdle();
    parcelas.reserve(linhas.size());
    for (const auto& l : linhas) {
        Parcela p;
        p.codParcela = l[0].toInt();
        p.vencimento = l[1].toDate();
        p.fornecedor = l[2].toString();
        p.documento = l[3].toString();
        p.nrParcela = l[4].toInt();
        p.restante = l[5].toDouble();
        p.codFilial = l[6].toInt();
        p.filial = l[7].toString();
        parcelas.push_back(std::move(p));
    }
    return Resumir(f, std::move(parcelas));
}

int DiasDoLembrete() {
    bool ok = false;
    const int n = LerIni(Secao, QStringLiteral("DIAS")).trimmed().toInt(&ok);
    // Values that are not numbers or lie outside 0 to 30 fall back to 3.
    return ok && n >= 0 && n <= 30 ? n : 3;
}

void GravarDiasDoLembrete(int dias) { GravarIni(Secao, QStringLiteral("DIAS"), QString::number(dias)); }

bool OcultoHoje(const QString& login, const QDate& hoje) {
    // Only today's date in dd/MM/yyyy hides the reminder, so a value saved on an earlier day stops
    // hiding it the next day.
    return LerIni(Secao, chaveOculto(login)) == hoje.toString(QStringLiteral("dd/MM/yyyy"));
}

void OcultarHoje(const QString& login, const QDate& hoje) {
    GravarIni(Secao, chaveOculto(login), hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace lembrete
