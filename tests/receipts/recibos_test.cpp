/*
 * Drives the payment-receipt and typed-receipt screens end to end against the test database and
 * reads what they print back as text. The Recibos fixture points the report and root folders at
 * temporary directories, copies the payment receipt model there and registers only the receipt
 * screens. Each test seeds rows with SQL, opens a screen through telas::abrir or execModal, and
 * scripts the dialogs it raises with a ModalStub whose handlers are queued in the order those
 * dialogs are expected to appear. Printed reports are saved as PDF, converted with pdftotext
 * -layout, and single lines are compared after runs of whitespace are collapsed. When
 * CP_RENDER_DIR is set, screens and pages are also saved there as images for a person to look at.
 */
#include "common/configuracaolocal.h"
#include "support/ambiente.h"
#include "cheques/telas_cheques.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "payment/telas_pagamento.h"
#include "payment/tfpagamentovarias.h"
#include "platform/ui/valoredit.h"
#include "data/tdmauxiliar.h"
#include "dialogs/telas.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/report/render.h"
#include "platform/ui/modalstub.h"
#include "receipts/telas_recibos.h"
#include "receipts/tfimprimerecibopagamento.h"
#include "receipts/tfrelrecibo.h"
#include "receipts/tfrecibo.h"
#include "dialogs/impressao/tfbuilder.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::tecla;
using ui::ModalRequest;
using ui::ModalStub;

// Each test gets its own pair of temporary folders, modelos for report models and raiz as a place
// to write output; both live as long as the fixture.
class Recibos : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        // Set before ModulosTest::SetUp, so anything the base setup reads from these variables
        // already points at this test's temporary folders; TearDown hands both to restaurarPasta
        // after the base teardown.
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        // Only the payment receipt model is copied here, and the first test expects exactly one
        // report to be offered with it; TypedReceiptPrintsEveryField copies RECIBO.rtm itself.
        QFile::copy(QStringLiteral(CP_MODELOS_DIR "/RECIBO PAGAMENTO.rtm"),
                    QDir(modelos.path()).filePath(QStringLiteral("RECIBO PAGAMENTO.rtm")));
        ModulosTest::SetUp();
        // Clearing the screen registry before and after each test keeps a screen registered or
        // replaced by one test, such as the TFImprimeReciboPagamento override further down, from
        // reaching the next.
        telas::limpar();
        registrarTelasRecibos();
    }
    void TearDown() override {
        telas::limpar();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    // Three open installments settled together: the first in cash, the other two by two cheques, the first
    // cheque paying the second installment and part of the third. Returns the quoted codes and the amount paid.
    std::pair<QString, double> pagarTresParcelas() {
        // Starts the transaction only when none is open, and commits once every row is written, so
        // the screens opened afterwards query committed data.
        db::Transaction* tr = Dm()->Transaction;
        if (!tr->inTransaction())
            tr->startTransaction();
        // Takes the three lowest-numbered installments with PAGO = 'N' and nothing paid; the code
        // below reads all three rows, so the database must hold at least three such installments.
        const auto abertas = db::selectSql(tr, QStringLiteral("SELECT FIRST 3 CODPARCELA, VALORPARCELA FROM "
                                                              "SPCONTASPAGAS WHERE PAGO = 'N' AND TOTALPAGO = 0 "
                                                              "ORDER BY CODPARCELA"));
        EXPECT_EQ(abertas.size(), 3u);
        const int p1 = abertas.at(0).at(0).toInt(), p2 = abertas.at(1).at(0).toInt(), p3 = abertas.at(2).at(0).toInt();
        const double v1 = abertas.at(0).at(1).toDouble(), v2 = abertas.at(1).at(1).toDouble(),
                     v3 = abertas.at(2).at(1).toDouble();
        // With v2 = 50 and v3 = 25.50, parte is 12.75: cheque 770001 is worth 62.75, all of the
        // second installment plus half the third, and cheque 770002 the remaining 12.75, so the
        // cheques add up to v2 + v3.
        const double parte = v3 / 2; // of the third installment, paid by the first cheque
        // pg writes one payment row for an installment; TIPO 'D' is used for the cash payment and
        // 'C' for each payment settled by cheque.
        const auto pg = [&](int cod, int parcela, double valor, const char* tipo) {
            db::executeSql(tr,
                           QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                                          "VALUES (?, ?, ?, CURRENT_DATE, ?)"),
                           {cod, parcela, valor, QString::fromLatin1(tipo)});
        };
        const auto cheque = [&](int cod, const char* nr, double valor) {
            db::executeSql(tr,
                           QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, AGENCIA, CONTA, BANCO, VALOR, "
                                          "VENCIMENTO, TIPO, DATAEMISSAO, CODEMPRESA, DEPOSITADO) VALUES (?, ?, "
                                          "'0001', '12345-6', '001', ?, CURRENT_DATE, 'P', CURRENT_DATE, 1, 'N')"),
                           {cod, QString::fromLatin1(nr), valor});
        };
        // link ties a cheque to a payment row; cheque 90001 gets two links, to payments 90002 and
        // 90003, and that double link is what the receipt must not count twice.
        const auto link = [&](int cod, int codCheque, int codPg) {
            db::executeSql(
                tr, QStringLiteral("INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES (?, ?, ?)"),
                {cod, codCheque, codPg});
        };
        pg(90001, p1, v1, "D");
        cheque(90001, "770001", v2 + parte);
        cheque(90002, "770002", v3 - parte);
        pg(90002, p2, v2, "C");
        link(90001, 90001, 90002);
        pg(90003, p3, parte, "C");
        link(90002, 90001, 90003);
        pg(90004, p3, v3 - parte, "C");
        link(90003, 90002, 90004);
        db::executeSql(tr, QStringLiteral("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA IN (?, ?, ?)"),
                       {p1, p2, p3});
        tr->commit();
        // The quoted list has the form Parcelas takes, e.g. codes 6, 10 and 15 give '6','10','15',
        // and the amount is the three installment values added.
        return {QStringLiteral("'%1','%2','%3'").arg(p1).arg(p2).arg(p3), v1 + v2 + v3};
    }
    // The receipt's text as pdftotext lays it out.
    static QString textoDoRecibo(TFImprimeReciboPagamento* f, const QString& pasta) {
        // Builds the report before printing; an empty string comes back when printToPdf does not
        // report 1, so a failed print shows up as empty lines in the checks.
        f->PrepararRelatorio();
        const QString pdf = QDir(pasta).filePath(QStringLiteral("recibo.pdf"));
        if (f->host->Report->printToPdf(pdf) != 1)
            return {};
        // The trailing '-' sends the text to standard output, and -layout keeps a label and its
        // amount on one line so linhaCom can find them together.
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Returns the first line containing rotulo with runs of spaces collapsed, e.g. 'Total pago
    // 175,50' becomes 'Total pago 175,50', or an empty string when no line matches.
    static QString linhaCom(const QString& texto, const QString& rotulo) {
        for (const QString& l : texto.split(QLatin1Char('\n')))
            if (l.contains(rotulo))
                return l.simplified();
        return {};
    }
    QTemporaryDir modelos, raiz;
};

