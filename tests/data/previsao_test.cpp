// Looking ahead and taking data out, on the sample database: exported lists read back, the cash-flow
// projection and the reminder against the server's own sums.

#include "support/modulos.h"
#include "support/planilhas.h"

#include "common/diasuteis.h"
#include "data/exportacao.h"
#include "data/fluxocaixa.h"
#include "data/lembrete.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "platform/db/resultado.h"
#include "platform/db/statement.h"

#include <QTemporaryDir>

namespace {

using testing_support::lerCsv;
using testing_support::lerXlsx;

// A supplier whose name needs quoting in CSV and keeps its accents, with an open installment of an odd value.
const QString kNome = QStringLiteral("José D'Ávila; Irmãos \"Ltda\"");

// Fixture for the cash-flow and export tests. Its SetUp puts one known supplier and installment on
// the server, and its helpers read the server through a second connection. The tests compare that
// second connection's figures with what the modules show, export and project.
class PrevisaoTest : public testing_support::ModulosTest {
protected:
    // The five inserts chain supplier, movement, account and installment, all under key 900001.
    // This lets each test find the fixture's row by CODPARCELA 900001. The movement takes the
    // first chart-of-accounts code found and sits on branch 2. The installment is 1234.5678, due
    // two days after the server's current date.
    void SetUp() override {
        ModulosTest::SetUp();
        // This connection is local to SetUp and separate from outra_. The transaction is destroyed
        // before it, because it was declared after it.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        // Each single quote in kNome is doubled for the SQL literal, so D'Ávila is written as
        // D''Ávila. Semicolons and double quotes go in unchanged.
        const QStringList sql{
            QStringLiteral("INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, STATUS) VALUES (900001, '%1', 'A')")
                .arg(QString(kNome).replace(QLatin1Char('\''), QStringLiteral("''"))),
            QStringLiteral("INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA) "
                           "SELECT 900001, CODIGOCONTABIL, 2, 'DP', CURRENT_DATE FROM PLANOSDECONTAS ROWS 1"),
            QStringLiteral("INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (900001, 900001)"),
            QStringLiteral("INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (900001, 900001)"),
            QStringLiteral("INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, "
                           "PAGO) VALUES (900001, 900001, 1, 1234.5678, CURRENT_DATE + 2, 'N')")};
        for (const QString& s : sql)
            db::executeSql(&t, s);
        // Committing puts the rows on the server before any test runs, so the other connections
        // can read them.
        t.commit();
    }

