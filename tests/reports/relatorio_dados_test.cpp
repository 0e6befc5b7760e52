/*
 * Runs shipped report templates, and templates built in code, over the sample database through a
 * TFBuilder host, then checks the laid-out page text against totals and rows read straight from
 * the database. Each test fills the host's dataset slots the way a print screen would: preparar
 * sets a slot's SQL and the pipeline name a template reads, then carregar loads a template file or
 * the test sets a template itself. Laying out closes the report's own data, so a test that lays
 * out twice reopens the master first. The fixture points the report folder at the models folder
 * and the root at a temporary folder before the shared setup runs.
 */
#include "data/tdm.h"
#include "support/ambiente.h"
#include "data/tdmauxiliar.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelcompra.h"
#include "support/modulos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reports run by the host over the sample database.
class RelatorioDados : public testing_support::ModulosTest {
protected:
    // The variables are set before ModulosTest::SetUp runs, so anything that setup reads from them
    // already sees the models folder and this test's temporary root.
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", QByteArray(CP_MODELOS_DIR));
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        ModulosTest::SetUp();
        host = std::make_unique<TFBuilder>();
    }
    void TearDown() override {
        // The host is released first, while the shared environment it was built on is still up;
        // the folder variables are restored last.
        host.reset();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    // What a print screen does: the slot's SQL, its pipeline name, open.
    void preparar(db::Dataset* q, report::DatasetPipeline* p, const QStringList& sql, const QString& nome) {
        // The slot is closed before its SQL changes and reopened after the pipeline is renamed, so
        // a slot reused across templates never keeps rows from its previous query.
        q->close();
        q->setSql(sql);
        p->setName(nome);
        q->open();
    }
    void carregar(const QString& modelo) {
        // The model name is turned into a file path by TFBuilder::arquivoModelo, and only then is
        // the file loaded.
        host->Report->templateFileName = TFBuilder::arquivoModelo(modelo);
        host->Report->loadFromFile();
    }
    static QString textoDoPdf(const QString& pdf) {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString todasAsPaginas() {
        // Each call makes a fresh layout, which runs the report, so slots whose pipelines close at
        // the end are closed once this returns.
        QString s;
        for (const report::Page& p : host->Report->layout())
            s += p.textDump();
        return s;
    }

    QTemporaryDir raiz;
    std::unique_ptr<TFBuilder> host;
};

// The payables report groups the open installments by supplier with the supplier's totals and the grand total.
TEST_F(RelatorioDados, PayablesBySupplierWithTotals) {
    // Only unpaid installments are read, ordered by supplier and then by due date, so each
    // supplier's rows are contiguous for the template's groups.
    preparar(host->QMaster, host->PipeMaster,
             {QStringLiteral("SELECT * FROM SPCONTASPAGAR"), QStringLiteral("WHERE PAGO = 'N'"),
              QStringLiteral("ORDER BY FORNECEDOR, VENCIMENTO")},
             QStringLiteral("CONTAS_PAGAR"));
    // An empty sample would let the counts below pass trivially with zero suppliers.
    ASSERT_FALSE(host->QMaster->isEmpty());
    carregar(QStringLiteral("CONTAS A PAGAR POR FORNECEDOR"));
    const QString texto = todasAsPaginas();
    // One query gives both expectations: the number of distinct suppliers, which must equal the
    // number of supplier total lines, and the grand total over the same unpaid rows.
    const auto porFornecedor = db::executeSql(
        Dm()->Transaction, QStringLiteral("SELECT COUNT(DISTINCT FORNECEDOR), SUM(RESTANTE) FROM SPCONTASPAGAR "
                                          "WHERE PAGO = 'N'"));
    const int fornecedores = porFornecedor.at(0).toInt();
    EXPECT_EQ(int(texto.count(QStringLiteral(" Total de "))), fornecedores) << texto.toStdString();
    // The grand total is formatted with the mask ###,##0.00, so the printed text must match it to
    // the cent, separators included.
    EXPECT_TRUE(texto.contains(db::formatFloat(QStringLiteral("###,##0.00"), porFornecedor.at(1).toDouble())))
        << texto.toStdString();
    // One supplier's total, checked against the database.
    db::Transaction* tr = Dm()->Transaction;
    // FIRST 1 with ORDER BY 1 takes the group with the lowest FORNECEDOR value, so the same
    // supplier is checked on every run.
    const auto um = db::executeSql(tr, QStringLiteral("SELECT FIRST 1 FORNECEDOR, SUM(RESTANTE) FROM SPCONTASPAGAR "
                                                      "WHERE PAGO = 'N' GROUP BY FORNECEDOR ORDER BY 1"));
    const QString linhaTotal = QStringLiteral("Total de ") + um.at(0).toString();
    const qsizetype onde = texto.indexOf(linhaTotal);
    ASSERT_GE(onde, 0);
    // The 200-character window starts at the label. Section 0 is the rest of the label's line, so
    // sections 1 and 2 are the two lines that follow it, where this supplier's sum must appear.
    const QString resto = texto.mid(onde, 200).section(QLatin1Char('\n'), 1, 2);
    EXPECT_TRUE(resto.contains(db::formatFloat(QStringLiteral("###,##0.00"), um.at(1).toDouble())))
        << resto.toStdString();
    // The report's data is closed when it ends; the company stays open.
    EXPECT_FALSE(host->QMaster->active());
    EXPECT_TRUE(host->QEmpresa->active());
}

// A detail slot re-reads for every master row, taking the parameters the screen left unset from the master's
// columns; a master row without detail rows still prints.
TEST_F(RelatorioDados, DetailSlotFollowsItsMaster) {
    // The master lists every installment, paid or not, and is the PARCELAS pipeline that the main
    // section reads.
    preparar(
        host->QMaster, host->PipeMaster,
        {QStringLiteral("SELECT CODPARCELA, FORNECEDOR FROM SPCONTASPAGAR"), QStringLiteral("ORDER BY CODPARCELA")},
        QStringLiteral("PARCELAS"));
    // The detail query has two parameters. CODPARCELA is left unset so that it comes from the
    // current master row, and MINIMO is set by hand below.
    preparar(host->Q1, host->Pipe1,
             {QStringLiteral("SELECT VALOR FROM PARCELASPGTO WHERE CODPARCELA = :CODPARCELA AND VALOR > :MINIMO"),
              QStringLiteral("ORDER BY CODPARCELAPGTO")},
             QStringLiteral("PAGAMENTOS"));
    // The dataset is reopened with MINIMO set, the way a screen would set it; a parameter that
    // already has a value is kept rather than taken from the master.
    host->Q1->close();
    host->Q1->paramByName(QStringLiteral("MINIMO")).setValue(0); // set by the screen: kept
    host->Q1->open();
    report::Template t;
    t.main.pipeline = QStringLiteral("PARCELAS");
    report::Item parcela;
    parcela.kind = report::ItemKind::Expression;
    // The expression joins a literal with the column, so installment 12 prints as P12.
    parcela.text = QStringLiteral("'P' + CODPARCELA");
    parcela.rect = QRectF(0, 0, 30, 5);
    t.main.detail = {true, 5, {parcela}};
    report::Section pg;
    pg.pipeline = QStringLiteral("PAGAMENTOS");
    report::Item valor;
    valor.kind = report::ItemKind::Expression;
    valor.text = QStringLiteral("'pg ' + Formatar('0.00', VALOR)");
    valor.rect = QRectF(10, 0, 30, 5);
    pg.detail = {true, 5, {valor}};
    // Nesting the payments section under the main section makes it a detail, and it is re-read for
    // each PARCELAS row.
    t.main.subsections.push_back(pg);
    host->Report->setTemplate(t);
    const QString texto = todasAsPaginas();

    QString esperado;
    // LIST over the ordered subquery returns every installment code in one comma-separated string,
    // which is split below to build the expected text in master order.
    const auto parcelas =
        db::executeSql(Dm()->Transaction, QStringLiteral("SELECT LIST(CODPARCELA, ',') FROM "
                                                         "(SELECT CODPARCELA FROM SPCONTASPAGAR ORDER BY CODPARCELA)"));
    int pagamentos = 0;
    for (const QString& cod : parcelas.at(0).toString().split(QLatin1Char(','))) {
        esperado += QStringLiteral("P") + cod + QLatin1Char('\n');
        // Each installment's payments are read again with the code written literally and the same
        // VALOR > 0 filter. This builds what the nested section should print under that
        // installment's P line; an installment with no payments adds only its P line.
        db::Dataset q(Dm()->Transaction);
        q.setSql(QStringLiteral("SELECT VALOR FROM PARCELASPGTO WHERE CODPARCELA = %1 AND VALOR > 0 ORDER BY "
                                "CODPARCELAPGTO")
                     .arg(cod));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            esperado += QStringLiteral("pg ") +
                        db::formatFloat(QStringLiteral("0.00"), q.value(QStringLiteral("VALOR")).toDouble()) +
                        QLatin1Char('\n');
            ++pagamentos;
        }
    }
    QString obtido;
    // Each dump line begins with the item's x and y, as in "0.0 0.0 P12". Section 2 keeps only the
    // printed text, so the comparison ignores positions.
    for (const QString& l : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        obtido += l.section(QLatin1Char(' '), 2) + QLatin1Char('\n');
    EXPECT_EQ(obtido, esperado);
    // Without this check, a sample with no payments at all would leave the nested section
    // untested.
    EXPECT_GT(pagamentos, 0) << "the sample has payments";
    // After the layout the detail slot is closed and the hand-set MINIMO survives, while
    // CODPARCELA is null again so the next run takes it from the master afresh.
    EXPECT_FALSE(host->Q1->active());
    EXPECT_EQ(host->Q1->paramByName(QStringLiteral("MINIMO")).value.toInt(), 0);
    EXPECT_TRUE(host->Q1->paramByName(QStringLiteral("CODPARCELA")).isNull()) << "taken afresh next time";
}

// A cheque printed from the paper's corner: amount, words, payee, place and date where the template puts them.
TEST_F(RelatorioDados, ChequeLayoutFromTheTextPipelines) {
    // The first cheque supplies its code for the master parameter, and its payee and amount for
    // the expected text.
    const auto cheque =
        db::executeSql(Dm()->Transaction, QStringLiteral("SELECT FIRST 1 CODCHEQUE, NOME, VALOR FROM SPCHEQUESPAGAR"));
    ASSERT_FALSE(cheque.empty());
    preparar(host->QMaster, host->PipeMaster,
             {QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP"), QStringLiteral("WHERE SP.CODCHEQUE=:CODCHEQUE")},
             QStringLiteral("Cheque"));
    host->QMaster->close();
    // The parameter is set while the dataset is closed and then the dataset is reopened, so the
    // master holds only that cheque.
    host->QMaster->paramByName(QStringLiteral("CODCHEQUE")).setValue(cheque.at(0));
    host->QMaster->open();
    // Only the part of this text before the comma is expected at the words position; the
    // place-and-date text is checked separately at the end.
    host->ExportarTexto(QStringLiteral("UM MIL REAIS. X-X-X-,5 de Março de 2024"), QStringLiteral("Dados"));
    host->ExportarDataCheque(QStringLiteral("DataCheque"), QDate(2024, 3, 5));
    carregar(QStringLiteral("CHEQUE PADRAO"));
    const auto paginas = host->Report->layout();
    // The layout must give one page with the size of the cheque form, 175 by 80.
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(paginas[0].width, 175);
    EXPECT_EQ(paginas[0].height, 80);
    const QString t = paginas[0].textDump();
    // Each expected entry is the item's x and y followed by its text, so these checks fix both
    // what is printed and where: the amount at 128,9, the words at 22,17 and the payee at 10,30.
    EXPECT_TRUE(t.contains(QStringLiteral("128.0 9.0 ") +
                           db::formatFloat(QStringLiteral("###,##0.00"), cheque.at(2).toDouble())))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("22.0 17.0 UM MIL REAIS. X-X-X-"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("10.0 30.0 ") + cheque.at(1).toString())) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral(", 5 de MARçO de 2024"))) << t.toStdString();
}

