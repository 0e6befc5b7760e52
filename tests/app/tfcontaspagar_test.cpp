/*
 * Drives the accounts-payable main screen with keys, mouse clicks and a modal stub, then checks
 * the lists it reads, the totals it shows and what reaches the database. Each test opens the
 * screen with abrirPrincipal, queues on stub the answers for the dialogs it expects, in the order
 * they appear, and may put a lambda in place of a registered screen with telas::registrar so a
 * payment or search dialog runs as test code. Counts go through contar, and somaBanco reads sums
 * over a second connection. ImprimirListas also points the report folder at the shipped models and
 * registers the report screens, and a last test checks the calculator shortcut on its own.
 */
#include "common/configuracaolocal.h"
#include "support/ambiente.h"
#include "dialogs/entregas.h"
#include "dialogs/calculadora.h"
#include "dialogs/telas.h"
#include "app/tfcontaspagar.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperguntatexto.h"
#include "dialogs/tfperiodo.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "platform/report/preview.h"
#include "reports/telas_relatorios.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelchpagar.h"
#include "reports/tfrelcontaspagar.h"
#include "data/tdmauxiliar.h"
#include <cmath>
#include <QRadioButton>
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// Gives the eight digits typed into the date fields, day first: 5 March 2024 becomes "05032024".
QString br(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }

// Answers a date dialog with the typed digits.
ModalStub::Action data(const QString& digitos) {
    // The cast assumes the dialog this action answers is a TFData. Selecting all first makes the
    // typed digits replace the date already shown instead of being inserted into it.
    return [digitos](ModalRequest& r) {
        auto* d = static_cast<TFData*>(r.dialog);
        d->EdData->selectAll();
        digitar(r, digitos);
        tecla(r, Qt::Key_Return);
    };
}

// Answers one period dialog as a single queued action. EdDataI is focused and selected explicitly.
// Return confirms each date, and only EdDataF's text is selected before the end date is typed.
ModalStub::Action periodo(const QString& inicio, const QString& fim) {
    return [inicio, fim](ModalRequest& r) {
        auto* p = static_cast<TFPeriodo*>(r.dialog);
        p->EdDataI->setFocus();
        p->EdDataI->selectAll();
        digitar(r, inicio);
        tecla(r, Qt::Key_Return);
        p->EdDataF->selectAll();
        digitar(r, fim);
        tecla(r, Qt::Key_Return);
    };
}