// The receipt of three installments, one paid in cash and two by cheque, adds up to what was paid: the
// installments, the cash payment, each cheque once (one of them paid two installments), and the totals.
TEST_F(Recibos, ThreeInstallmentsCashAndTwoChequesAddUpToWhatWasPaid) {
    const auto [parcelas, pago] = pagarTresParcelas();
    TFImprimeReciboPagamento f;
    ASSERT_EQ(DmAuxiliar()->QRelatorios->recordCount(), 1) << "the shipped receipt is offered";
    f.Parcelas = parcelas;
    f.PrepararRelatorio();
    // QMaster is expected to hold one row for each of the three quoted installments.
    EXPECT_EQ(f.host->QMaster->recordCount(), 3);
    EXPECT_EQ(f.host->Q1->recordCount(), 1);
    EXPECT_EQ(f.host->Q2->recordCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
    // printToPdf returning 1 is the success case the test requires before reading the file back.
    ASSERT_EQ(f.host->Report->printToPdf(pdf), 1);
    // With CP_RENDER_DIR set, the first page is also rendered to an image; nothing is checked on
    // it.
    if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        f.PrepararRelatorio();
        report::renderPageImage(f.host->Report->layout().at(0), 100)
            .save(QDir(pasta).filePath(QStringLiteral("recibo pagamento.png")));
    }
    // Without pdftotext the test ends as skipped, after the dataset counts and the PDF itself have
    // already been checked.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    const auto linhaCom = [&](const QString& rotulo) {
        for (const QString& l : texto.split(QLatin1Char('\n')))
            if (l.contains(rotulo))
                return l.simplified();
        return QString();
    };
    // The expected line is built with formatFloat and the ###,##0.00 pattern, so the receipt must
    // print the total in exactly that form, grouping and two decimals included.
    const QString total = db::formatFloat(QStringLiteral("###,##0.00"), pago);
    EXPECT_EQ(linhaCom(QStringLiteral("Total pago")), QStringLiteral("Total pago ") + total) << texto.toStdString();
    // Cheque 770001 is linked to two payments, yet its number must appear only once in the whole
    // text.
    EXPECT_EQ(int(texto.count(QStringLiteral("770001"))), 1) << "a cheque is listed once";
    EXPECT_EQ(int(texto.count(QStringLiteral("770002"))), 1);
    // Cash and cheques each add up to their part, and together to the installments paid.
    const auto valores = db::selectSql(
        Dm()->Transaction, QStringLiteral("SELECT (SELECT VALOR FROM PARCELASPGTO WHERE CODPARCELAPGTO = 90001), "
                                          "(SELECT SUM(VALOR) FROM CHEQUES WHERE CODCHEQUE IN (90001, 90002)) "
                                          "FROM RDB$DATABASE"));
    // Both lines are compared with amounts read back from the rows the fixture inserted: payment
    // 90001 alone for cash, cheques 90001 and 90002 added together for cheques.
    EXPECT_EQ(linhaCom(QStringLiteral("Em dinheiro")),
              QStringLiteral("Em dinheiro ") +
                  db::formatFloat(QStringLiteral("###,##0.00"), valores.at(0).at(0).toDouble()));
    EXPECT_EQ(linhaCom(QStringLiteral("Em cheques")),
              QStringLiteral("Em cheques ") +
                  db::formatFloat(QStringLiteral("###,##0.00"), valores.at(0).at(1).toDouble()));
    // Half a cent of tolerance absorbs floating-point rounding when the stored amounts are
    // compared with v1 + v2 + v3.
    EXPECT_NEAR(valores.at(0).at(0).toDouble() + valores.at(0).at(1).toDouble(), pago, 0.005);
}

