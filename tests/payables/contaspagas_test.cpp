// The paid-accounts screen and its correction dialog, driven by keys, the database checked from another
// workstation.
#include "app/inicio.h"
#include "dialogs/entregas.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperiodo.h"
#include "payables/tfalterapagamento.h"
#include "payables/tfcontaspagas.h"
#include "payables/tfloccpr.h"
#include "payables/tflocdesprec.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/telas.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Today's date moved by n days, in the dd/MM/yyyy form the date boxes take; dias(-90) is 90 days
// ago.
QString dias(int n) { return QDate::currentDate().addDays(n).toString(u"dd/MM/yyyy"_s); }
} // namespace

// Registers the application's screens on top of TelaTest, so shortcuts that open another screen by
// name find it.
class ContasPagasTelaTest : public testing_support::TelaTest {
protected:
    void SetUp() override {
        TelaTest::SetUp();
        inicio::RegistrarTelas();
    }
    // The dataset the screen's grid shows. Assertions read it directly to see what the screen
    // holds.
    db::Dataset* lista() { return DmAuxiliar()->QContasPagas; }
    // Sends the key to the focused child of the widget, or to the widget itself when nothing
    // inside has the focus.
    static void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(k), m);
    }
    // The period search of the last 90 days, typed into the period dialog.
    static void periodo(ui::ModalStub& stub, const QString& de = dias(-90), const QString& ate = dias(0)) {
        // Queues a handler that fills both dates of the period dialog and answers Accepted. The
        // default arguments are evaluated at each call, so the period always ends today.
        stub.then(
            [de, ate](ui::ModalRequest& r) {
                auto* p = static_cast<TFPeriodo*>(r.dialog);
                p->EdDataI->setText(de);
                p->EdDataF->setText(ate);
            },
            QDialog::Accepted);
    }
    // Moves the dataset to the payment with that CODPARCELAPGTO, then sets the grid's current cell
    // to the record's row and the given column. If the payment is not listed, the ASSERT ends only
    // this helper, and the test goes on.
    void naLinha(TFContasPagas& f, int pagamento, int coluna = 0) {
        ASSERT_TRUE(lista()->locate(u"CODPARCELAPGTO"_s, pagamento));
        f.Grid->setCurrentIndex(f.Grid->model()->index(lista()->recNo(), coluna));
    }
};