// Adds helpers that read a list's rows directly, so tests can compare the screen's datasets with
// counts and sums taken from the database.
class TFContasPagarTest : public testing_support::TelaTest {
protected:
    // The payables list that the main grid shows. Tests compare its rows and parameters with the
    // view SPCONTASPAGAR.
    db::Dataset* lista() const { return modulos->dmMovimento->QContasPagar; }
    // Collects one field's value for every row read so far, using rowValue by field index rather
    // than moving the current record. A list read in batches yields only its fetched rows.
    QList<QVariant> coluna(db::Dataset* d, const QString& campo) const {
        QList<QVariant> v;
        const int i = d->field(campo)->index();
        for (int r = 0; r < d->recordCount(); ++r)
            v << d->rowValue(r, i);
        return v;
    }
    // What the rows of a list read so far add up to.
    double soma(db::Dataset* d) {
        double s = 0;
        for (const QVariant& v : coluna(d, QStringLiteral("VALOR")))
            s += v.toDouble();
        return s;
    }
    // Sums RESTANTE of unpaid installments over a new connection to caminho. The where text is
    // appended after "PAGO='N' ", so it must begin with AND. COALESCE makes the result 0 when no
    // row matches.
    double somaBanco(const QString& where) {
        auto other = testing_support::connect(caminho);
        db::Transaction t(other.get());
        return db::executeSql(
                   &t, QStringLiteral("SELECT COALESCE(SUM(RESTANTE), 0) FROM SPCONTASPAGAR WHERE PAGO='N' ") + where)
            .at(0)
            .toDouble();
    }
    // Selects the given rows of a grid as the user does with Ctrl+click.
    static void selecionar(DbGrid* g, const QList<int>& linhas) {
        // Clearing first keeps the grid's earlier selection out of the result. Each listed row is
        // then added as a whole row, the way Ctrl+click adds one.
        g->clearSelection();
        for (int r : linhas)
            g->selectionModel()->select(g->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Returns the first row whose value equals valor under QVariant ==, or -1. Tests use -1 to
    // show a row left the list after it was read again.
    int linhaDe(db::Dataset* d, const QString& campo, const QVariant& valor) const {
        const QList<QVariant> v = coluna(d, campo);
        for (int i = 0; i < v.size(); ++i)
            if (v[i] == valor)
                return i;
        return -1;
    }
};

TEST_F(TFContasPagarTest, FreshStartListsInstallmentsDueUpToTodayWithTheirTotalOverdueInRed) {
    TFContasPagar* w = abrirPrincipal();
    // Counts with the screen's default filter: unpaid installments due up to today.
    const int esperadas =
        contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO<=CURRENT_DATE"));
    // More than two rows are needed so the sample data holds both an overdue row and one due
    // today, which the color checks below require.
    ASSERT_GT(esperadas, 2);
    EXPECT_EQ(lista()->recordCount(), esperadas);
    for (const QVariant& v : coluna(lista(), QStringLiteral("VENCIMENTO")))
        EXPECT_LE(v.toDate(), QDate::currentDate());
    // 0.005 allows half a cent of rounding between the edit's value and the server's sum.
    EXPECT_NEAR(w->Edtotal->value(), somaBanco(QStringLiteral("AND VENCIMENTO<=CURRENT_DATE")), 0.005);
    // A comma in the text shows the total is formatted with the Brazilian decimal separator.
    EXPECT_TRUE(w->Edtotal->text().contains(QLatin1Char(',')));

    const QList<QVariant> venc = coluna(lista(), QStringLiteral("VENCIMENTO"));
    int vencida = -1, hoje = -1;
    // The ternary picks which index receives i, so the loop ends with the last overdue row in
    // vencida and the last row due today in hoje.
    for (int i = 0; i < venc.size(); ++i)
        (venc[i].toDate() < QDate::currentDate() ? vencida : hoje) = i;
    ASSERT_GE(vencida, 0);
    ASSERT_GE(hoje, 0);
    // Reads the text color the grid model reports for column 1 of a row.
    const auto cor = [w](int row) { return w->Grid->model()->index(row, 1).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(cor(vencida), QColor(Qt::red));
    EXPECT_NE(cor(hoje), QColor(Qt::red));
    EXPECT_EQ(w->LbUsuario->text(), QStringLiteral("ADMIN"));
    EXPECT_TRUE(w->PnCheques->isVisible());
    // The cheque panel is shown, and its list is already open, on a fresh start.
    EXPECT_TRUE(modulos->dmMovimento->QPesquisaChPagar->active());
}

TEST_F(TFContasPagarTest, TitleClickResortsThePeriodKeepingItsParameters) {
    TFContasPagar* w = abrirPrincipal();
    const QDate i = QDate::currentDate().addDays(-60), f = QDate::currentDate().addDays(60);
    // F6 asks for a period; the queued action types from 60 days ago to 60 days ahead.
    stub.then(periodo(br(i), br(f)));
    QTest::keyClick(w->Grid, Qt::Key_F6);
    const int n = lista()->recordCount();
    ASSERT_EQ(n, contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO BETWEEN "
                                       "CURRENT_DATE-60 AND CURRENT_DATE+60")));

    QHeaderView* h = w->Grid->horizontalHeader();
    const int col = 1; // FORNECEDOR
    // Clicks 5 pixels past the left edge of column 1's header, at half its height, so the click
    // lands on that column's title.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
    EXPECT_EQ(w->OrdemAtual, QStringLiteral("ORDER BY PC.FORNECEDOR"));
    EXPECT_EQ(lista()->recordCount(), n);
    // Sorting opens the list again with the same DATAI and DATAF, not with the default dates.
    EXPECT_EQ(lista()->paramByName(QStringLiteral("DATAI")).value.toDate(), i);
    EXPECT_EQ(lista()->paramByName(QStringLiteral("DATAF")).value.toDate(), f);
    const QList<QVariant> nomes = coluna(lista(), QStringLiteral("FORNECEDOR"));
    // Each supplier name must not come after the next one when compared case-insensitively.
    for (int r = 1; r < nomes.size(); ++r)
        EXPECT_LE(nomes[r - 1].toString().compare(nomes[r].toString(), Qt::CaseInsensitive), 0);
    // Only the period dialog was shown. The sort raised no message.
    EXPECT_EQ(stub.shown().size(), 1u);
}

TEST_F(TFContasPagarTest, TodosWithPorFilialListsOnlyTheChosenBranch) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* filiais = modulos->dmconf->QFiliais;
    ASSERT_GE(filiais->recordCount(), 2);
    w->CbFilial->setChecked(true);
    w->LkFilial->setFocus();
    // Down in the branch lookup moves QFiliais from the first record to the second, checked as
    // recNo 1.
    QTest::keyClick(w->LkFilial, Qt::Key_Down); // the second branch
    ASSERT_EQ(filiais->recNo(), 1);
    const int filial = filiais->field(QStringLiteral("CODFILIAL"))->asInteger();