// Opened after a payment: F6 previews, the focus and the printer kind are remembered.
TEST_F(Recibos, PreviewRemembersTheFocus) {
    ModalStub stub;
    // The handler runs while the print screen is open: it checks the title, presses F6, whose
    // preview the stub answers with Accepted, then Escape to close the screen.
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFImprimeReciboPagamento*>(r.dialog);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Imprimir"));
            if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
                QDir().mkpath(pasta);
                f->grab().save(QDir(pasta).filePath(QStringLiteral("tela recibo pagamento.png")));
            }
            tecla(r, Qt::Key_F6);
            tecla(r, Qt::Key_Escape);
        })
        .answer(QDialog::Accepted);
    telas::abrir(QStringLiteral("TFImprimeReciboPagamento"));
    // Two dialogs are expected: the print screen, then the preview raised by F6.
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].dialogClass, QStringLiteral("report::TFPreview"));
    // These ini entries are written by the screen during the run; the test pins their values after
    // an F6 preview followed by Escape.
    EXPECT_EQ(LerIni(QStringLiteral("FOCO"), QStringLiteral("FImprimeReciboPagamento")), QStringLiteral("V"));
    EXPECT_EQ(LerIni(QStringLiteral("IMPRESSORAS"), QStringLiteral("FImprimeReciboPagamento")), QStringLiteral("O"));
}