TEST_F(ContasPagasTelaTest, AbreNoDiaSemPagamentosEPeriodoOrdenadoPorTitulo) {
    TFContasPagas f;
    f.show();
    // The screen opens with the list active, filtered to today's payments, and highlights the
    // DATAPGTO column.
    ASSERT_TRUE(lista()->active());
    EXPECT_TRUE(lista()->isEmpty()) << "no payment was made today";
    EXPECT_EQ(f.Grid->modelo()->campoDestacado(), u"DATAPGTO"_s);

    ui::ModalStub stub;
    periodo(stub);
    // F6 opens the period dialog answered by the queued handler; the last 90 days of the sample
    // hold six payments.
    tecla(&f, Qt::Key_F6);
    ASSERT_EQ(lista()->recordCount(), 6);

    // Sorting by "Vlr. Parcela" keeps the two dates.
    const int coluna = 5;
    // The column is checked before the click, so a change in column order fails here rather than
    // showing up as a wrong sort.
    ASSERT_EQ(f.Grid->modelo()->campoDaColuna(coluna), u"VALORPARCELA"_s);
    // Clicks 5 pixels inside the column's header section, which sorts by that column.
    QTest::mouseClick(f.Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f.Grid->horizontalHeader()->sectionViewportPosition(coluna) + 5, 5));
    ASSERT_EQ(lista()->recordCount(), 6);
    EXPECT_EQ(f.Ordem, u"ORDER BY VALORPARCELA"_s);
    // DATAI still holds the date 90 days ago, so the sort rebuilt the query with the same period.
    EXPECT_EQ(lista()->paramByName(u"DATAI"_s).value.toDate(), QDate::currentDate().addDays(-90));
    // Starting below zero lets the first value pass. Each following value must then be at least
    // the one before.
    double anterior = -1;
    for (lista()->first(); !lista()->eof(); lista()->next()) {
        EXPECT_GE(lista()->field(u"VALORPARCELA"_s)->asFloat(), anterior);
        anterior = lista()->field(u"VALORPARCELA"_s)->asFloat();
    }
    // The shading follows the click: that column's cells and title, no other.
    EXPECT_EQ(f.Grid->modelo()->campoDestacado(), u"VALORPARCELA"_s);
    // Only the clicked column's header has a background, and its cells share that same background.
    EXPECT_TRUE(f.Grid->model()->headerData(coluna, Qt::Horizontal, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(f.Grid->model()->headerData(coluna + 1, Qt::Horizontal, Qt::BackgroundRole).isValid());
    EXPECT_EQ(f.Grid->model()->index(0, coluna).data(Qt::BackgroundRole),
              f.Grid->model()->headerData(coluna, Qt::Horizontal, Qt::BackgroundRole));
}

TEST_F(ContasPagasTelaTest, DataInvalidaDeixaAListaComoEstava) {
    TFContasPagas f;
    f.show();
    ui::ModalStub stub;
    periodo(stub);
    tecla(&f, Qt::Key_F6);
    ASSERT_EQ(lista()->recordCount(), 6);
    // A day that does not exist is typed in the F4 date dialog. The list keeps its six rows, stays
    // open and keeps the period filter.
    stub.then([](ui::ModalRequest& r) { static_cast<TFData*>(r.dialog)->EdData->setText(u"31/02/2025"_s); },
              QDialog::Accepted);
    tecla(&f, Qt::Key_F4);
    EXPECT_EQ(lista()->recordCount(), 6);
    EXPECT_TRUE(lista()->active());
    EXPECT_TRUE(f.Filtro.contains(u"DATAI"_s));
}

// Ctrl+E on a settled installment's only payment, with each answer to the two questions.
TEST_F(ContasPagasTelaTest, EstornarComCadaResposta) {
    // Each case holds the answer to the reverse question, the answer to the return-to-open
    // question, how many linked rows of payment 3 remain, and the PAGO flag expected on
    // installment 8.
    struct Caso {
        bool estornar, voltar;
        int pagamentos;
        const char* pago;
    };
    // Reverse and reopen leaves no rows and PAGO 'N'. Reverse but keep settled leaves no rows and
    // PAGO 'S'. Refusing leaves one row in each table.
    const Caso casos[] = {{true, true, 0, "N"}, {true, false, 0, "S"}, {false, false, 1, "S"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.estornar << c.voltar);
        // The first case uses the database from SetUp; each later case calls TearDown and SetUp to
        // start again from the sample.
        if (&c != casos) {
            // A fresh database for each answer.
            TearDown();
            SetUp();
        }
        {
            TFContasPagas f;
            f.show();
            ui::ModalStub stub;
            periodo(stub);
            tecla(&f, Qt::Key_F6);
            naLinha(f, 3);
            stub.answer(c.estornar ? QDialog::Accepted : QDialog::Rejected);
            // The second question appears only after the first is accepted, so its answer is
            // queued only then.
            if (c.estornar)
                stub.answer(c.voltar ? QDialog::Accepted : QDialog::Rejected);
            tecla(&f, Qt::Key_E, Qt::ControlModifier);
            EXPECT_EQ(stub.pending(), 0u);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 3"_s), c.pagamentos);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODPARCELAPGTO = 3"_s), c.pagamentos);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 2"_s), c.pagamentos);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 3"_s), c.pagamentos);
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = 8 AND PAGO = '"_s +
                             QString::fromUtf8(c.pago) + u"'"_s),
                      1);
            // Six payments before: a reversal drops one to 5, and a refusal keeps 6.
            EXPECT_EQ(lista()->recordCount(), 5 + c.pagamentos) << "the list was reopened";
        }
    }
}