    // F5 is sent to whatever has focus, still the lookup, so the shortcut must work from there.
    QTest::keyClick(w->focusWidget(), Qt::Key_F5);
    // The branch filter starts with a space, unlike the supplier filter checked later, which
    // starts directly with AND.
    EXPECT_EQ(w->FiltroAtual, QStringLiteral(" AND PC.CODFILIAL=%1").arg(filial));
    EXPECT_EQ(lista()->recordCount(),
              contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND CODFILIAL=%1").arg(filial)));
    EXPECT_GT(lista()->recordCount(), 0);
    for (const QVariant& v : coluna(lista(), QStringLiteral("CODFILIAL")))
        EXPECT_EQ(v.toInt(), filial);
}

TEST_F(TFContasPagarTest, ParcialWithTwoSelectedRefusesAndOpensNothing) {
    TFContasPagar* w = abrirPrincipal();
    bool aberto = false;
    telas::registrar(QStringLiteral("TFPagamento"), [&aberto](QWidget*, QObject*) {
        aberto = true;
        return 0;
    });
    // Two selected rows make F8 refuse. The one message box shown carries the refusal text.
    selecionar(w->Grid, {0, 1});
    QTest::keyClick(w->Grid, Qt::Key_F8);
    EXPECT_FALSE(aberto);
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_EQ(stub.shown()[0].text, QStringLiteral("Operação possível apenas para uma parcela"));
}

TEST_F(TFContasPagarTest, TotalWithNothingSelectedSettlesTheCurrentInstallment) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* l = lista();
    const int row = 1;
    // With no rows selected, row 1 becomes current, and F7 must settle that installment alone.
    w->Grid->setCurrentIndex(w->Grid->model()->index(row, 0));
    const int cod = l->field(QStringLiteral("CODPARCELA"))->asInteger();
    const double restante = l->field(QStringLiteral("RESTANTE"))->asFloat();
    ASSERT_GT(restante, 0);
    const int pagamentos = contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA=%1").arg(cod));

    double proposto = -1;
    QString parcelas;
    telas::registrar(QStringLiteral("TFPagamentoVarias"), [&](QWidget*, QObject* ctx) {
        const entregas::Selecao* s = entregas::de<entregas::Selecao>(ctx);
        proposto = s ? s->total : -2;
        parcelas = s ? s->parcelas : QString();
        // Committing the movement transaction here plays the dialog's confirmation, so the rows F7
        // wrote become visible to contar.
        modulos->dmMovimento->TsMovimento->commitRetaining(); // the dialog's Confirmar
        return 1;
    });
    QTest::keyClick(w->Grid, Qt::Key_F7);

    EXPECT_DOUBLE_EQ(proposto, restante);
    // The installment list is a quoted list of codes; one installment gives for example '17'.
    EXPECT_EQ(parcelas, QStringLiteral("'%1'").arg(cod));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA=%1 AND PAGO='S'").arg(cod)),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA=%1").arg(cod)), pagamentos + 1);
    // The payment row must match the remaining value to within 0.00005. The value is written with
    // four decimals, for example 123.4567.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA=%1 AND TIPO='D' AND "
                                    "ABS(VALOR-%2)<0.00005")
                         .arg(cod)
                         .arg(restante, 0, 'f', 4)),
              1);
    // The payment must also have produced exactly one cash movement of type PP tied to it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON PG.CODPARCELAPGTO = "
                                    "MC.CODPARCELAPGTO WHERE PG.CODPARCELA=%1 AND MC.TIPO='PP'")
                         .arg(cod)),
              1);
    EXPECT_EQ(linhaDe(l, QStringLiteral("CODPARCELA"), cod), -1); // reopened without it
    EXPECT_TRUE(stub.shown().empty());
}

// Another workstation paid part of the installment after this list was read: "Total" pays nothing, says what
// remains now, and the list is read again showing it.
TEST_F(TFContasPagarTest, TotalOnAnOlderListIsRefusedAndTheListReadAgain) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* l = lista();
    w->Grid->setCurrentIndex(w->Grid->model()->index(1, 0));
    const int cod = l->field(QStringLiteral("CODPARCELA"))->asInteger();
    const double restante = l->field(QStringLiteral("RESTANTE"))->asFloat();
    // More than 100 must remain, so that the 100 paid from the other connection still leaves a
    // positive amount.
    ASSERT_GT(restante, 100);
    {
        // A second connection commits a 100 payment for the same installment after the screen has
        // read its list.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t,
                       QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                                      "VALUES (GEN_ID(GEN_PARCELASPGTO, 1), ?, 100, CURRENT_DATE, 'D')"),
                       {cod});
        t.commit();
    }
    const QString pagamentos = QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA=%1").arg(cod);
    const int antes = contar(pagamentos);
    bool abriu = false;
    telas::registrar(QStringLiteral("TFPagamentoVarias"), [&](QWidget*, QObject*) {
        abriu = true;
        return 1;
    });
    // Cleared so the message F7 shows is the only one captured.
    tela->caixas.clear();
    QTest::keyClick(w->Grid, Qt::Key_F7);

    EXPECT_FALSE(abriu);
    ASSERT_EQ(tela->caixas.size(), 1);
    // The expected remaining value is written the way the message writes it, Brazilian format with
    // two decimals: 350 read, minus 100, gives "250,00".
    const QString resto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(restante - 100, 'f', 2);
    EXPECT_TRUE(tela->caixas[0].contains(QStringLiteral("restam agora ") + resto)) << qPrintable(tela->caixas[0]);
    // The refusal leaves no pending change in the movement transaction.
    EXPECT_FALSE(modulos->dmMovimento->TsMovimento->dirty());
    EXPECT_EQ(contar(pagamentos), antes);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA=%1 AND PAGO='N'").arg(cod)),
              1);
    const int linha = linhaDe(l, QStringLiteral("CODPARCELA"), cod);
    ASSERT_GE(linha, 0);
    // The row read again shows the remaining value after the other payment, not the value first
    // read.
    EXPECT_DOUBLE_EQ(l->rowValue(linha, l->field(QStringLiteral("RESTANTE"))->index()).toDouble(), restante - 100)
        << "the list read again";
}