    // As another workstation reads them.
    std::vector<std::vector<QVariant>> selecionar(const QString& sql, const QVariantList& p = {}) {
        // The reading connection opens on first use and is kept for the rest of the test. Each
        // call then runs in a fresh Transaction on it.
        if (!outra_)
            outra_ = testing_support::connect(caminho);
        db::Transaction t(outra_.get());
        return db::selectSql(&t, sql, p);
    }
    // The reading connection is closed before the base fixture tears down.
    void TearDown() override {
        outra_.reset();
        ModulosTest::TearDown();
    }
    std::unique_ptr<db::Database> outra_;
    double soma(const QString& sql, const QVariantList& p = {}) {
        const auto r = selecionar(sql, p);
        return r.empty() ? 0 : r[0][0].toDouble();
    }
    // Refilters the payables list with no extra condition. It is ordered by due date, then
    // installment code, the same order as the server query in the CSV test.
    db::Dataset* abertas() {
        TDmMovimento* mov = modulos->dmMovimento;
        mov->FiltrarContasPagar(QString(), QStringLiteral("ORDER BY PC.VENCIMENTO, PC.CODPARCELA"));
        mov->QContasPagar->open();
        return mov->QContasPagar;
    }
    // Each entry pairs a field name with its header. The order fixes the column positions 0 to 3
    // that the tests index, and the headers must appear as the second exported line.
    const QList<exportacao::Coluna> colunas{{QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor")},
                                            {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento")},
                                            {QStringLiteral("RESTANTE"), QStringLiteral("Restante")},
                                            {QStringLiteral("CODPARCELA"), QStringLiteral("Cód. Parcela")}};
    // The directory and the exported files are removed when the fixture is destroyed.
    QTemporaryDir pasta;
};

TEST_F(PrevisaoTest, CsvHoldsTheWholeOpenListWithTypesAccentsAndTotals) {
    db::Dataset* lista = abertas();
    // The cursor is moved to record 2 before exporting, so the check after the export shows that
    // Exportar leaves it there.
    lista->setRecNo(2);
    const QString arquivo = pasta.filePath(QStringLiteral("abertas.csv"));
    qint64 total = -1;
    // The progress callback keeps only the last total it reports. The test expects that total to
    // equal the returned row count.
    const qint64 n = exportacao::Exportar(lista, colunas, QStringLiteral("Contas a Pagar — Todas em aberto"), arquivo,
                                          [&](qint64, qint64 t) { total = t; });
    const auto csv = lerCsv(arquivo);
    const auto linhas = selecionar(QStringLiteral("SELECT FORNECEDOR, VENCIMENTO, RESTANTE, CODPARCELA FROM "
                                                  "SPCONTASPAGAR WHERE PAGO='N' ORDER BY VENCIMENTO, CODPARCELA"));
    EXPECT_EQ(n, qint64(linhas.size()));
    EXPECT_EQ(total, n);
    EXPECT_EQ(lista->recNo(), 2); // the list stays where the user stood
    EXPECT_TRUE(csv.bom);
    // Two lines come before the data: the title alone, then the headers.
    ASSERT_EQ(csv.linhas.size(), linhas.size() + 2);
    EXPECT_EQ(csv.linhas[0], QStringList{QStringLiteral("Contas a Pagar — Todas em aberto")});
    EXPECT_EQ(csv.linhas[1], (QStringList{QStringLiteral("Fornecedor"), QStringLiteral("Vencimento"),
                                          QStringLiteral("Restante"), QStringLiteral("Cód. Parcela")}));
    double somaCsv = 0, esperado = 0;
    bool achou = false;
    for (int i = 2; i < csv.linhas.size(); ++i) {
        const QStringList& l = csv.linhas[i];
        ASSERT_EQ(l.size(), 4);
        EXPECT_TRUE(QDate::fromString(l[1], QStringLiteral("dd/MM/yyyy")).isValid()) << l[1].toStdString();
        // Amounts use a decimal comma and no thousands point, so 1234.5678 must appear as 1234,57.
        EXPECT_TRUE(l[2].contains(QLatin1Char(',')) && !l[2].contains(QLatin1Char('.'))) << l[2].toStdString();
        somaCsv += QString(l[2]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        if (l[3] == QStringLiteral("900001")) {
            achou = true;
            EXPECT_EQ(l[0], kNome);
            EXPECT_EQ(l[2], QStringLiteral("1234,57"));
            EXPECT_EQ(l[1], QDate::currentDate().addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
        }
    }
    EXPECT_TRUE(achou);
    for (const auto& l : linhas)
        esperado += planilha::centavos(l[2].toDouble());
    EXPECT_NEAR(somaCsv, esperado, 1e-6);
}

TEST_F(PrevisaoTest, XlsxHoldsNumbersDatesAndTextsOfTheWholeList) {
    db::Dataset* lista = abertas();
    const QString arquivo = pasta.filePath(QStringLiteral("abertas.xlsx"));
    const qint64 n = exportacao::Exportar(lista, colunas, QStringLiteral("Contas a Pagar — Todas em aberto"), arquivo);
    const auto x = lerXlsx(arquivo);
    const double esperado = soma(QStringLiteral("SELECT SUM(RESTANTE) FROM SPCONTASPAGAR WHERE PAGO='N'"));
    // As in the CSV, a title row and a header row come before the n data rows.
    ASSERT_EQ(x.linhas.size(), n + 2);
    ASSERT_FALSE(x.linhas[0].isEmpty());
    EXPECT_EQ(x.linhas[0][0].valor, QStringLiteral("Contas a Pagar — Todas em aberto"));
    ASSERT_EQ(x.linhas[1].size(), 4);
    EXPECT_EQ(x.linhas[1][3].valor, QStringLiteral("Cód. Parcela"));
    // The workbook's styles must hold a date format and a two-decimal number format for the date
    // and amount columns.
    EXPECT_TRUE(x.estilos.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    EXPECT_TRUE(x.estilos.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    double somaXlsx = 0;
    bool achou = false;
    const QDate base(1899, 12, 30);
    for (int i = 2; i < x.linhas.size(); ++i) {
        const auto& l = x.linhas[i];
        ASSERT_EQ(l.size(), 4);
        // Only text cells carry a type. Dates, amounts and CODPARCELA carry none, yet CODPARCELA
        // is still compared through its string value "900001".
        EXPECT_NE(l[0].tipo, QString()); // text
        EXPECT_EQ(l[1].tipo, QString()); // numbers: no type
        EXPECT_EQ(l[2].tipo, QString());
        EXPECT_EQ(l[3].tipo, QString());
        EXPECT_FALSE(l[1].estilo.isEmpty());
        somaXlsx += l[2].valor.toDouble();
        if (l[3].valor == QStringLiteral("900001")) {
            achou = true;
            EXPECT_EQ(l[0].valor, kNome);
            EXPECT_EQ(l[2].valor, QStringLiteral("1234.57"));
            EXPECT_EQ(base.addDays(l[1].valor.toInt()), QDate::currentDate().addDays(2));
        }
    }
    EXPECT_TRUE(achou);
    // The server sum is not rounded, while every cell is rounded to cents and so moves by at most
    // 0.005. The tolerance therefore grows with the row count.
    EXPECT_NEAR(somaXlsx, esperado, 0.005 * double(n));
}

TEST_F(PrevisaoTest, AGroupedListCountsAsItShows) {
    TDmMovimento* mov = modulos->dmMovimento;
    mov->FiltrarChequesPagar(QString());
    mov->QPesquisaChPagar->open();
    ASSERT_GT(mov->QPesquisaChPagar->recordCount(), 0);
    // contarResultado must give the count the list itself shows, and Exportar must write and
    // return that same number of rows.
    EXPECT_EQ(db::contarResultado(mov->QPesquisaChPagar), mov->QPesquisaChPagar->recordCount());
    const QString arquivo = pasta.filePath(QStringLiteral("cheques.csv"));
    EXPECT_EQ(exportacao::Exportar(mov->QPesquisaChPagar, {{QStringLiteral("VALOR"), QStringLiteral("Valor")}},
                                   QStringLiteral("Cheques"), arquivo),
              mov->QPesquisaChPagar->recordCount());
}

TEST_F(PrevisaoTest, ReadingAgainGivesTheRowsAsTheListHasThemCalculatedFieldsToo) {
    db::Dataset* planos = modulos->dm->QPlanosPgto;
    planos->close();
    planos->open();
    ASSERT_GT(planos->recordCount(), 0);
    ASSERT_NE(planos->findField(QStringLiteral("TIPOTEXTO")), nullptr);
    int r = 0;
    // lerResultado calls back once per row with every field's value. r keeps the row index, so
    // each value is compared with rowValue at that row, including the calculated TIPOTEXTO.
    const qint64 n = db::lerResultado(planos, [&](const std::vector<QVariant>& valores) {
        ASSERT_EQ(valores.size(), planos->fields().size());
        for (size_t i = 0; i < valores.size(); ++i)
            EXPECT_EQ(valores[i], planos->rowValue(r, int(i))) << planos->fields()[i]->fieldName().toStdString();
        ++r;
    });
    EXPECT_EQ(n, planos->recordCount());
    db::Dataset* lista = abertas();
    r = 0;
    // On the payables list only CODPARCELA is compared, at its own field index. Afterwards r must
    // equal the row count.
    db::lerResultado(lista, [&](const std::vector<QVariant>& valores) {
        EXPECT_EQ(valores[size_t(lista->field(QStringLiteral("CODPARCELA"))->index())],
                  lista->rowValue(r, lista->field(QStringLiteral("CODPARCELA"))->index()));
        ++r;
    });
    EXPECT_EQ(r, lista->recordCount());
}

TEST_F(PrevisaoTest, ProjectionMatchesTheServersSumsPeriodByPeriod) {
    const QDate hoje = QDate::currentDate();
    struct Caso {
        const char* nome;
        fluxocaixa::Escala escala;
        fluxocaixa::Filtro filtro;
    };
    // The cases cover the three scales with no filter, months on branch 2, and weeks for the
    // fixture's supplier 900001.
    const Caso casos[] = {
        {"semanas", fluxocaixa::Escala::Semanas, {}},
        {"dias", fluxocaixa::Escala::Dias, {}},
        {"meses", fluxocaixa::Escala::Meses, {}},
        {"filial 2", fluxocaixa::Escala::Meses, {2, {}, {}}},
        {"fornecedor", fluxocaixa::Escala::Semanas, {0, QStringLiteral("900001"), {}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fluxocaixa::Projecao p = fluxocaixa::Ler(modulos->dm->Transaction, hoje, c.escala, c.filtro);
        double parcelas = 0, cheques = 0;
        for (const fluxocaixa::Faixa& f : p.faixas) {
            // When a period has no valid start, it takes everything due up to its end, overdue
            // items included. Otherwise it takes only the due dates between start and end.
            const auto [de, ate] = fluxocaixa::Vencimentos(f, hoje);
            const QString faixa = de.isValid() ? QStringLiteral(" AND VENCIMENTO BETWEEN :DE AND :ATE")
                                               : QStringLiteral(" AND VENCIMENTO <= :ATE");
            const QVariantList datas = de.isValid() ? QVariantList{de, ate} : QVariantList{ate};
            const double sp = soma(QStringLiteral("SELECT SUM(RESTANTE) FROM SPCONTASPAGAR PC WHERE PAGO='N'") + faixa +
                                       fluxocaixa::PecaParcelas(c.filtro),
                                   datas);
            // Cheques are summed over DISTINCT code, value and date, so a cheque that repeats in
            // the view's rows counts once.
            const double sc = soma(QStringLiteral("SELECT SUM(VALOR) FROM (SELECT DISTINCT SP.CODCHEQUE, SP.VALOR, "
                                                  "SP.VENCIMENTO FROM SPCHEQUESPAGAR SP WHERE 1=1") +
                                       faixa + fluxocaixa::PecaCheques(c.filtro) + QLatin1Char(')'),
                                   datas);
            // Each period's figures must equal the server sums for its dates and filter, rounded
            // to cents.
            EXPECT_DOUBLE_EQ(f.parcelas, planilha::centavos(sp)) << f.rotulo.toStdString();
            EXPECT_DOUBLE_EQ(f.cheques, planilha::centavos(sc)) << f.rotulo.toStdString();
            parcelas += f.parcelas;
            cheques += f.cheques;
            // acumulado must be the running total of installments and cheques over this period and
            // all earlier ones.
            EXPECT_NEAR(f.acumulado, parcelas + cheques, 1e-6);
        }
        const QDate fim = p.faixas.back().fim;
        // This ties posteriores to the server sums up to the last period's end, fim. The tolerance
        // is one cent per period, to absorb the per-period rounding to cents.
        EXPECT_NEAR(
            parcelas + p.posteriores,
            soma(QStringLiteral("SELECT SUM(RESTANTE) FROM SPCONTASPAGAR PC WHERE PAGO='N' AND VENCIMENTO <= :F") +
                     fluxocaixa::PecaParcelas(c.filtro),
                 {fim}) +
                soma(QStringLiteral("SELECT SUM(VALOR) FROM (SELECT DISTINCT SP.CODCHEQUE, SP.VALOR, SP.VENCIMENTO "
                                    "FROM SPCHEQUESPAGAR SP WHERE SP.VENCIMENTO <= :F") +
                         fluxocaixa::PecaCheques(c.filtro) + QLatin1Char(')'),
                     {fim}) -
                cheques,
            0.01 * double(p.faixas.size()));
    }
    // The sample has both kinds of outgoing money.
    const fluxocaixa::Projecao todas = fluxocaixa::Ler(modulos->dm->Transaction, hoje, fluxocaixa::Escala::Meses, {});
    // The sample must give the first monthly period some installment money, and acumulado must
    // grow from the first period to the last.
    EXPECT_GT(todas.faixas.front().parcelas, 0);
    EXPECT_GT(todas.faixas.back().acumulado - todas.faixas.front().acumulado, 0);
}

TEST_F(PrevisaoTest, APeriodListsTheInstallmentsAndChequesThatMakeItUp) {
    const QDate hoje = QDate::currentDate();
    const fluxocaixa::Projecao p = fluxocaixa::Ler(modulos->dm->Transaction, hoje, fluxocaixa::Escala::Meses, {});
    fluxocaixa::Listas listas(modulos->dm->Transaction);
    int vistas = 0;
    for (const fluxocaixa::Faixa& f : p.faixas) {
        // Abrir reopens both detail lists for this period with the same empty filter the
        // projection used.
        listas.Abrir(f, hoje, {});
        double parcelas = 0, cheques = 0;
        const int r = listas.QParcelasFaixa->field(QStringLiteral("RESTANTE"))->index();
        for (int i = 0; i < listas.QParcelasFaixa->recordCount(); ++i)
            parcelas += listas.QParcelasFaixa->rowValue(i, r).toDouble();
        const int v = listas.QChequesFaixa->field(QStringLiteral("VALOR"))->index();
        for (int i = 0; i < listas.QChequesFaixa->recordCount(); ++i)
            cheques += listas.QChequesFaixa->rowValue(i, v).toDouble();
        // The rows listed for a period, summed and rounded to cents, must give the period's
        // figures.
        EXPECT_DOUBLE_EQ(planilha::centavos(parcelas), f.parcelas) << f.rotulo.toStdString();
        EXPECT_DOUBLE_EQ(planilha::centavos(cheques), f.cheques) << f.rotulo.toStdString();
        // The count of listed installment rows across all periods must be above zero, so the sums
        // above cannot all pass on empty lists.
        vistas += listas.QParcelasFaixa->recordCount();
    }
    EXPECT_GT(vistas, 0);
}

TEST_F(PrevisaoTest, ReminderTotalsMatchTheServersSums) {
    const QDate hoje = QDate::currentDate();
    const lembrete::Resumo r = lembrete::Ler(modulos->dm->Transaction, hoje, 3);
    // Overdue means due on or before ultimaVencida. To come means after that date and up to
    // ultimaAVencer, so the two windows do not overlap.
    const double vencidas =
        soma(QStringLiteral("SELECT SUM(RESTANTE) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO <= :A"),
             {r.faixas.ultimaVencida});
    const double aVencer =
        soma(QStringLiteral("SELECT SUM(RESTANTE) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO > :A "
                            "AND VENCIMENTO <= :B"),
             {r.faixas.ultimaVencida, r.faixas.ultimaAVencer});
    EXPECT_DOUBLE_EQ(r.vencidas.total, planilha::centavos(vencidas));
    EXPECT_DOUBLE_EQ(r.aVencer.total, planilha::centavos(aVencer));
    EXPECT_GT(r.vencidas.parcelas.size(), 0u);
    // Today's 1234,5678 of branch 2, two days ahead, is in the window whenever those days are business days.
    if (diasuteis::ProximoDiaUtil(hoje.addDays(2)) <= r.faixas.ultimaAVencer) {
        double filial2 = 0;
        for (const lembrete::TotalFilial& t : r.aVencer.porFilial)
            if (t.codFilial == 2)
                filial2 = t.total;
        // GE rather than EQ, since other branch-2 installments may add to the total. 1234.57 is
        // the fixture's 1234.5678 in cents.
        EXPECT_GE(filial2, 1234.57);
    }
}

} // namespace
