// A day at the program, from the main window: an expense is entered, two of its installments are paid.

#include "app/inicio.h"
#include "dialogs/telas.h"
#include "app/tfcontaspagar.h"
#include "cheques/tfcheque.h"
#include "data/tdmmovimento.h"
#include "payables/tfdespesasreceitas.h"
#include "payables/tfparcelasmov.h"
#include "payment/tfpagamento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "registers/tflocforn.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::escrever;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// The amount dialog: the amount typed over the selected "0,00", then Enter.
ModalStub::Action valor(const QString& texto) {
    return [texto](ModalRequest& r) {
        EXPECT_STREQ(r.dialog->metaObject()->className(), "TFValor");
        QApplication::processEvents();
        QTest::keyClicks(foco(r.dialog), texto);
        tecla(r.dialog, Qt::Key_Return);
    };
}

// Fixture for the main-window flow: each test runs TelaTest's setup first, then registers the
// program's screens with inicio::RegistrarTelas, and only after that calls dialogosPeloRegistro.
class Fluxo : public testing_support::TelaTest {
protected:
    void SetUp() override {
        TelaTest::SetUp();
        inicio::RegistrarTelas();
        dialogosPeloRegistro();
    }
    db::Dataset* lista() const { return DmMovimento()->QContasPagar; }
    // Row of the list holding the installment, -1 when it is not listed.
    int linha(int codParcela) const {
        const int i = lista()->field(QStringLiteral("CODPARCELA"))->index();
        for (int r = 0; r < lista()->recordCount(); ++r)
            if (lista()->rowValue(r, i).toInt() == codParcela)
                return r;
        return -1;
    }
    // Gives -1 both for an unlisted installment and as the failed value, so a comparison against a
    // real amount fails rather than dereferencing a missing row.
    double naLista(int codParcela, const char* campo) const {
        const int r = linha(codParcela);
        return r < 0 ? -1 : lista()->rowValue(r, lista()->field(QString::fromLatin1(campo))->index()).toDouble();
    }
    // Moves the grid's current index, then checks that the dataset's current record followed it,
    // because the payment opened by F8 works on the dataset's current record, not on what the grid
    // shows.
    void ficarEm(int codParcela) {
        const int r = linha(codParcela);
        ASSERT_GE(r, 0);
        janela->Grid->setCurrentIndex(janela->Grid->model()->index(r, 0));
        ASSERT_EQ(lista()->field(QStringLiteral("CODPARCELA"))->asInteger(), codParcela);
    }
    // Sum of what remains of the open installments, as another workstation sees it.
    double restanteNoBanco(const QString& where = QString()) {
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        return db::executeSql(
                   &t, QStringLiteral("SELECT COALESCE(SUM(RESTANTE), 0) FROM SPCONTASPAGAR WHERE PAGO='N' ") + where)
            .at(0)
            .toDouble();
    }
};