// Through the payment of several installments of 100,00, 50,00 and 25,50 (175,50): the receipt shown after
// "Confirmar" totals what was handed over, cash included, each cheque once (one cheque for all three is
// linked to each of their payments).
TEST_F(Recibos, AfterPayingSeveralInstallmentsTheReceiptTotalsWhatWasPaid) {
    // Skipped up front, because the receipt text is captured inside a nested dialog and every
    // case's checks depend on it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    registrarTelasPagamento();
    registrarTelasCheques();
    // Screens the payment flow opens by name go through telas::abrir, which is where the override
    // registered next takes effect.
    tela->dialogo = [](const QString& nome, QObject* ctx) { return telas::abrir(nome, nullptr, ctx); };
    // What the main screen's selection gives.
    telas::registrar(QStringLiteral("TFImprimeReciboPagamento"), [](QWidget* p, QObject*) {
        TFImprimeReciboPagamento f(p);
        f.Parcelas = QStringLiteral("'6','10','15'");
        return execModal(&f);
    });
    // cheque builds the handler for one cheque screen: seven values are typed, each confirmed with
    // Return, then F6; only nr and valor vary between cheques.
    const auto cheque = [](const QString& nr, const QString& valor) {
        return [nr, valor](ModalRequest& r) {
            for (const QString& t : {QStringLiteral("001"), QStringLiteral("1234"), QStringLiteral("45678"), nr,
                                     QStringLiteral("12345678000195"), valor, QStringLiteral("10052030")}) {
                testing_support::digitar(r, t);
                tecla(r, Qt::Key_Return);
            }
            tecla(r, Qt::Key_F6);
        };
    };
    // Each case pays the same 175,50: case one with cheques of 60 and 70 plus 45,50 in cash
    // (130,00 + 45,50 = 175,50), case two with one cheque for everything, case three 25,50 short.
    struct Caso {
        QStringList cheques;
        QString dinheiro;
        bool aMenor; // short: "Quitar assim mesmo?" answered Yes
        const char *emDinheiro, *emCheques, *total;
    } casos[] = {
        {{QStringLiteral("60"), QStringLiteral("70")}, QStringLiteral("45,50"), false, "45,50", "130,00", "175,50"},
        {{QStringLiteral("175,50")}, QStringLiteral("0"), false, "0,00", "175,50", "175,50"},
        // Short and settled anyway: the discount is not money paid.
        {{QStringLiteral("100")}, QStringLiteral("50"), true, "50,00", "100,00", "150,00"},
    };
    for (const Caso& c : casos) {
        TDmMovimento* m = DmMovimento();
        db::Transaction* tr = m->TsMovimento;
        const QList<double> valores{100, 50, 25.50};
        const QList<int> parcelas{6, 10, 15};
        // The installments open again, without payments, for each case.
        db::executeSql(tr, QStringLiteral("DELETE FROM CHPARCELAS WHERE CODPARCELAPGTO IN (SELECT CODPARCELAPGTO FROM "
                                          "PARCELASPGTO WHERE CODPARCELA IN (6, 10, 15))"));
        db::executeSql(tr,
                       QStringLiteral("DELETE FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO IN (SELECT CODPARCELAPGTO "
                                      "FROM PARCELASPGTO WHERE CODPARCELA IN (6, 10, 15))"));
        // Payments go last: the two deletes above find their link rows through a subquery on
        // PARCELASPGTO, which would match nothing once these rows were gone.
        db::executeSql(tr, QStringLiteral("DELETE FROM PARCELASPGTO WHERE CODPARCELA IN (6, 10, 15)"));
        // Values and codes pair by index: 6 gets 100, 10 gets 50 and 15 gets 25.50, which totals
        // the 175.50 passed to TFPagamentoVarias below.
        for (int i = 0; i < 3; ++i)
            db::executeSql(
                tr, QStringLiteral("UPDATE PARCELASCONTAS SET VALORPARCELA = ?, PAGO = 'N' WHERE CODPARCELA = ?"),
                {valores[i], parcelas[i]});
        // commitRetaining makes the reset visible while keeping TsMovimento's transaction open for
        // the screens that follow.
        tr->commitRetaining();
        // The filter narrows QContasPagar to the three installments in code order, so rows 0, 1
        // and 2 given to QuitarParcelas are 6, 10 and 15.
        m->FiltrarContasPagar(QStringLiteral("AND PC.CODPARCELA IN (6, 10, 15)"),
                              QStringLiteral("ORDER BY PC.CODPARCELA"));
        m->QContasPagar->open();
        ASSERT_EQ(m->QContasPagar->recordCount(), 3);
        m->QuitarParcelas({0, 1, 2});
        m->AbrirChequesParcelas(QStringLiteral("'6','10','15'"));

        QString texto;
        ModalStub stub;
        const int nCheques = int(c.cheques.size());
        const QString dinheiro = c.dinheiro;
        // The first handler drives TFPagamentoVarias itself: one Insert per cheque, each served by
        // a cheque handler queued after it, then the cash typed over EdDinheiro's selection and
        // F6.
        stub.then([nCheques, dinheiro](ModalRequest& r) {
            auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
            for (int i = 0; i < nCheques; ++i)
                tecla(r, Qt::Key_Insert);
            f->EdDinheiro->setFocus();
            f->EdDinheiro->selectAll();
            testing_support::digitar(r, dinheiro);
            tecla(r, Qt::Key_F6);
        });
        // Cheque numbers start at 880001 and rise by one per cheque, the same numbers the last
        // check counts in the text.
        int nr = 880001;
        for (const QString& v : c.cheques)
            stub.then(cheque(QString::number(nr++), v));
        // Only the short case queues an Accepted answer, placed after the cheque handlers and
        // before the receipt handler, which must stay last.
        if (c.aMenor)
            stub.answer(QDialog::Accepted);
        // The receipt handler keeps the printed text in texto, writing the PDF under raiz, then
        // closes the screen with Escape.
        stub.then([&](ModalRequest& r) {
            texto = textoDoRecibo(static_cast<TFImprimeReciboPagamento*>(r.dialog), raiz.path());
            tecla(r, Qt::Key_Escape);
        });
        TFPagamentoVarias f(175.50);
        EXPECT_EQ(execModal(&f), QDialog::Accepted);
        // All three installments must end up paid in every case, the short one included.
        EXPECT_EQ(contar(QStringLiteral(
                      "SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 10, 15) AND PAGO = 'S'")),
                  3);
        EXPECT_EQ(linhaCom(texto, QStringLiteral("Total pago")),
                  QStringLiteral("Total pago ") + QString::fromUtf8(c.total))
            << texto.toStdString();
        EXPECT_EQ(linhaCom(texto, QStringLiteral("Em cheques")),
                  QStringLiteral("Em cheques ") + QString::fromUtf8(c.emCheques));
        EXPECT_EQ(linhaCom(texto, QStringLiteral("Em dinheiro")),
                  QStringLiteral("Em dinheiro ") + QString::fromUtf8(c.emDinheiro));
        // Each cheque number must appear exactly once; in case two the single cheque is linked to
        // all three payments.
        for (int i = 0; i < nCheques; ++i)
            EXPECT_EQ(int(texto.count(QString::number(880001 + i))), 1) << "each cheque once";
    }
}

} // namespace