TEST_F(TFContasPagarTest, TotalWithoutThePaymentDialogLeavesNothingPending) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* l = lista();
    const int cod = l->field(QStringLiteral("CODPARCELA"))->asInteger();
    const QString antes = QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA=%1").arg(cod);
    const int pagamentos = contar(antes);
    const int caixa = contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA"));

    // With no payment screen registered, F7 shows the "later version" message, and the settlement
    // must not stay half written.
    QTest::keyClick(w->Grid, Qt::Key_F7); // "TFPagamentoVarias" is not registered
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_TRUE(stub.shown()[0].text.contains(QStringLiteral("próxima versão")));
    EXPECT_FALSE(modulos->dmMovimento->TsMovimento->dirty());
    // A later commit by any screen finds nothing of the abandoned settlement.
    modulos->dmMovimento->TsMovimento->commitRetaining();
    // The installment is still unpaid, with no new payment and no new cash movement, even after
    // the commit.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA=%1 AND PAGO='N'").arg(cod)),
              1);
    EXPECT_EQ(contar(antes), pagamentos);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")), caixa);
    EXPECT_GE(linhaDe(l, QStringLiteral("CODPARCELA"), cod), 0);
}

TEST_F(TFContasPagarTest, InvalidDateShowsTheErrorAndKeepsTheList) {
    TFContasPagar* w = abrirPrincipal();
    const int n = lista()->recordCount();
    const double total = w->Edtotal->value();
    const QString filtro = w->FiltroAtual;
    // Each case pairs the key that opens a date dialog with the invalid answer typed into it: 31
    // February for F4, day 32 for F6.
    struct Caso {
        Qt::Key tecla;
        ModalStub::Action dialogo;
    };
    const Caso casos[] = {{Qt::Key_F4, data(QStringLiteral("31022024"))},
                          {Qt::Key_F6, periodo(QStringLiteral("01012024"), QStringLiteral("32012024"))}};
    for (const Caso& c : casos) {
        // The queued Ok closes the error box that the invalid date raises.
        stub.then(c.dialogo).answer(QMessageBox::Ok);
        QTest::keyClick(w->Grid, c.tecla);
        // back() is the last dialog shown, the error that came after the date dialog.
        ASSERT_EQ(stub.shown().back().kind, ui::ModalKind::Error);
        EXPECT_TRUE(stub.shown().back().text.contains(QStringLiteral("não é uma data válida")));
        // The list stays open with the same rows, filter and total, as if the bad date had never
        // been typed.
        EXPECT_TRUE(lista()->active());
        EXPECT_EQ(lista()->recordCount(), n);
        EXPECT_EQ(w->FiltroAtual, filtro);
        EXPECT_DOUBLE_EQ(w->Edtotal->value(), total);
    }
}