// Reversing the payment made with an own cheque still to pay (102, returned by the bank): the user decides
// whether the cheque is deleted or kept as cancelled; either way it leaves "Cheques a Pagar".
TEST_F(ContasPagasTelaTest, EstornarComChequeAPagarPerguntaOQueFazerComEle) {
    // The true case runs on the fixture's database; the false case resets it first.
    for (const bool excluir : {true, false}) {
        SCOPED_TRACE(excluir);
        if (!excluir) {
            TearDown();
            SetUp();
        }
        TFContasPagas f;
        f.show();
        ui::ModalStub stub;
        periodo(stub);
        tecla(&f, Qt::Key_F6);
        naLinha(f, 1);
        // Three answers in order: reverse, keep the installment settled, then delete the cheque or
        // keep it as cancelled.
        stub.answer(QDialog::Accepted) // reverse
            .answer(QDialog::Rejected) // the installment stays settled
            .answer(excluir ? QDialog::Accepted : QDialog::Rejected);
        tecla(&f, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(stub.pending(), 0u);
        ASSERT_FALSE(stub.texts().isEmpty());
        EXPECT_TRUE(stub.texts().last().contains(u"cheque nº 102 de 3.000,00"_s)) << qPrintable(stub.texts().last());
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 1"_s), 0);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHPARCELAS WHERE CODPARCELAPGTO = 1 OR CODCHEQUE = 4"_s), 0);
        // A kept cheque leaves one CHEQUES row and one CHCANCELADOS row; a deleted one leaves
        // neither. In both cases it no longer appears in SPCHEQUESPAGAR.
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = 4"_s), excluir ? 0 : 1);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CHCANCELADOS WHERE CODCHEQUE = 4"_s), excluir ? 0 : 1);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = 4"_s), 0);
    }
}

// Two installments settled together by "Total" with 400 in cash and a discount of 80: reversing one names the
// other and reverses both or nothing.
TEST_F(ContasPagasTelaTest, EstornarUmPagamentoDoTotalPerguntaPelosFeitosJunto) {
    TDmMovimento* mv = DmMovimento();
    // Installments 6 and 7 are paid together through the data module before any screen opens: 480
    // due, 400 in cash and 80 as discount.
    mv->FiltrarContasPagar(u"AND PC.CODPARCELA IN (6, 7)"_s, u"ORDER BY PC.CODPARCELA"_s);
    mv->QContasPagar->open();
    mv->QuitarParcelas({0, 1});
    mv->ConfirmarTotal(480, 400, false, 80);
    // contar returns the first column as an integer, here the code of the payment of installment
    // 6.
    const int pagamento = contar(u"SELECT CODPARCELAPGTO FROM PARCELASPGTO WHERE CODPARCELA = 6"_s);
    // The cash book total is taken in cents as an integer. Reversing the 400 in cash lowers it by
    // 400 × 100 = 40000.
    const QString livro = u"SELECT CAST(SUM(VALOR) * 100 AS INTEGER) FROM CAIXAPARCELAS"_s;
    const int comPagamento = contar(livro);
    // The false case runs first and leaves both payments in place, so the true case reverses the
    // same pair.
    for (const bool todas : {false, true}) {
        SCOPED_TRACE(todas);
        TFContasPagas f;
        f.show();
        // The list opens on today, and the only payments made today are these two.
        ASSERT_EQ(lista()->recordCount(), 2) << "the payments made today";
        naLinha(f, pagamento);
        ui::ModalStub stub;
        stub.answer(QDialog::Accepted) // reverse
            .answer(todas ? QDialog::Accepted : QDialog::Rejected);
        if (todas)
            stub.answer(QDialog::Accepted); // both back on the open list
        tecla(&f, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(stub.pending(), 0u);
        ASSERT_GE(stub.texts().size(), 2);
        // The second question names the other installment settled in the same payment.
        EXPECT_TRUE(stub.texts()[1].contains(u"a parcela 2 (código 7"_s)) << qPrintable(stub.texts()[1]);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 7)"_s), todas ? 0 : 2);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 80"_s), todas ? 0 : 1);
        EXPECT_EQ(contar(livro), todas ? comPagamento - 40000 : comPagamento);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 7) AND PAGO = 'N'"_s),
                  todas ? 2 : 0);
        // After both are reversed no payment of today remains, so the reopened list is empty.
        EXPECT_EQ(lista()->recordCount(), todas ? 0 : 2);
    }
}