namespace {

// A typed receipt printed on the shipped model: number, amount, name, words, purpose, place and date, issuer.
TEST_F(Recibos, TypedReceiptPrintsEveryField) {
    // Adds the typed receipt model to the models folder, next to the payment receipt copied in
    // SetUp.
    QFile::copy(QStringLiteral(CP_MODELOS_DIR "/RECIBO.rtm"),
                QDir(modelos.path()).filePath(QStringLiteral("RECIBO.rtm")));
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    // Receipt 77 is committed so the dataset and the report can read it; its field values are the
    // strings looked for in the printed text below.
    db::executeSql(tr,
                   QStringLiteral("INSERT INTO RECIBO (CODRECIBO, BENEFICIADO, ENDERECO, ESTENSO, REFERENTE, EMITENTE, "
                                  "ENDEMITENTE, DATA, DOCEMITENTE, VALOR) VALUES (77, 'José da Silva', 'Rua das "
                                  "Flores, 10', 'CENTO E CINQUENTA REAIS', 'Conserto do telhado', 'Madeireira Boa "
                                  "Vista Ltda', 'Av. Brasil, 100', '2026-12-12', '12345678000195', 150)"));
    tr->commit();
    QString texto;
    ModalStub stub;
    // The handler prints while TFRelRecibo is open and keeps the text; the preview raised by F6 is
    // answered by the stub, and Escape closes the screen.
    stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFRelRecibo*>(r.dialog);
            EXPECT_EQ(f->CodRecibo, 77);
            // The report row current at that moment must be the one named RECIBO, so the typed
            // receipt model is the one printed.
            ASSERT_EQ(DmAuxiliar()->QRelatorios->value(QStringLiteral("NOME")).toString(), QStringLiteral("RECIBO"));
            f->PrepararRelatorio();
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
            EXPECT_EQ(f->host->Report->printToPdf(pdf), 1);
            QProcess p;
            p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            texto = QString::fromUtf8(p.readAllStandardOutput());
            if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
                QDir().mkpath(pasta);
                f->PrepararRelatorio();
                report::renderPageImage(f->host->Report->layout().at(0), 100)
                    .save(QDir(pasta).filePath(QStringLiteral("recibo.png")));
                f->grab().save(QDir(pasta).filePath(QStringLiteral("tela imprimir recibo.png")));
            }
            tecla(r, Qt::Key_F6);
            tecla(r, Qt::Key_Escape);
        })
        .answer(QDialog::Accepted);
    // QRecibo is reopened on receipt 77 alone before the screen opens, and the handler expects the
    // screen's CodRecibo to be 77.
    DmAuxiliar()->QRecibo->close();
    DmAuxiliar()->QRecibo->setSql(QStringLiteral("select * from RECIBO WHERE CODRECIBO = 77"));
    DmAuxiliar()->QRecibo->open();
    telas::abrir(QStringLiteral("TFRelRecibo"));
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].dialogClass, QStringLiteral("report::TFPreview"));
    // This check comes after the screen flow, so the dialog and preview checks still run when the
    // tool is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    // Collapsing the whole text, newlines included, lets a phrase match even when the layout
    // spreads it over extra spaces or onto the next line.
    const QString simples = texto.simplified();
    for (const char* esperado :
         {"RECIBO Nº 77 R$ 150,00", "Recebi(emos) de José da Silva", "Endereço Rua das Flores, 10",
          "a importância de CENTO E CINQUENTA REAIS", "referente a Conserto do telhado", "Campinas, 12/12/2026",
          "Madeireira Boa Vista Ltda", "CPF/CNPJ/RG 12345678000195", "Av. Brasil, 100"})
        EXPECT_TRUE(simples.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(LerIni(QStringLiteral("FOCO"), QStringLiteral("FRelRecibo")), QStringLiteral("V"));
}

} // namespace