// Every shipped template prints with the sample data, to PDF without any window; with CP_RENDER_DIR set the
// pages are also written as pictures to look at.
TEST_F(RelatorioDados, EveryShippedTemplatePrints) {
    // These are the default data for templates that read the payables pipeline; the branches below
    // replace the master for the other families.
    preparar(host->QMaster, host->PipeMaster,
             {QStringLiteral("SELECT * FROM SPCONTASPAGAR"), QStringLiteral("ORDER BY FORNECEDOR, VENCIMENTO")},
             QStringLiteral("CONTAS_PAGAR"));
    // The cheque code is read once, so every cheque template prints the same existing cheque.
    const auto cheque =
        db::executeSql(Dm()->Transaction, QStringLiteral("SELECT FIRST 1 CODCHEQUE FROM SPCHEQUESPAGAR"));
    host->ExportarTexto(
        QStringLiteral("CINCO MIL REAIS. X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-X-,12 de Dezembro de 2026"),
        QStringLiteral("Dados"));
    host->ExportarDataCheque(QStringLiteral("DataCheque"), QDate(2026, 12, 12));
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    QTemporaryDir dir;
    // The templates are listed sorted by name so failures come out in a stable order; chopped(4)
    // below removes ".rtm" to get the model name that carregar expects.
    const QStringList modelos =
        QDir(QStringLiteral(CP_MODELOS_DIR)).entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name);
    for (const QString& m : modelos) {
        const QString nome = m.chopped(4);
        // Name prefixes pick each family's data. The purchase templates are filled by the purchase
        // screen's own preparation for movement 1.
        if (nome.startsWith(QStringLiteral("RP 001 - COMPRA"))) {
            TFRelCompra::prepararDados(*host, 1);
        } else if (nome.startsWith(QStringLiteral("RP 0051"))) {
            preparar(host->QMaster, host->PipeMaster, {QStringLiteral("SELECT * FROM SPCHEQUESPAGAR")},
                     QStringLiteral("Cheques"));
        } else if (nome.startsWith(QStringLiteral("RECIBO PAGAMENTO"))) {
            preparar(host->QMaster, host->PipeMaster,
                     {QStringLiteral("SELECT * FROM SPCONTASPAGAS WHERE TOTALPAGO > 0")}, QStringLiteral("PARCELAS"));
            preparar(host->Q2, host->Pipe2, {QStringLiteral("SELECT * FROM CHEQUES")}, QStringLiteral("CHEQUES"));
            // RDB$DATABASE has exactly one row, so TOTAIS gives one row with the three fixed
            // amounts.
            preparar(host->QID1, host->PipeId1,
                     {QStringLiteral("SELECT 10.0 AS PAGO, 7.5 AS CHEQUES, 2.5 AS DINHEIRO FROM RDB$DATABASE")},
                     QStringLiteral("TOTAIS"));
        } else if (nome == QStringLiteral("CONTAS PAGAS")) {
            preparar(host->QMaster, host->PipeMaster,
                     {QStringLiteral("SELECT * FROM VWCONTASPAGAS"), QStringLiteral("ORDER BY DATAPGTO")},
                     QStringLiteral("CONTAS_PAGAS"));
        } else if (nome == QStringLiteral("RECIBO")) {
            preparar(host->QMaster, host->PipeMaster, {QStringLiteral("SELECT * FROM RECIBO")},
                     QStringLiteral("Recibo"));
        } else if (nome.startsWith(QStringLiteral("CHEQUE"))) {
            preparar(host->QMaster, host->PipeMaster,
                     {QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP"),
                      QStringLiteral("WHERE SP.CODCHEQUE=") + cheque.at(0).toString()},
                     QStringLiteral("Cheque"));
        } else {
            preparar(host->QMaster, host->PipeMaster,
                     {QStringLiteral("SELECT * FROM SPCONTASPAGAR"), QStringLiteral("ORDER BY FORNECEDOR, VENCIMENTO")},
                     QStringLiteral("CONTAS_PAGAR"));
        }
        carregar(nome);
        host->Report->documentName = QStringLiteral("Talimar - ") + nome;
        const QString pdf = dir.filePath(nome + QStringLiteral(".pdf"));
        // printToPdf must report at least 1, and the file must exceed 1000 bytes, so a template
        // that produced an empty document fails under its own name.
        EXPECT_GE(host->Report->printToPdf(pdf), 1) << nome.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << nome.toStdString();
        if (!pasta.isEmpty()) {
            // The PDF run closed the master, so the master is reopened before laying out again for
            // the picture of the first page.
            host->QMaster->open();
            const auto paginas = host->Report->layout();
            QDir().mkpath(pasta);
            report::renderPageImage(paginas.at(0), 100)
                .save(QDir(pasta).filePath(QStringLiteral("modelo - ") + nome + QStringLiteral(".png")));
        }
    }
}

} // namespace