TEST_F(TFContasPagarTest, SupplierChosenInTheSearchFiltersInstallmentsAndCheques) {
    TFContasPagar* w = abrirPrincipal();
    telas::registrar(QStringLiteral("TFLocForn"), [this](QWidget*, QObject*) {
        modulos->dmLk->FiltrarFornecedores(QString());
        EXPECT_TRUE(modulos->dmLk->QLocFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 1));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w->Grid, Qt::Key_F3);
    // The supplier code is compared as a quoted string in the installments filter.
    EXPECT_EQ(w->FiltroAtual, QStringLiteral("AND PC.CODFORNECEDOR='1'"));
    EXPECT_EQ(lista()->recordCount(),
              contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND CODFORNECEDOR=1")));
    for (const QVariant& v : coluna(lista(), QStringLiteral("CODFORNECEDOR")))
        EXPECT_EQ(v.toInt(), 1);
    // The same supplier also filters the cheques to pay, through their own query and alias SP.
    EXPECT_TRUE(modulos->dmMovimento->QPesquisaChPagar->sql().contains(QStringLiteral("AND SP.CODFORNECEDOR='1'")));
    for (const QVariant& v : coluna(modulos->dmMovimento->QPesquisaChPagar, QStringLiteral("CODFORNECEDOR")))
        EXPECT_EQ(v.toInt(), 1);
}

TEST_F(TFContasPagarTest, ChartOfAccountsTextWithAQuoteIsSearchedAsTyped) {
    TFContasPagar* w = abrirPrincipal();
    // Builds a stub action that checks the question dialog's title, types the text into EdTexto
    // and confirms with Return.
    const auto perguntar = [](const QString& texto) {
        return [texto](ModalRequest& r) {
            auto* p = static_cast<TFPerguntaTexto*>(r.dialog);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa por plano de contas"));
            QTest::keyClicks(p->EdTexto, texto);
            QTest::keyClick(p->EdTexto, Qt::Key_Return);
        };
    };
    // A quote typed in the search must reach the query as text. The search runs, finds nothing,
    // and shows no error box.
    stub.then(perguntar(QStringLiteral("d'a")));
    w->MnPlanoDeContasClick();
    EXPECT_TRUE(lista()->active());
    EXPECT_EQ(lista()->recordCount(), 0);
    EXPECT_EQ(stub.shown().size(), 1u); // no error box

    stub.then(perguntar(QStringLiteral("ener")));
    w->MnPlanoDeContasClick();
    // The expected count treats the search as a case-insensitive prefix of PLANODECONTAS: "ener"
    // matches names beginning with ENER.
    const int n = contar(
        QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND UPPER(PLANODECONTAS) LIKE 'ENER%'"));
    EXPECT_EQ(lista()->recordCount(), n);
}

TEST_F(TFContasPagarTest, ConfDepWithTwoChequesSelectedCommitsBoth) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* ch = modulos->dmMovimento->QPesquisaChPagar;
    // F5 without a filter lists every cheque, so cheques 2 and 3 from the sample data are both
    // present.
    QTest::keyClick(w->Grid, Qt::Key_F5); // every cheque to pay
    const int a = linhaDe(ch, QStringLiteral("CODCHEQUE"), 2), b = linhaDe(ch, QStringLiteral("CODCHEQUE"), 3);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    selecionar(w->GridChPagar, {a, b});
    // Yesterday is typed as the deposit date, and both selected cheques must be recorded with it.
    const QDate dia = QDate::currentDate().addDays(-1);
    stub.then(data(br(dia)));
    QTest::mouseClick(w->BtnConfDep, Qt::LeftButton);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (2, 3) AND DATADEPOSITO='%1'")
                   .arg(dia.toString(Qt::ISODate))),
        2);
    EXPECT_FALSE(modulos->dmMovimento->TsMovimento->dirty());
    // The query used to settle the cheques is closed again once both are committed.
    EXPECT_FALSE(modulos->dmMovimento->QQuitaCheque->active());
    // Only the date dialog was shown.
    EXPECT_EQ(stub.shown().size(), 1u);
}

// Cheque 102 came back (red in the list): presented again, its deposit is confirmed, it leaves the cheques to
// pay, and its first deposit and return are kept as an earlier presentation.
TEST_F(TFContasPagarTest, ConfDepOfAReturnedChequePresentsItAgain) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* ch = modulos->dmMovimento->QPesquisaChPagar;
    QTest::keyClick(w->Grid, Qt::Key_F5);
    // Cheque 4 is the sample cheque returned with ALINEA 11.
    const int linha = linhaDe(ch, QStringLiteral("CODCHEQUE"), 4);
    ASSERT_GE(linha, 0);
    ASSERT_EQ(ch->rowValue(linha, ch->field(QStringLiteral("ALINEA"))->index()).toString(), QStringLiteral("11"));
    w->GridChPagar->setCurrentIndex(w->GridChPagar->model()->index(linha, 0));
    stub.then(data(br(QDate::currentDate())));
    QTest::mouseClick(w->BtnConfDep, Qt::LeftButton);
    EXPECT_EQ(stub.shown().size(), 1u) << "no error box";
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 4 AND DATADEPOSITO = CURRENT_DATE")),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 4")), 0);
    // Its earlier presentation is kept with the sample data's dates: deposited 13 days ago and
    // returned 10 days ago.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHAPRESENTACOES WHERE CODCHEQUE = 4 AND ALINEA = '11' AND "
                                    "DATADEVOLUCAO = CURRENT_DATE - 10 AND DATADEPOSITO = CURRENT_DATE - 13")),
              1);
    EXPECT_LT(linhaDe(ch, QStringLiteral("CODCHEQUE"), 4), 0) << "deposited: out of the cheques to pay";
    EXPECT_FALSE(modulos->dmMovimento->TsMovimento->dirty());
}