namespace {

using testing_support::digitar;

// A receipt typed by hand: the words follow the amount (none for zero), Enter in "Referente A" saves it and the
// print screen opens on it.
TEST_F(Recibos, TypedReceiptWordsFollowTheAmountAndEnterSaves) {
    // A new record is appended on QRecibo before TFRecibo opens, and the screen edits that record.
    db::Dataset* r = DmAuxiliar()->QRecibo;
    r->open();
    r->append();
    QStringList palavras;
    int codImpresso = -1;
    ModalStub stub;
    stub.then([&](ModalRequest& m) {
            auto* f = static_cast<TFRecibo*>(m.dialog);
            // Focus starts in EdBeneficiado, so the first text typed is the name.
            EXPECT_EQ(QApplication::focusWidget(), f->EdBeneficiado);
            digitar(m, QStringLiteral("Maria Souza"));
            // For each amount the old value is selected and typed over, then focus moves to
            // EdEndereco and only then are the words read, e.g. 1000 gives 'UM MIL REAIS' and 0 an
            // empty text.
            for (const char* valor : {"1000", "0", "150"}) {
                f->EdValor->setFocus();
                f->EdValor->selectAll();
                digitar(m, QString::fromUtf8(valor));
                f->EdEndereco->setFocus();
                palavras << f->EdExtenso->text();
            }
            f->EdReferente->setFocus();
            digitar(m, QStringLiteral("Aluguel de dezembro"));
            if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
                QDir().mkpath(pasta);
                f->grab().save(QDir(pasta).filePath(QStringLiteral("tela recibo.png")));
            }
            // Return in EdReferente saves and opens the print screen served by the next handler.
            tecla(m, Qt::Key_Return);
        })
        .then([&](ModalRequest& m) {
            // The code shown by the print screen is kept so it can be matched with the saved row.
            codImpresso = static_cast<TFRelRecibo*>(m.dialog)->CodRecibo;
            tecla(m, Qt::Key_Escape);
        });
    EXPECT_EQ(telas::abrir(QStringLiteral("TFRecibo")), QDialog::Accepted);
    EXPECT_EQ(palavras,
              (QStringList{QStringLiteral("UM MIL REAIS"), QString(), QStringLiteral("CENTO E CINQUENTA REAIS")}))
        << palavras.join(QLatin1Char('|')).toStdString();
    const auto salvo =
        db::selectSql(Dm()->Transaction, QStringLiteral("SELECT CODRECIBO, VALOR, ESTENSO, REFERENTE FROM RECIBO "
                                                        "WHERE BENEFICIADO = 'Maria Souza'"));
    // Exactly one row is saved for the name, holding the last amount, 150, and its words, though
    // 1000 and 0 were typed first.
    ASSERT_EQ(salvo.size(), 1u);
    EXPECT_EQ(salvo[0][0].toInt(), codImpresso);
    EXPECT_DOUBLE_EQ(salvo[0][1].toDouble(), 150);
    EXPECT_EQ(salvo[0][2].toString(), QStringLiteral("CENTO E CINQUENTA REAIS"));
    EXPECT_EQ(salvo[0][3].toString(), QStringLiteral("Aluguel de dezembro"));
}