TEST_F(ContasPagasTelaTest, AlterarValorPelaTelaERecusarZero) {
    TFContasPagas f;
    f.show();
    ui::ModalStub stub;
    periodo(stub);
    tecla(&f, Qt::Key_F6);
    naLinha(f, 2); // 500,00 in cash
    stub.then([](ui::ModalRequest& r) {
        auto* a = static_cast<TFAlteraPagamento*>(r.dialog);
        EXPECT_EQ(a->EdValor->text(), u"500,00"_s);
        a->EdValor->setFocus();
        a->EdValor->selectAll();
        // The text is selected first, so typing "0" replaces the 500,00 rather than adding to it.
        QTest::keyClicks(a->EdValor, u"0"_s);
        QTest::keyClick(a->EdValor, Qt::Key_F6);
        EXPECT_TRUE(a->isVisible()) << "zero is refused and the dialog stays";
        a->EdValor->setFocus();
        a->EdValor->selectAll();
        // "450.5" typed with a dot is read as 450,50, which the next queries check in three
        // tables.
        QTest::keyClicks(a->EdValor, u"450.5"_s);
        QTest::keyClick(a->EdValor, Qt::Key_F6);
    });
    const QString log = u"SELECT COUNT(*) FROM LOG WHERE DESCRICAO = 'ALTEROU PGTO DE PARCELA DA PARCELA 4'"_s;
    const int registros = contar(log);
    tecla(&f, Qt::Key_A, Qt::ControlModifier);
    // The only box shown is the refusal of zero, so the second value went through without a
    // message.
    EXPECT_EQ(tela->caixas, QStringList{u"O valor do pagamento deve ser maior que zero."_s});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND VALOR = 450.5"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = 2 AND VALOR = 450.5"_s), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 4 AND VALOR = 450.5"_s), 1);
    // The log row is counted against the number read before the correction, so the zero attempt
    // left no entry.
    EXPECT_EQ(contar(log), registros + 1) << "written once, after the saved correction";
    EXPECT_TRUE(lista()->locate(u"CODPARCELAPGTO"_s, 2));
    EXPECT_DOUBLE_EQ(lista()->field(u"TOTALPAGO"_s)->asFloat(), 450.5);

    // Esc: nothing written, no log entry.
    stub.then([](ui::ModalRequest& r) {
        auto* a = static_cast<TFAlteraPagamento*>(r.dialog);
        a->EdValor->setFocus();
        a->EdValor->selectAll();
        QTest::keyClicks(a->EdValor, u"1"_s);
        // Esc after typing discards the new value, so the stored 450,50 and the log count do not
        // change.
        QTest::keyClick(a->EdValor, Qt::Key_Escape);
    });
    naLinha(f, 2);
    tecla(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND VALOR = 450.5"_s), 1);
    EXPECT_EQ(contar(log), registros + 1);
    // The correction dataset is left out of edit state after the cancel.
    EXPECT_FALSE(DmAuxiliar()->QAlterarPagamentoParcela->editing());
}

// Read two rows at a time: the footer counts and adds up on the server, and a payment corrected beyond the
// first batch stays the current row when the list is read again.
TEST_F(ContasPagasTelaTest, ListaLidaEmPartesSomaNoServidorEMantemALinhaAlterada) {
    // The list is read two rows at a time, keyed by CODPARCELAPGTO. After F6 only the first two of
    // the six matches are loaded, hence recordCount 2.
    lista()->setFetchBatch(2, u"CODPARCELAPGTO"_s);
    TFContasPagas f;
    f.show();
    ui::ModalStub stub;
    periodo(stub);
    tecla(&f, Qt::Key_F6);
    ASSERT_EQ(lista()->recordCount(), 2);
    // Counted on a connection of its own while the screen goes on.
    EXPECT_TRUE(testing_support::esperar([&] { return f.LbTotal->text().startsWith(u"6 pagamento(s)"_s); }));
    // The expected total is summed in cents from the view over the same 90 days, then turned back
    // into a value with two decimals.
    const double pago = contar(u"SELECT CAST(SUM(TOTALPAGO) * 100 AS INTEGER) FROM VWCONTASPAGAS WHERE DATAPGTO "
                               "BETWEEN CURRENT_DATE - 90 AND CURRENT_DATE"_s) /
                        100.0;
    EXPECT_TRUE(f.LbTotal->text().startsWith(u"6 pagamento(s)"_s)) << f.LbTotal->text().toStdString();
    // The amount is matched in the Brazilian Portuguese form, with two decimals, as the footer
    // shows it.
    EXPECT_TRUE(f.LbTotal->text().contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(pago, 'f', 2)))
        << f.LbTotal->text().toStdString();

    naLinha(f, 2);
    const int linha = lista()->recNo();
    stub.then([](ui::ModalRequest& r) {
        auto* a = static_cast<TFAlteraPagamento*>(r.dialog);
        a->EdValor->setFocus();
        a->EdValor->selectAll();
        QTest::keyClicks(a->EdValor, u"450.5"_s);
        QTest::keyClick(a->EdValor, Qt::Key_F6);
    });
    tecla(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lista()->field(u"CODPARCELAPGTO"_s)->asInteger(), 2);
    // After the correction the list is read again. The corrected payment stays the current record
    // at the same row, in both the dataset and the grid.
    EXPECT_EQ(lista()->recNo(), linha);
    EXPECT_EQ(f.Grid->currentIndex().row(), linha);
    EXPECT_DOUBLE_EQ(lista()->field(u"TOTALPAGO"_s)->asFloat(), 450.5);
}