TEST_F(Fluxo, ExpenseEnteredThenOneInstallmentPaidInPartAndAnotherSettledWithDiscount) {
    const QString fornecedor = QString::fromUtf8("Imobiliária Central");
    // Baselines are read before anything happens, so every later database check is a difference
    // from them and the test does not depend on how many rows the seed data holds.
    const int movimentoAntes = contar(QStringLiteral("SELECT MAX(CODMOVIMENTO) FROM MOVIMENTOSPRODUTOS"));
    const int pagamentosAntes = contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO"));
    const int livroAntes = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    const int caixaAntes = contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA"));
    const int descontosAntes = contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA"));
    // Remaining amount of all open installments, due or not, used to check the total once F5 lists
    // them all.
    const double todosAntes = restanteNoBanco();

    // Start: what is due up to today, with its total.
    TFContasPagar* w = abrirPrincipal();
    // The window opens on installments due up to today, so its row count must match the same
    // filter run directly on the database.
    EXPECT_EQ(lista()->recordCount(),
              contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO<=CURRENT_DATE")));
    // A tolerance of 0.005 accepts differences below half a cent between the edit's value and the
    // SQL sum.
    EXPECT_NEAR(w->Edtotal->value(), restanteNoBanco(QStringLiteral("AND VENCIMENTO<=CURRENT_DATE")), 0.005);

    // F2: the expense entry, driven by keys; the supplier picker and the installments window open inside it.
    int parcelasGeradas = -1;
    // Queued actions are consumed in the order dialogs open: the expense form first, then the
    // supplier picker that F3 opens inside it, then the installments window that F8 opens. The
    // inner dialogs open while this first action is still running.
    stub.then([&](ModalRequest& r) {
            auto* f = qobject_cast<TFDespesasReceitas*>(r.dialog);
            ASSERT_NE(f, nullptr);
            tecla(f, Qt::Key_F2);
            // F2 starts a new record, so the movement dataset must now be in edit mode.
            ASSERT_TRUE(DmMovimento()->QMovimentos->editing());
            f->EdValor->setFocus();
            // The amount is selected first so the typed 900 replaces whatever the field held
            // instead of being appended to it.
            f->EdValor->selectAll();
            escrever(f->EdValor, QStringLiteral("900"));
            QTest::keyClick(f->EdValor, Qt::Key_Return);
            escrever(f->EdDescricao, QStringLiteral("Aluguel de abril"));
            // F3 opens the supplier picker, answered by the second queued action; the supplier it
            // picks fills EdFornecedor.
            tecla(f, Qt::Key_F3);
            EXPECT_EQ(f->EdFornecedor->text(), fornecedor);
            f->EdNrDocumento->setFocus();
            escrever(f->EdNrDocumento, QStringLiteral("NF 4321"));
            f->CbFormaPgto->setFocus();
            const int plano = f->CbFormaPgto->findText(QStringLiteral("30/60/90 dias"));
            ASSERT_GE(plano, 0);
            // setCurrentIndex does not emit activated, which Qt emits only for user choices, so
            // the signal is emitted by hand to make the form react as it would to a person
            // choosing the plan.
            f->CbFormaPgto->setCurrentIndex(plano);
            emit f->CbFormaPgto->activated(plano);
            // F8 opens the installments window, answered by the third action; F6 then saves, which
            // ends edit mode.
            tecla(f, Qt::Key_F8);
            tecla(f, Qt::Key_F6);
            EXPECT_FALSE(DmMovimento()->QMovimentos->editing());
            tecla(f, Qt::Key_Escape);
        })
        .then([&fornecedor](ModalRequest& r) {
            // static_cast is enough here because the queue order fixes which dialog reaches this
            // action.
            auto* p = static_cast<TFLocForn*>(r.dialog);
            escrever(p->EdNome, fornecedor);
            // The first Enter searches by the typed name and the second picks the grid's current
            // row.
            QTest::keyClick(p->EdNome, Qt::Key_Return);
            QTest::keyClick(p->Grid, Qt::Key_Return);
        })
        .then([&parcelasGeradas](ModalRequest& r) {
            // The 30/60/90 plan applied to the expense should produce three rows.
            parcelasGeradas = static_cast<TFParcelasMov*>(r.dialog)->Grid->model()->rowCount();
            QTest::keyClick(r.dialog, Qt::Key_Escape);
        });
    QTest::keyClick(w->Grid, Qt::Key_F2);
    // Zero pending means every queued action was used; on failure the texts the stub saw are
    // joined with "|" to show where the flow went astray.
    ASSERT_EQ(stub.pending(), 0u) << stub.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(parcelasGeradas, 3);
    const int movimento = contar(QStringLiteral("SELECT MAX(CODMOVIMENTO) FROM MOVIMENTOSPRODUTOS"));
    ASSERT_GT(movimento, movimentoAntes);
    // Only %1 is filled here; %2 is left for the installment number, so parcelaN.arg(2) gives the
    // query for the second installment of this movement.
    const QString parcelaN =
        QStringLiteral("SELECT CODPARCELA FROM SPCONTASPAGAR WHERE CODMOVIMENTO = %1 AND NRPARCELA = %2")
            .arg(movimento);
    const int p1 = contar(parcelaN.arg(1)), p2 = contar(parcelaN.arg(2)), p3 = contar(parcelaN.arg(3));

    // F5 "Todos": the three new installments of 300,00 are listed and the total grew by 900,00.
    QTest::keyClick(w->Grid, Qt::Key_F5);
    for (int p : {p1, p2, p3}) {
        SCOPED_TRACE(p);
        // 900,00 split three ways gives 300,00 each, and nothing has been paid yet, so the
        // remaining amount equals the installment value.
        EXPECT_DOUBLE_EQ(naLista(p, "VALORPARCELA"), 300);
        EXPECT_DOUBLE_EQ(naLista(p, "RESTANTE"), 300);
    }
    EXPECT_NEAR(w->Edtotal->value(), todosAntes + 900, 0.005);

    // The first one, "Parcial": 100,00 in cash and 50,00 by own cheque, Confirmar.
    ficarEm(p1);
    // In the payment dialog F2 asks for a cash amount, answered by valor("100"), and Insert opens
    // the cheque form, answered by the third action; the totals 150,00 = 100,00 + 50,00 and 50,00
    // in cheques follow from those two entries. F6 confirms.
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            EXPECT_EQ(f->EdValorParcela->text(), QStringLiteral("300,00"));
            tecla(f, Qt::Key_F2);
            tecla(f, Qt::Key_Insert);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("150,00"));
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("50,00"));
            tecla(f, Qt::Key_F6);
        })
        .then(valor(QStringLiteral("100")))
        .then([](ModalRequest& r) {
            auto* c = static_cast<TFCheque*>(r.dialog);
            EXPECT_EQ(foco(c), c->EdBanco);
            // Each value is typed into whichever field holds focus and Enter moves on, starting
            // from EdBanco; 000777 and 50 must land as the cheque number and amount, as the
            // database check further down asserts.
            for (const char* t : {"001", "1234", "45678", "000777", "12345678000195", "50", "10052030"}) {
                QTest::keyClicks(foco(c), QString::fromLatin1(t));
                tecla(c, Qt::Key_Return);
            }
            tecla(c, Qt::Key_F6);
        });
    QTest::keyClick(w->Grid, Qt::Key_F8);
    ASSERT_EQ(stub.pending(), 0u) << stub.texts().join(QLatin1Char('|')).toStdString();
    // A partial payment leaves the installment open.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA = %1 AND PAGO = 'N'").arg(p1)), 1);
    // 300,00 minus the 150,00 paid leaves 150,00.
    EXPECT_DOUBLE_EQ(naLista(p1, "RESTANTE"), 150);
    EXPECT_NEAR(w->Edtotal->value(), todosAntes + 900 - 150, 0.005);

    // The second one: 270,00 in cash, "Quitar" short, Yes: a discount of 30,00 and the installment settled.
    ficarEm(p2);
    // Cash of 270,00 followed by Quitar on an installment of 300,00 triggers the "valor pago é
    // menor" question, which answer(QMessageBox::Yes) accepts.
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            tecla(f, Qt::Key_F2);
            QTest::mouseClick(f->BtnQuitar, Qt::LeftButton);
        })
        .then(valor(QStringLiteral("270")))
        .answer(QMessageBox::Yes);
    QTest::keyClick(w->Grid, Qt::Key_F8);
    ASSERT_EQ(stub.pending(), 0u) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(
        stub.texts().contains(QString::fromUtf8("O Valor pago é menor que o valor da parcela. Quitar parcela?")));
    // The settled installment leaves the list while the third one stays.
    EXPECT_EQ(linha(p2), -1);
    EXPECT_GE(linha(p3), 0);
    // The total drops by the full 300,00 of the second installment, not only by the 270,00 paid,
    // because the 30,00 short is recorded as a discount.
    EXPECT_NEAR(w->Edtotal->value(), todosAntes + 900 - 150 - 300, 0.005);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stub.unanswered(), 0);
    EXPECT_TRUE(tela->caixas.isEmpty()) << tela->caixas.join(QLatin1Char('|')).toStdString();

    // The database, as another workstation sees it.
    const QString mov = QString::number(movimento);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS M JOIN FORNMOVIMENTO FM ON FM.CODMOVIMENTO = "
                              "M.CODMOVIMENTO JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = M.CODMOVIMENTO WHERE "
                              "M.CODMOVIMENTO = %1 AND M.TIPO = 'DP' AND M.VALORTOTAL = 900 AND FM.CODFORNECEDOR = 3 "
                              "AND D.NRDOCUMENTO = 'NF 4321'")
                   .arg(mov)),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                                    "P.CODCONTA WHERE C.CODMOVIMENTO = %1 AND P.VALORPARCELA = 300")
                         .arg(mov)),
              3);
    // Expected end state per installment: the first open with 150,00 left, the second settled with
    // RESTANTE still holding the 30,00 discount (300 − 270), the third untouched.
    const struct {
        int parcela;
        const char* pago;
        double restante;
    } estados[] = {{p1, "N", 150}, {p2, "S", 30}, {p3, "N", 300}};
    for (const auto& e : estados) {
        SCOPED_TRACE(e.parcela);
        // RESTANTE is compared within a small tolerance because it is a floating value.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE CODPARCELA = %1 AND PAGO = '%2' AND "
                                        "ABS(RESTANTE - %3) < 0.00005")
                             .arg(e.parcela)
                             .arg(QLatin1String(e.pago))
                             .arg(e.restante)),
                  1);
    }
    // Three payment rows: 100,00 cash and 50,00 cheque on the first installment, 270,00 cash on
    // the second.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO")), pagamentosAntes + 3);
    const QString pagamento =
        QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = %1 AND TIPO = '%2' AND "
                       "VALOR = %3 AND DATA = CURRENT_DATE");
    // The type letter follows the payment form here: 'D' for the cash rows, 'C' for the cheque
    // row.
    EXPECT_EQ(contar(pagamento.arg(p1).arg(QLatin1Char('D')).arg(100)), 1);
    EXPECT_EQ(contar(pagamento.arg(p1).arg(QLatin1Char('C')).arg(50)), 1);
    EXPECT_EQ(contar(pagamento.arg(p2).arg(QLatin1Char('D')).arg(270)), 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES C JOIN CHPARCELAS CP ON CP.CODCHEQUE = C.CODCHEQUE JOIN "
                              "PARCELASPGTO PG ON PG.CODPARCELAPGTO = CP.CODPARCELAPGTO WHERE PG.CODPARCELA = %1 AND "
                              "PG.TIPO = 'C' AND C.TIPO = 'P' AND C.NRCHEQUE = '000777' AND C.VALOR = 50")
                   .arg(p1)),
        1);
    // Each payment also writes one cash-book row, described with the supplier's name.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livroAntes + 3);
    const QString livro =
        QString::fromUtf8("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = %1 AND FORMAPGTO = '%2' AND "
                          "TIPOMOV = 'PAGAMENTO' AND DATA = CURRENT_DATE AND DESCRICAO = "
                          "'Imobiliária Central'");
    EXPECT_EQ(contar(livro.arg(100).arg(QStringLiteral("DINHEIRO"))), 1);
    EXPECT_EQ(contar(livro.arg(50).arg(QStringLiteral("CHEQUE"))), 1);
    EXPECT_EQ(contar(livro.arg(270).arg(QStringLiteral("DINHEIRO"))), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")), caixaAntes + 3);
    // Each of the three payments has a MOVCAIXA row of type 'PP' carrying the same value as the
    // payment.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON PG.CODPARCELAPGTO = "
                                    "MC.CODPARCELAPGTO WHERE PG.CODPARCELA IN (%1, %2) AND MC.TIPO = 'PP' AND "
                                    "MC.VALOR = PG.VALOR")
                         .arg(p1)
                         .arg(p2)),
              3);
    // Only the settlement short of its value creates a discount, so exactly one row of 30,00 is
    // added.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA")), descontosAntes + 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 30 AND TIPO = 'P' AND "
                                    "DATA = CURRENT_DATE")),
              1);
    // The movement transaction has nothing left uncommitted after the two confirmations.
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
}