namespace {

// The search report prints a caller's live list: read in place, left open on the row it stood on.
TEST_F(RelatorioDados, CallersOpenListIsReadInPlaceAndLeftOpen) {
    // The test owns this dataset, opened and moved to record 3, the way a search screen would hold
    // its list.
    db::Dataset lista(Dm()->Transaction);
    lista.setSql(QStringLiteral("SELECT CODPARCELA, RESTANTE FROM SPCONTASPAGAR ORDER BY CODPARCELA"));
    lista.open();
    lista.setRecNo(3);
    const QVariant naLinha = lista.value(QStringLiteral("CODPARCELA"));
    report::DatasetPipeline pipe(QStringLiteral("CONTAS_PAGAS"), &lista);
    // With closeAtEnd off, the layout must leave the dataset open and, as the last check shows,
    // back on the same row.
    pipe.closeAtEnd = false;
    report::Template t;
    t.main.pipeline = QStringLiteral("CONTAS_PAGAS");
    report::Item i;
    i.kind = report::ItemKind::Field;
    i.field = QStringLiteral("CODPARCELA");
    i.rect = QRectF(0, 0, 20, 5);
    t.main.detail = {true, 5, {i}};
    // The resolver returns this one pipeline for any name the template asks for.
    report::Layout l(t, [&](const QString&) { return &pipe; });
    const auto paginas = l.pages();
    // Each detail row adds one field item, so the first page's item count equals the row count as
    // long as every row fits on that page.
    EXPECT_EQ(int(paginas.at(0).items.size()), lista.recordCount());
    EXPECT_TRUE(lista.active());
    EXPECT_EQ(lista.value(QStringLiteral("CODPARCELA")), naLinha);
}

} // namespace