TEST_F(ContasPagasTelaTest, DadosDaMovimentacaoSoNaColunaDoMovimento) {
    TFContasPagas f;
    f.show();
    ui::ModalStub stub;
    periodo(stub);
    tecla(&f, Qt::Key_F6);
    // Ctrl+D on column 1 does nothing. On column 2 it opens the movement screen once, passing the
    // current row's CODMOVIMENTO.
    naLinha(f, 2, 1);
    int aberturas = 0;
    // The movement data screen is replaced with a counter. The counter checks the code delivered
    // through the context object against the current row.
    telas::registrar(u"TFMostraDadosMov"_s, [&aberturas](QWidget*, QObject* c) {
        ++aberturas;
        const int* cod = entregas::de<int>(c);
        EXPECT_EQ(cod ? *cod : -1, DmAuxiliar()->QContasPagas->field(u"CODMOVIMENTO"_s)->asInteger());
        return 0;
    });
    tecla(&f, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(aberturas, 0);
    naLinha(f, 2, 2);
    tecla(&f, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(aberturas, 1);
}

TEST_F(ContasPagasTelaTest, RenderContasPagasEPesquisas) {
    // Runs only when CP_RENDER_DIR is set, and saves a PNG of each screen into that folder.
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CP_RENDER_DIR not set";
    QDir().mkpath(pasta);
    // Shows the widget and processes events so it is laid out, then saves a grab named after the
    // screen.
    const auto salvar = [&pasta](QWidget* w, const char* nome) {
        w->show();
        QApplication::processEvents();
        w->grab().save(QDir(pasta).filePath(QString::fromUtf8(nome) + u".png"_s));
    };
    ui::ModalStub stub;
    {
        TFContasPagas f;
        f.show();
        periodo(stub);
        tecla(&f, Qt::Key_F6);
        f.GridTitleClick(u"VALORPARCELA"_s);
        naLinha(f, 3, 2);
        salvar(&f, "TFContasPagas");
        // Payment 3 is opened and put in edit, so the correction dialog has a record to show. The
        // cancel afterwards leaves no edit pending.
        DmAuxiliar()->AbrirPagamento(3);
        DmAuxiliar()->QAlterarPagamentoParcela->edit();
        TFAlteraPagamento a(&f);
        salvar(&a, "TFAlteraPagamento");
        DmAuxiliar()->QAlterarPagamentoParcela->cancel();
    }
    // Answers the search screen opened by name: Enter on the empty search box runs it, the result
    // is saved, then Esc closes it.
    stub.then([&salvar](ui::ModalRequest& r) {
        auto* f = static_cast<TFLocDespRec*>(r.dialog);
        f->EdPesquisa->setFocus();
        QTest::keyClick(f->EdPesquisa, Qt::Key_Return);
        salvar(f, "TFLocDespRec");
        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
    });
    telas::abrir(u"TFLocDespRec"_s);
    TDmMovimento* mv = DmMovimento();
    // Movement 1 is opened and its accounts reopened, so the TFLocCPR screen has that movement's
    // rows to show.
    mv->FiltrarMovimentos(u"AND CODMOVIMENTO=1"_s);
    mv->QMovimentos->open();
    mv->QContasPagarReceber->close();
    mv->QContasPagarReceber->open();
    TFLocCPR cpr;
    salvar(&cpr, "TFLocCPR");
}
