/*
 * Builds the cash-flow projection in two steps: Faixas lays out the empty periods, and Projetar
 * drops each server-side daily sum into the period of its effective business day. Ler ties both to
 * the SQL sums, with the filter pieces appended to the payables view and to the cheques query.
 * Vencimentos turns a period back into the due-date range that Projetar would have put there.
 * Listas::Abrir uses that range to open the detail lists of one period.
 */
#include "data/fluxocaixa.h"

#include "common/diasuteis.h"
#include "common/planilha.h"
#include "data/sqltexto.h"
#include "data/visoes.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"

#include <QLocale>

#include <cmath>

namespace fluxocaixa {

namespace {

QString dm(const QDate& d) { return d.toString(QStringLiteral("dd/MM")); }

// Each row is expected as due date, summed amount and count; the transaction is released once the
// rows are read.
std::vector<Soma> somas(db::Transaction* tr, const QString& sql, const QDate& ate) {
    std::vector<Soma> r;
    for (const auto& l : db::selectSql(tr, sql, {ate}))
        r.push_back({l[0].toDate(), l[1].toDouble(), l[2].toInt()});
    tr->releaseIfIdle();
    return r;
}

} // namespace

std::vector<Faixa> Faixas(const QDate& hoje, Escala escala) {
    std::vector<Faixa> f;
    Faixa vencidas;
    vencidas.vencidas = true;
    // The overdue period has no start date and ends yesterday; Projetar decides membership by
    // comparing against today, not by these dates.
    vencidas.fim = hoje.addDays(-1);
    vencidas.rotulo = QStringLiteral("Vencidas");
    f.push_back(vencidas);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QDate inicio = hoje;
    switch (escala) {
    case Escala::Semanas:
        for (int i = 0; i < 13; ++i) {
            Faixa s;
            s.inicio = inicio;
            // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a week started on a Wednesday (3)
            // ends 4 days later on Sunday. Every later week then runs Monday to Sunday.
            s.fim = inicio.addDays(7 - inicio.dayOfWeek());
            s.rotulo = dm(s.inicio);
            f.push_back(s);
            inicio = s.fim.addDays(1);
        }
        break;
    case Escala::Dias:
        for (int i = 0; i < 90; ++i) {
            Faixa d;
            // Days are counted from today by offset, so inicio itself never moves in this branch.
            d.inicio = d.fim = inicio.addDays(i);
            d.rotulo = dm(d.inicio);
            f.push_back(d);
        }
        break;
    case Escala::Meses:
        for (int i = 0; i < 12; ++i) {
            Faixa m;
            m.inicio = inicio;
            // The first month runs from today to its last day; each later one starts on the 1st.
            m.fim = QDate(inicio.year(), inicio.month(), inicio.daysInMonth());
            m.rotulo = br.toString(m.inicio, QStringLiteral("MMM/yy"));
            f.push_back(m);
            inicio = m.fim.addDays(1);
        }
        break;
    }
    return f;
}

Projecao Projetar(const QDate& hoje, Escala escala, const std::vector<Soma>& parcelas,
                  const std::vector<Soma>& cheques) {
    Projecao p;
    p.hoje = hoje;
    p.escala = escala;
    p.faixas = Faixas(hoje, escala);
    // Anything whose effective date falls after this goes to posteriores instead of a period.
    const QDate ultimo = p.faixas.back().fim;
    const auto colocar = [&](const Soma& s, bool cheque) {
        // An amount is placed by the business day the bank takes it, not by its raw due date. For
        // example, with today a Monday, an amount due on Sunday has Monday as its effective day,
        // so it lands in the first period and not among the overdue ones.
        const QDate efetivo = diasuteis::ProximoDiaUtil(s.vencimento);
        Faixa* alvo = nullptr;
        // A missing due date is treated as overdue.
        if (!s.vencimento.isValid() || efetivo < hoje) {
            alvo = &p.faixas.front();
        } else if (efetivo <= ultimo) {
            // Periods are few and in order.
            for (size_t i = 1; i < p.faixas.size() && !alvo; ++i)
                if (efetivo <= p.faixas[i].fim)
                    alvo = &p.faixas[i];
        }
        if (!alvo) {
            p.posteriores += s.valor;
            return;
        }
        (cheque ? alvo->cheques : alvo->parcelas) += s.valor;
        (cheque ? alvo->qtdCheques : alvo->qtdParcelas) += s.quantidade;
    };
    for (const Soma& s : parcelas)
        colocar(s, false);
    for (const Soma& s : cheques)
        colocar(s, true);
    double acumulado = 0;
    for (Faixa& f : p.faixas) {
        // Periods are rounded to cents first, and the running total is rounded again at each step
        // so that small errors do not pile up over many periods.
        f.parcelas = planilha::centavos(f.parcelas);
        f.cheques = planilha::centavos(f.cheques);
        acumulado = planilha::centavos(acumulado + f.total());
        f.acumulado = acumulado;
    }
    p.posteriores = planilha::centavos(p.posteriores);
    return p;
}

std::pair<QDate, QDate> Vencimentos(const Faixa& faixa, const QDate& hoje) {
    // The overdue range ends on the last business day before today. An amount due on a later
    // non-business day still has its effective day today or after, so it is not counted as
    // overdue.
    const QDate ultimaVencida = diasuteis::UltimoDiaUtilAte(hoje.addDays(-1));
    if (faixa.vencidas)
        return {QDate(), ultimaVencida};
    // The range starts the day after the last business day before inicio. Weekend or holiday due
    // dates that roll forward into this period are therefore included. For a week starting Monday,
    // the range starts on the Saturday before it when Friday is a business day.
    QDate de = diasuteis::UltimoDiaUtilAte(faixa.inicio.addDays(-1)).addDays(1);
    // This keeps the first period from overlapping the overdue range.
    if (de <= ultimaVencida)
        de = ultimaVencida.addDays(1);
    // The range ends on the last business day up to fim. Due dates after it roll into the next
    // period, which matches how Projetar places them.
    return {de, diasuteis::UltimoDiaUtilAte(faixa.fim)};
}

QString PecaParcelas(const Filtro& filtro) {
    QString p;
    // A branch code of 0 or below adds no condition. Text values are quoted through
    // sqltexto::Aspas, while the branch code goes in as a number.
    if (filtro.codFilial > 0)
        p += QStringLiteral(" AND PC.CODFILIAL=%1").arg(filtro.codFilial);
    if (!filtro.codFornecedor.isEmpty())
        p += QStringLiteral(" AND PC.CODFORNECEDOR=") + sqltexto::Aspas(filtro.codFornecedor);
    if (!filtro.codigoContabil.isEmpty())
        p += QStringLiteral(" AND PC.CODIGOCONTABIL=") + sqltexto::Aspas(filtro.codigoContabil);
    return p;
}

QString PecaCheques(const Filtro& filtro) {
    QString p;
    if (filtro.codFilial > 0)
        p += QStringLiteral(
                 " AND (EXISTS (SELECT 1 FROM CHPARCELAS CP JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = "
                 "CP.CODPARCELAPGTO) JOIN PARCELASCONTAS P ON (P.CODPARCELA = PG.CODPARCELA) JOIN "
                 "CONTASPAGARRECEBER CPR ON (CPR.CODCONTA = P.CODCONTA) JOIN MOVIMENTOSPRODUTOS M ON "
                 "(M.CODMOVIMENTO = CPR.CODMOVIMENTO) WHERE CP.CODCHEQUE = SP.CODCHEQUE AND M.CODFILIAL = %1) "
                 "OR EXISTS (SELECT 1 FROM CHCONTAS CC JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA = "
                 "CC.CODCONTA) JOIN MOVIMENTOSPRODUTOS M ON (M.CODMOVIMENTO = CPR.CODMOVIMENTO) WHERE "
                 "CC.CODCHEQUE = SP.CODCHEQUE AND M.CODFILIAL = %1))")
                 .arg(filtro.codFilial);
    if (!filtro.codFornecedor.isEmpty())
        p += QStringLiteral(" AND SP.CODFORNECEDOR=") + sqltexto::Aspas(filtro.codFornecedor);
    if (!filtro.codigoContabil.isEmpty())
        p += QStringLiteral(" AND SP.CODIGOCONTABIL=") + sqltexto::Aspas(filtro.codigoContabil);
    return p;
}

std::vector<Soma> SomarParcelas(db::Transaction* tr, const Filtro& filtro, const QDate& ate) {
    // The same piece goes both into the view's construction and into the outer WHERE on alias PC.
    const QString peca = PecaParcelas(filtro);
    return somas(tr,
                 QStringLiteral("SELECT PC.VENCIMENTO, SUM(PC.RESTANTE), COUNT(*) FROM ") + visoes::ContasPagar(peca) +
                     QStringLiteral(" PC WHERE PC.PAGO='N' AND PC.VENCIMENTO<=:ATE") + peca +
                     QStringLiteral(" GROUP BY PC.VENCIMENTO"),
                 ate);
}

std::vector<Soma> SomarCheques(db::Transaction* tr, const Filtro& filtro, const QDate& ate) {
    // The list of cheques to pay groups its rows; one row per cheque here too.
    return somas(tr,
                 QStringLiteral("SELECT VENCIMENTO, SUM(VALOR), COUNT(*) FROM (SELECT DISTINCT SP.CODCHEQUE, "
                                "SP.VALOR, SP.VENCIMENTO FROM SPCHEQUESPAGAR SP WHERE SP.VENCIMENTO<=:ATE") +
                     PecaCheques(filtro) + QStringLiteral(") GROUP BY VENCIMENTO"),
                 ate);
}

Projecao Ler(db::Transaction* tr, const QDate& hoje, Escala escala, const Filtro& filtro) {
    // Sums up to the end of the last period and a little beyond: whatever lands after it is "posteriores".
    const QDate ate = Faixas(hoje, escala).back().fim;
    return Projetar(hoje, escala, SomarParcelas(tr, filtro, ate), SomarCheques(tr, filtro, ate));
}

// Both datasets are children of this object and go away with it.
Listas::Listas(db::Transaction* tr, QObject* parent) : QObject(parent) {
    QParcelasFaixa = new db::Dataset(tr, QStringLiteral("QParcelasFaixa"), this);
    QChequesFaixa = new db::Dataset(tr, QStringLiteral("QChequesFaixa"), this);
}

void Listas::Abrir(const Faixa& faixa, const QDate& hoje, const Filtro& filtro) {
    const auto [de, ate] = Vencimentos(faixa, hoje);
    // A valid from-date adds the DATAI condition; the overdue period has none and reads from the
    // first due date.
    const auto desde = [de = de](const char* alias) {
        return de.isValid() ? QStringLiteral(" AND %1.VENCIMENTO>=:DATAI").arg(QLatin1String(alias)) : QString();
    };
    // Each dataset is closed before its SQL is replaced. The three parts passed to setSql are the
    // select, the conditions and the closing ORDER BY or GROUP BY.
    QParcelasFaixa->close();
    const QString peca = PecaParcelas(filtro);
    QParcelasFaixa->setSql(
        {QStringLiteral("SELECT * FROM ") + visoes::ContasPagar(peca) + QStringLiteral(" PC WHERE PC.PAGO='N'"),
         desde("PC") + QStringLiteral(" AND PC.VENCIMENTO<=:DATAF") + peca,
         QStringLiteral("ORDER BY PC.VENCIMENTO, PC.FORNECEDOR")});
    QChequesFaixa->close();
    // The GROUP BY over all the selected columns leaves one row per cheque, as SomarCheques counts
    // them.
    QChequesFaixa->setSql(
        {QStringLiteral("SELECT SP.CODCHEQUE, SP.NRCHEQUE, SP.BANCO, SP.VENCIMENTO, SP.NOME, SP.VALOR, "
                        "SP.PLANODECONTAS FROM SPCHEQUESPAGAR SP WHERE (NOT SP.TIPO IS NULL)"),
         desde("SP") + QStringLiteral(" AND SP.VENCIMENTO<=:DATAF") + PecaCheques(filtro),
         QStringLiteral("GROUP BY SP.CODCHEQUE, SP.NRCHEQUE, SP.BANCO, SP.VENCIMENTO, SP.NOME, SP.VALOR, "
                        "SP.PLANODECONTAS ORDER BY SP.VENCIMENTO")});
    for (db::Dataset* d : {QParcelasFaixa, QChequesFaixa}) {
        // DATAI is set only when the condition that uses it was added.
        if (de.isValid())
            d->paramByName(QStringLiteral("DATAI")).setValue(de);
        d->paramByName(QStringLiteral("DATAF")).setValue(ate);
        d->open();
    }
    // The money formats are set on the fields after the datasets are opened.
    for (const char* c : {"VALORPARCELA", "TOTALPAGO", "RESTANTE"})
        QParcelasFaixa->field(QString::fromLatin1(c))->displayFormat = QStringLiteral("###,##0.00");
    QChequesFaixa->field(QStringLiteral("VALOR"))->displayFormat = QStringLiteral("###,##0.00");
}

} // namespace fluxocaixa

namespace fluxocaixa {
std::vector<std::pair<QString, QString>> PlanosDeContas(db::Transaction* tr) {
    std::vector<std::pair<QString, QString>> r;
    // Only accounts of type 'P' are returned, sorted by description. The transaction is released
    // after reading.
    for (const auto& l : db::selectSql(tr, QStringLiteral("SELECT CODIGOCONTABIL, DESCRICAO FROM PLANOSDECONTAS "
                                                          "WHERE TIPO = 'P' ORDER BY DESCRICAO")))
        r.emplace_back(l[0].toString(), l[1].toString());
    tr->releaseIfIdle();
    return r;
}
} // namespace fluxocaixa