TEST_F(Fluxo, CancelarAfterACashPaymentLeavesEverythingAsBefore) {
    // Packs three counts into one number, e.g. 12 payments, 30 book rows and 7 cash rows give
    // 12030007; this stays unambiguous only while the last two counts are below 1000.
    const QString estado = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PARCELASPGTO) * 1000000 + (SELECT COUNT(*) FROM CAIXAPARCELAS) * 1000 + "
        "(SELECT COUNT(*) FROM MOVCAIXA) FROM RDB$DATABASE");
    const int antes = contar(estado);
    TFContasPagar* w = abrirPrincipal();
    ASSERT_FALSE(lista()->isEmpty());
    // The installment on the dataset's current record, the first row after opening, is the one F8
    // will pay.
    const int parcela = lista()->field(QStringLiteral("CODPARCELA"))->asInteger();
    const double restante = naLista(parcela, "RESTANTE");
    const double total = w->Edtotal->value();

    // F2 opens the cash amount dialog, answered by valor("80") before F2 returns, so the total
    // paid is no longer 0,00; F7 then cancels the payment.
    stub.then([](ModalRequest& r) {
            tecla(r.dialog, Qt::Key_F2);
            EXPECT_NE(static_cast<TFPagamento*>(r.dialog)->EdTotalPago->text(), QStringLiteral("0,00"));
            tecla(r.dialog, Qt::Key_F7);
        })
        .then(valor(QStringLiteral("80")));
    QTest::keyClick(w->Grid, Qt::Key_F8);
    ASSERT_EQ(stub.pending(), 0u);
    EXPECT_EQ(stub.unanswered(), 0);
    EXPECT_EQ(contar(estado), antes);
    EXPECT_DOUBLE_EQ(naLista(parcela, "RESTANTE"), restante);
    EXPECT_DOUBLE_EQ(w->Edtotal->value(), total);
    // Nothing is left for a later commit to carry.
    DmMovimento()->TsMovimento->commitRetaining();
    EXPECT_EQ(contar(estado), antes);
}

} // namespace