// The totals follow their lists whoever reads them again: the cheques search working on the same list, a
// payment that settles the current installment.
TEST_F(TFContasPagarTest, TotalsFollowEveryReadOfTheirLists) {
    TFContasPagar* w = abrirPrincipal();
    TDmMovimento* mov = modulos->dmMovimento;
    // As "Pesq. Cheque" does: the cheques list filtered anew by another screen.
    mov->FiltrarChequesPagar(QStringLiteral("AND SP.CODCHEQUE = 2"));
    mov->QPesquisaChPagar->open();
    EXPECT_EQ(w->LbTotalCh->text(), QStringLiteral("350,00"));
    mov->FiltrarChequesPagar(QString());
    mov->QPesquisaChPagar->open();
    EXPECT_EQ(w->LbTotalCh->text(), db::formatFloat(QStringLiteral("###,##0.00"), soma(mov->QPesquisaChPagar)));

    // The current installment paid in full in the payment dialog.
    db::Dataset* l = lista();
    w->Grid->setCurrentIndex(w->Grid->model()->index(0, 0));
    // Releasing Down is what makes the screen recompute the selected total for the current row.
    QTest::keyRelease(w->Grid, Qt::Key_Down);
    const double restante = l->field(QStringLiteral("RESTANTE"))->asFloat();
    ASSERT_NEAR(w->EdTotalSelecionado->value(), restante, 0.005);
    telas::registrar(QStringLiteral("TFPagamento"), [mov, restante](QWidget*, QObject*) {
        mov->PagarEmDinheiro(restante);
        return mov->ConfirmarPagamento(true) ? 1 : 0;
    });
    QTest::mouseClick(w->BtnParcial, Qt::LeftButton);
    ASSERT_GT(l->recordCount(), 0);
    // After the list is read again, the selected total follows whatever installment is now
    // current.
    EXPECT_NEAR(w->EdTotalSelecionado->value(), w->TotalSelecionado(), 0.005) << "the current installment now";
    EXPECT_NEAR(w->Edtotal->value(), somaBanco(QStringLiteral("AND VENCIMENTO<=CURRENT_DATE")), 0.005);
}

// Read one row at a time, the list reads what its grid shows; its total comes from the server when it was not
// read whole, and Ctrl+End reads the rest.
TEST_F(TFContasPagarTest, AListReadInBatchesTotalsEveryRowAndReadsTheRestOnCtrlEnd) {
    // Batches of one row, keyed on CODPARCELA, are set before the screen opens, so its first read
    // is already partial.
    lista()->setFetchBatch(1, QStringLiteral("CODPARCELA"));
    TFContasPagar* w = abrirPrincipal();
    const int esperadas =
        contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO<=CURRENT_DATE"));
    ASSERT_GT(esperadas, 2);
    const double devido = somaBanco(QStringLiteral("AND VENCIMENTO<=CURRENT_DATE"));
    // esperar polls until the total matches, since a total taken from the server may arrive after
    // the list opens.
    const auto totalDevido = [&] {
        return testing_support::esperar([&] { return std::abs(w->Edtotal->value() - devido) < 0.005; });
    };
    EXPECT_TRUE(totalDevido()) << w->Edtotal->value();

    // The list read anew holds what its grid has asked for so far; its total is the server's.
    w->Edtotal->setValue(0);
    lista()->close();
    lista()->open();
    ASSERT_LT(lista()->recordCount(), esperadas);
    EXPECT_TRUE(totalDevido()) << w->Edtotal->value();

    w->Grid->setFocus();
    // Ctrl+End must fetch every remaining row and move both the dataset and the grid to the last
    // one.
    QTest::keyClick(w->Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(lista()->recordCount(), esperadas);
    EXPECT_EQ(lista()->recNo(), esperadas - 1);
    EXPECT_EQ(w->Grid->currentIndex().row(), esperadas - 1);

    // The cheques to pay likewise: the panel's total counts the cheques not read yet.
    TDmMovimento* mov = modulos->dmMovimento;
    db::Dataset* ch = mov->QPesquisaChPagar;
    // The same single-row batching, this time for the cheques to pay.
    ch->setFetchBatch(1);
    mov->FiltrarChequesPagar(QString());
    ch->open();
    const int lidos = ch->recordCount();
    // The label is captured before fetchAll. It must already equal the sum of every cheque,
    // including the unread ones.
    const QString rotulo = w->LbTotalCh->text();
    ch->fetchAll();
    ASSERT_GT(ch->recordCount(), lidos);
    EXPECT_EQ(rotulo, db::formatFloat(QStringLiteral("###,##0.00"), soma(ch)));
}

TEST_F(TFContasPagarTest, ConfDevCommitsTheReturnAtOnce) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* ch = modulos->dmMovimento->QPesquisaChPagar;
    QTest::keyClick(w->Grid, Qt::Key_F5);
    const int linha = linhaDe(ch, QStringLiteral("CODCHEQUE"), 5);
    ASSERT_GE(linha, 0);
    w->GridChPagar->setCurrentIndex(w->GridChPagar->model()->index(linha, 0));
    tela->dialogo = [this](const QString&, QObject*) {
        db::Dataset* d = modulos->dmMovimento->QDevolveCheque;
        d->field(QStringLiteral("ALINEA"))->setValue(QStringLiteral("11"));
        d->post();
        return 1;
    };
    QTest::mouseClick(w->BtnConfDev, Qt::LeftButton);
    // Only the return screen was opened, and the return was committed at once.
    EXPECT_EQ(tela->dialogos, QStringList{QStringLiteral("TFDevolveCheque")});
    EXPECT_FALSE(modulos->dmMovimento->TsMovimento->dirty());
    // A payment dialog cancelled afterwards (a rollback of the movement transaction) takes nothing with it.
    modulos->dmMovimento->TsMovimento->rollbackRetaining();
    // The return survives the rollback because it was already committed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 5 AND ALINEA = '11'")), 1);
    EXPECT_TRUE(stub.shown().empty());
}

