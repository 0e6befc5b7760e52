// Business days the bank's way, the reminder's two groups and the projection's periods, on fixed dates around
// weekends and holidays.

#include "common/diasuteis.h"
#include "common/planilha.h"
#include "data/fluxocaixa.h"
#include "data/lembrete.h"

#include <gtest/gtest.h>

namespace {

QDate d(int dia, int mes, int ano) { return QDate(ano, mes, dia); }
std::string s(const QDate& x) { return x.toString(QStringLiteral("dd/MM/yyyy")).toStdString(); }

TEST(DiasUteis, EasterAndTheHolidaysThatFollowIt) {
    struct Caso {
        int ano;
        QDate pascoa, carnaval, sextaSanta, corpus;
    };
    const Caso casos[] = {
        {2000, d(23, 4, 2000), d(7, 3, 2000), d(21, 4, 2000), d(22, 6, 2000)},
        {2024, d(31, 3, 2024), d(13, 2, 2024), d(29, 3, 2024), d(30, 5, 2024)},
        {2025, d(20, 4, 2025), d(4, 3, 2025), d(18, 4, 2025), d(19, 6, 2025)},
        {2026, d(5, 4, 2026), d(17, 2, 2026), d(3, 4, 2026), d(4, 6, 2026)},
        {2038, d(25, 4, 2038), d(9, 3, 2038), d(23, 4, 2038), d(24, 6, 2038)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        EXPECT_EQ(s(diasuteis::Pascoa(c.ano)), s(c.pascoa));
        EXPECT_TRUE(diasuteis::EhFeriado(c.carnaval));
        EXPECT_TRUE(diasuteis::EhFeriado(c.carnaval.addDays(-1))); // Monday of Carnival
        EXPECT_FALSE(diasuteis::EhFeriado(c.carnaval.addDays(1))); // Ash Wednesday opens
        EXPECT_TRUE(diasuteis::EhFeriado(c.sextaSanta));
        EXPECT_TRUE(diasuteis::EhFeriado(c.corpus));
    }
    EXPECT_EQ(diasuteis::FeriadosNacionais(2026).size(), 13);
    // Black Consciousness Day is national from 2024.
    EXPECT_FALSE(diasuteis::EhFeriado(d(20, 11, 2023)));
    EXPECT_TRUE(diasuteis::EhFeriado(d(20, 11, 2024)));
}

TEST(DiasUteis, ADueDateWithoutBankingMovesToTheNextBusinessDay) {
    struct Caso {
        QDate vencimento, efetivo;
    };
    const Caso casos[] = {
        {d(11, 12, 2026), d(11, 12, 2026)}, // a Friday
        {d(12, 12, 2026), d(14, 12, 2026)}, // Saturday -> Monday
        {d(13, 12, 2026), d(14, 12, 2026)}, // Sunday -> Monday
        {d(14, 2, 2026), d(18, 2, 2026)},   // Saturday before Carnival -> Ash Wednesday
        {d(3, 4, 2026), d(6, 4, 2026)},     // Good Friday -> Monday
        {d(25, 12, 2026), d(28, 12, 2026)}, // Christmas on a Friday
        {d(1, 1, 2027), d(4, 1, 2027)},     // New Year on a Friday
        {d(20, 11, 2026), d(23, 11, 2026)}, // Black Consciousness on a Friday
        {d(4, 6, 2026), d(5, 6, 2026)},     // Corpus Christi on a Thursday
    };
    for (const Caso& c : casos)
        EXPECT_EQ(s(diasuteis::ProximoDiaUtil(c.vencimento)), s(c.efetivo)) << s(c.vencimento);
    EXPECT_EQ(s(diasuteis::UltimoDiaUtilAte(d(6, 4, 2026))), s(d(6, 4, 2026)));
    EXPECT_EQ(s(diasuteis::UltimoDiaUtilAte(d(5, 4, 2026))), s(d(2, 4, 2026)));
    EXPECT_EQ(s(diasuteis::SomarDiasUteis(d(2, 4, 2026), 3)), s(d(8, 4, 2026)));
    EXPECT_EQ(s(diasuteis::SomarDiasUteis(d(12, 12, 2026), 1)), s(d(14, 12, 2026)));
    EXPECT_EQ(s(diasuteis::SomarDiasUteis(d(11, 12, 2026), 0)), s(d(11, 12, 2026)));
}

TEST(Lembrete, OverdueAndFallingDueCountedAsTheBankDoes) {
    struct Caso {
        const char* nome;
        QDate hoje;
        int dias;
        QDate ultimaVencida, ultimaAVencer;
    };
    const Caso casos[] = {
        // Monday: what fell due on the weekend is due today, not late.
        {"segunda", d(14, 12, 2026), 3, d(11, 12, 2026), d(17, 12, 2026)},
        // Friday: three business days reach Wednesday; the weekend comes with them.
        {"sexta", d(11, 12, 2026), 3, d(10, 12, 2026), d(16, 12, 2026)},
        // Thursday before Good Friday: Monday, Tuesday, Wednesday.
        {"semana santa", d(2, 4, 2026), 3, d(1, 4, 2026), d(8, 4, 2026)},
        // Opened on a Saturday: Friday's bills are late; Saturday's fall due on Monday.
        {"sabado", d(12, 12, 2026), 1, d(11, 12, 2026), d(14, 12, 2026)},
        // Friday before Carnival, two business days: Ash Wednesday and Thursday.
        {"carnaval", d(13, 2, 2026), 2, d(12, 2, 2026), d(19, 2, 2026)},
        {"so vencidas", d(14, 12, 2026), 0, d(11, 12, 2026), d(14, 12, 2026)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const lembrete::Faixas f = lembrete::Calcular(c.hoje, c.dias);
        EXPECT_EQ(s(f.ultimaVencida), s(c.ultimaVencida));
        EXPECT_EQ(s(f.ultimaAVencer), s(c.ultimaAVencer));
    }
}

TEST(Lembrete, GroupsWithTheirTotalsAndBranches) {
    const lembrete::Faixas f = lembrete::Calcular(d(14, 12, 2026), 3);
    const auto p = [](int cod, const QDate& v, double r, int filial, const char* nome) {
        lembrete::Parcela x;
        x.codParcela = cod;
        x.vencimento = v;
        x.restante = r;
        x.codFilial = filial;
        x.filial = QString::fromUtf8(nome);
        return x;
    };
    const lembrete::Resumo r =
        lembrete::Resumir(f, {p(1, d(10, 12, 2026), 100.10, 1, "Matriz"), p(2, d(11, 12, 2026), 0.2, 2, "São Paulo"),
                              p(3, d(13, 12, 2026), 50, 1, "Matriz"), p(4, d(17, 12, 2026), 1000.005, 2, "São Paulo"),
                              p(5, d(18, 12, 2026), 7, 1, "Matriz"), p(6, d(1, 12, 2026), 1.0, 1, "Matriz")});
    ASSERT_EQ(r.vencidas.parcelas.size(), 3u);
    EXPECT_EQ(r.vencidas.parcelas.front().codParcela, 6); // by due date
    EXPECT_DOUBLE_EQ(r.vencidas.total, 101.3);
    ASSERT_EQ(r.aVencer.parcelas.size(), 2u); // Sunday's and Thursday's; Friday's is beyond the window
    EXPECT_DOUBLE_EQ(r.aVencer.total, 1050.01);
    ASSERT_EQ(r.vencidas.porFilial.size(), 2);
    EXPECT_EQ(r.vencidas.porFilial[0].filial, QStringLiteral("Matriz"));
    EXPECT_DOUBLE_EQ(r.vencidas.porFilial[0].total, 101.1);
    EXPECT_EQ(r.vencidas.porFilial[0].parcelas, 2);
    EXPECT_DOUBLE_EQ(r.vencidas.porFilial[1].total, 0.2);
    EXPECT_FALSE(r.vazio());
}

TEST(FluxoCaixa, PeriodsByWeekDayAndMonthWithTheOverdueFirst) {
    const QDate quarta = d(9, 12, 2026);
    const auto semanas = fluxocaixa::Faixas(quarta, fluxocaixa::Escala::Semanas);
    ASSERT_EQ(semanas.size(), 14u);
    EXPECT_TRUE(semanas[0].vencidas);
    EXPECT_EQ(s(semanas[1].inicio), s(quarta));
    EXPECT_EQ(s(semanas[1].fim), s(d(13, 12, 2026))); // to Sunday
    EXPECT_EQ(s(semanas[2].inicio), s(d(14, 12, 2026)));
    EXPECT_EQ(s(semanas[13].fim), s(d(7, 3, 2027)));
    EXPECT_EQ(fluxocaixa::Faixas(quarta, fluxocaixa::Escala::Dias).size(), 91u);
    const auto meses = fluxocaixa::Faixas(quarta, fluxocaixa::Escala::Meses);
    ASSERT_EQ(meses.size(), 13u);
    EXPECT_EQ(s(meses[1].fim), s(d(31, 12, 2026)));
    EXPECT_EQ(s(meses[12].fim), s(d(30, 11, 2027)));
}

TEST(FluxoCaixa, AmountsLandWhereTheBankTakesThemWithARunningTotal) {
    const QDate hoje = d(9, 12, 2026); // a Wednesday
    const std::vector<fluxocaixa::Soma> parcelas{
        {d(1, 12, 2026), 100, 1},    // late
        {d(13, 12, 2026), 10, 1},    // Sunday: Monday 14, the second week
        {d(12, 12, 2026), 5, 2},     // Saturday: also Monday
        {d(10, 12, 2026), 1.005, 1}, // this week
        {d(25, 12, 2026), 7, 1},     // Christmas, a Friday: Monday 28
        {d(1, 6, 2027), 99, 1},      // beyond thirteen weeks
    };
    const std::vector<fluxocaixa::Soma> cheques{{d(8, 12, 2026), 20, 1}, {d(9, 12, 2026), 30, 1}};
    const auto p = fluxocaixa::Projetar(hoje, fluxocaixa::Escala::Semanas, parcelas, cheques);
    EXPECT_DOUBLE_EQ(p.faixas[0].parcelas, 100);
    EXPECT_DOUBLE_EQ(p.faixas[0].cheques, 20);
    EXPECT_DOUBLE_EQ(p.faixas[1].parcelas, 1.01);
    EXPECT_DOUBLE_EQ(p.faixas[1].cheques, 30);
    EXPECT_DOUBLE_EQ(p.faixas[2].parcelas, 15);
    EXPECT_EQ(p.faixas[2].qtdParcelas, 3);
    EXPECT_DOUBLE_EQ(p.faixas[3].parcelas, 0); // Christmas week: nothing left for Friday
    EXPECT_DOUBLE_EQ(p.faixas[4].parcelas, 7);
    EXPECT_DOUBLE_EQ(p.posteriores, 99);
    EXPECT_DOUBLE_EQ(p.faixas[2].acumulado, 166.01);
    EXPECT_DOUBLE_EQ(p.faixas.back().acumulado, 173.01);

    // The due dates behind a period are the ones that land in it.
    const auto [de, ate] = fluxocaixa::Vencimentos(p.faixas[2], hoje);
    EXPECT_EQ(s(de), s(d(12, 12, 2026)));
    EXPECT_EQ(s(ate), s(d(18, 12, 2026)));
    const auto [de1, ate1] = fluxocaixa::Vencimentos(p.faixas[1], hoje);
    EXPECT_EQ(s(de1), s(hoje));
    EXPECT_EQ(s(ate1), s(d(11, 12, 2026)));
    const auto [de0, ate0] = fluxocaixa::Vencimentos(p.faixas[0], hoje);
    EXPECT_FALSE(de0.isValid());
    EXPECT_EQ(s(ate0), s(d(8, 12, 2026)));
}

TEST(Planilha, CsvFieldsTheBrazilianWay) {
    using planilha::Tipo;
    struct Caso {
        QVariant valor;
        Tipo tipo;
        const char* esperado;
    };
    const Caso casos[] = {
        {1234.5, Tipo::Numero, "1234,50"},
        {-0.004, Tipo::Numero, "0,00"},
        {2.675, Tipo::Numero, "2,68"},
        {QVariant(42), Tipo::Inteiro, "42"},
        {d(5, 3, 2026), Tipo::Data, "05/03/2026"},
        {QStringLiteral("São João"), Tipo::Texto, "São João"},
        {QStringLiteral("A;B"), Tipo::Texto, "\"A;B\""},
        {QStringLiteral("Diz \"oi\""), Tipo::Texto, "\"Diz \"\"oi\"\"\""},
        {QVariant(), Tipo::Numero, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(planilha::campoCsv(c.valor, c.tipo).toStdString(), std::string(c.esperado));
    EXPECT_EQ(planilha::formatoDoArquivo(QStringLiteral("/tmp/a.CSV")), planilha::Formato::Csv);
    EXPECT_EQ(planilha::formatoDoArquivo(QStringLiteral("/tmp/a.xlsx")), planilha::Formato::Xlsx);
}

} // namespace