// Enter saves from the amount's box as from any other: the words go with it; without an amount nothing is saved.
TEST_F(Recibos, EnterInTheAmountSavesItsWordsAndNoAmountSavesNothing) {
    db::Dataset* r = DmAuxiliar()->QRecibo;
    r->open();
    r->append();
    ModalStub stub;
    stub.then([&](ModalRequest& m) {
            auto* f = static_cast<TFRecibo*>(m.dialog);
            digitar(m, QStringLiteral("Jose Lima"));
            f->EdValor->setFocus();
            tecla(m, Qt::Key_Return); // no amount yet: told, nothing saved
            // The screen stays open after the refused Return; the message it shows is answered
            // with Ok by the answer queued after this handler.
            EXPECT_TRUE(f->isVisible());
            f->EdValor->selectAll();
            digitar(m, QStringLiteral("250"));
            // With 250 typed, Return in the amount box itself saves, and the print screen that
            // opens is closed by the last handler.
            tecla(m, Qt::Key_Return);
        })
        .answer(QMessageBox::Ok)
        .then([&](ModalRequest& m) { tecla(m, Qt::Key_Escape); });
    EXPECT_EQ(telas::abrir(QStringLiteral("TFRecibo")), QDialog::Accepted);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Informe o valor do recibo.")));
    const auto salvo = db::selectSql(Dm()->Transaction, QStringLiteral("SELECT VALOR, ESTENSO FROM RECIBO WHERE "
                                                                       "BENEFICIADO = 'Jose Lima'"));
    ASSERT_EQ(salvo.size(), 1u);
    EXPECT_DOUBLE_EQ(salvo[0][0].toDouble(), 250);
    EXPECT_EQ(salvo[0][1].toString(), QStringLiteral("DUZENTOS E CINQUENTA REAIS"));
}

// The name search takes what is typed as text (a quote included) and brings the last receipt's address.
TEST_F(Recibos, NameSearchIsEscapedAndTakesTheLastAddress) {
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    // Two receipts share a name with a quote, doubled inside the SQL literal, and have different
    // addresses, so the search must settle on one of the two.
    db::executeSql(tr, QStringLiteral("INSERT INTO RECIBO (CODRECIBO, BENEFICIADO, ENDERECO, VALOR) VALUES (81, "
                                      "'D''Ávila Reformas', 'Rua A, 1', 10)"));
    db::executeSql(tr, QStringLiteral("INSERT INTO RECIBO (CODRECIBO, BENEFICIADO, ENDERECO, VALOR) VALUES (82, "
                                      "'D''Ávila Reformas', 'Rua B, 2', 20)"));
    tr->commit();
    db::Dataset* r = DmAuxiliar()->QRecibo;
    r->open();
    r->append();
    QString nome, endereco, ultimo;
    ModalStub stub;
    stub.then([&](ModalRequest& m) {
            auto* f = static_cast<TFRecibo*>(m.dialog);
            // F3 opens TFBuscaRecibo, served by the second handler; the name and address are read
            // once it has closed.
            tecla(m, Qt::Key_F3);
            nome = f->EdBeneficiado->text();
            endereco = f->EdEndereco->text();
            tecla(m, Qt::Key_Escape);
        })
        .then([&](ModalRequest& m) {
            ASSERT_NE(qobject_cast<TFBuscaRecibo*>(m.dialog), nullptr);
            // The typed text ends in a quote, which the search must take as part of the name; two
            // Returns follow.
            digitar(m, QStringLiteral("d'"));
            tecla(m, Qt::Key_Return);
            tecla(m, Qt::Key_Return);
        });
    telas::abrir(QStringLiteral("TFRecibo"));
    EXPECT_EQ(nome, QStringLiteral("D'Ávila Reformas"));
    // The expected address is the one on the last row this query returns for the name.
    ultimo = db::selectSql(Dm()->Transaction,
                           QStringLiteral("SELECT ENDERECO FROM RECIBO WHERE BENEFICIADO = 'D''Ávila Reformas'"))
                 .back()
                 .at(0)
                 .toString();
    EXPECT_EQ(endereco, ultimo);
    // Both receipts must still exist after the search, counted by their codes.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM RECIBO WHERE CODRECIBO IN (81, 82)")), 2);
}

} // namespace