TEST_F(TFContasPagarTest, MostrachNHidesTheChequePanelAndClosingRemembersItAndTheLayout) {
    // MOSTRACH=N in section CP of the local settings hides the cheque panel at start, and its list
    // is not opened.
    GravarIni(QStringLiteral("CP"), QStringLiteral("MOSTRACH"), QStringLiteral("N"));
    TFContasPagar* w = abrirPrincipal();
    EXPECT_FALSE(w->PnCheques->isVisible());
    EXPECT_FALSE(w->CbMostraCheque->isChecked());
    EXPECT_FALSE(modulos->dmMovimento->QPesquisaChPagar->active());

    // Back on, a column hidden and another widened: all of it survives the restart.
    w->MnMostrarChequesClick();
    w->Grid->setColumnHidden(1, true);
    w->Grid->setColumnWidth(0, 77);
    // Yes answers the confirmation asked when the window closes.
    stub.answer(QMessageBox::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(LerIni(QStringLiteral("CP"), QStringLiteral("MOSTRACH")), QStringLiteral("S"));
    // Destroying the window and opening a new one proves the panel, hidden column and width were
    // stored, not just kept in memory.
    janela.reset();
    w = abrirPrincipal();
    EXPECT_TRUE(w->PnCheques->isVisible());
    EXPECT_TRUE(w->Grid->isColumnHidden(1));
    EXPECT_EQ(w->Grid->columnWidth(0), 77);
    // Column 1 is still bound to FORNECEDOR, so the column was hidden rather than removed.
    EXPECT_EQ(w->Grid->modelo()->campoDaColuna(1), QStringLiteral("FORNECEDOR"));
}

} // namespace

namespace {

// Runs without the screen fixture, only a ModalStub, since the shortcut is installed for the whole
// application.
TEST(TFCalculadora, F12AnywhereOpensItAndItComputesAsTyped) {
    ModalStub stub;
    QString visor;
    stub.then([&visor](ModalRequest& r) {
        // 1234,5 times 2 is 2469, which the display shows with a dot as the thousands separator:
        // "2.469".
        QTest::keyClicks(r.dialog, QStringLiteral("1234,5*2"));
        QTest::keyClick(r.dialog, Qt::Key_Return);
        visor = static_cast<TFCalculadora*>(r.dialog)->EdVisor->text();
        QTest::keyClick(r.dialog, Qt::Key_Escape);
    });
    // After the shortcut is installed, F12 in any focused widget must open the calculator.
    calculadora::InstalarAtalho();
    QLineEdit outra; // any window of the program
    outra.show();
    outra.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&outra, Qt::Key_F12);
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_EQ(stub.shown()[0].dialogClass, QStringLiteral("TFCalculadora"));
    EXPECT_EQ(visor, QStringLiteral("2.469"));
}

} // namespace

namespace {

// The print screens read the main screen's lists as they stand: the same rows in the same order, the
// parameters taken by position.
class ImprimirListas : public TFContasPagarTest {
protected:
    // The report folder is set before the base setup opens anything, and the report screens are
    // registered after it.
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", QByteArray(CP_MODELOS_DIR));
        TFContasPagarTest::SetUp();
        registrarTelasRelatorios();
    }
    // The folder variable is restored only after the base teardown has closed the screens.
    void TearDown() override {
        TFContasPagarTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
    }
};

TEST_F(ImprimirListas, PayablesReportHasTheRowsAndChequesTheScreenLists) {
    TFContasPagar* w = abrirPrincipal();
    const QDate i = QDate::currentDate().addDays(-60), f = QDate::currentDate().addDays(60);
    // A custom period and a supplier sort give a list that differs from the default, so the report
    // can be checked against it.
    stub.then(periodo(br(i), br(f)));
    QTest::keyClick(w->Grid, Qt::Key_F6);
    QHeaderView* h = w->Grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
    ASSERT_EQ(w->OrdemAtual, QStringLiteral("ORDER BY PC.FORNECEDOR"));
    ASSERT_GT(lista()->recordCount(), 2);
    db::Dataset* cheques = modulos->dmMovimento->QPesquisaChPagar;
    ASSERT_GT(cheques->recordCount(), 0);
    const int naLinha = 2;
    // Moving to row 2 lets the test check afterwards that printing did not move the screen's
    // current record.
    lista()->setRecNo(naLinha);

    int paginas = 0;
    // The print dialog must hand the report the screen's installments and cheques, the same codes
    // in the same order.
    stub.then([&](ModalRequest& r) {
        auto* t = static_cast<TFRelContasPagar*>(r.dialog);
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Imprimir"));
        ASSERT_FALSE(modulos->dmAuxiliar->QRelatorios->isEmpty()) << "the shipped model is offered";
        t->PrepararRelatorio();
        EXPECT_EQ(t->host->PipeMaster->name(), QStringLiteral("CONTAS_PAGAR"));
        EXPECT_EQ(coluna(t->host->QMaster, QStringLiteral("CODPARCELA")),
                  coluna(lista(), QStringLiteral("CODPARCELA")));
        EXPECT_EQ(t->host->PipeId1->name(), QStringLiteral("CHEQUES"));
        EXPECT_EQ(coluna(t->host->QID1, QStringLiteral("CODCHEQUE")), coluna(cheques, QStringLiteral("CODCHEQUE")));
        EXPECT_EQ(t->host->Report->documentName, QStringLiteral("Talimar - Imprimir"));
        // F6 opens the preview, which the next queued action handles, and Escape then closes the
        // print dialog.
        tecla(r, Qt::Key_F6);
        tecla(r, Qt::Key_Escape);
    });
    stub.then([&](ModalRequest& r) { paginas = static_cast<report::TFPreview*>(r.dialog)->pageCount(); });
    w->BtnImprimir->click();
    EXPECT_GE(paginas, 1);
    EXPECT_EQ(stub.pending(), 0u);
    // The print dialog stores V under FOCO for FRelContasPagar.
    EXPECT_EQ(LerIni(QStringLiteral("FOCO"), QStringLiteral("FRelContasPagar")), QStringLiteral("V"));
    // The main screen's list is untouched.
    EXPECT_EQ(lista()->recNo(), naLinha);
    EXPECT_EQ(lista()->paramByName(QStringLiteral("DATAI")).value.toDate(), i);
}

// The cheques report's template follows the printer kind chosen, and the choice is saved for the
// next time the dialog opens.
TEST_F(ImprimirListas, ChequesReportFollowsThePrinterKindAndRemembersIt) {
    TFContasPagar* w = abrirPrincipal();
    db::Dataset* cheques = modulos->dmMovimento->QPesquisaChPagar;
    ASSERT_GT(cheques->recordCount(), 0);
    stub.then([&](ModalRequest& r) {
        auto* t = static_cast<TFRelChPagar*>(r.dialog);
        // With nothing saved yet, the "other printers" option starts checked.
        EXPECT_TRUE(t->RbOutros->isChecked()) << "the first time";
        EXPECT_EQ(t->DBGrid1, nullptr);
        t->PrepararRelatorio();
        EXPECT_TRUE(t->host->Report->templateFileName.endsWith(QStringLiteral("CHEQUES PAGAR - OUTROS.rtm")));
        t->RbMatricial->click();
        t->PrepararRelatorio();
        EXPECT_TRUE(t->host->Report->templateFileName.endsWith(QStringLiteral("CHEQUES PAGAR - MATRICIAL.rtm")));
        EXPECT_EQ(t->host->PipeMaster->name(), QStringLiteral("Cheques"));
        EXPECT_EQ(coluna(t->host->QMaster, QStringLiteral("CODCHEQUE")), coluna(cheques, QStringLiteral("CODCHEQUE")));
        EXPECT_EQ(t->host->Report->documentName, QStringLiteral("Talimar - Cheques a Pagar"));
        tecla(r, Qt::Key_Escape);
    });
    w->BtnImprimirCh->click();
    // Choosing dot-matrix is saved as M under IMPRESSORAS.
    EXPECT_EQ(LerIni(QStringLiteral("IMPRESSORAS"), QStringLiteral("FRelChPagar")), QStringLiteral("M"));
    bool matricial = false;
    stub.then([&](ModalRequest& r) {
        matricial = static_cast<TFRelChPagar*>(r.dialog)->RbMatricial->isChecked();
        tecla(r, Qt::Key_Escape);
    });
    // Opened again, the dialog starts with dot-matrix checked, read back from the setting.
    w->BtnImprimirCh->click();
    EXPECT_TRUE(matricial);
    EXPECT_EQ(stub.pending(), 0u);
}

} // namespace
