/*
 * Tests the multi-form payment dialog and the bank-account payment dialog by scripting them
 * through ModalStub and then counting rows in the database. Each test first has selecionar price
 * and settle some of installments 6, 10 and 15. It then builds the dialog from the returned total
 * and runs it modally. The stub's queued actions run in order on the dialogs that open, and its
 * queued answers reply to the prompts that follow, while stub.texts() collects every message
 * shown. The checks count cash-book, discount, cheque-link and bank-movement rows, and check that
 * the movement transaction has nothing left pending.
 */
#include "cheques/telas_cheques.h"
#include "cheques/tfcheque.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "payment/telas_pagamento.h"
#include "payment/tfpagamentoemconta.h"
#include "payment/tfpagamentovarias.h"
#include "platform/db/statement.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::tecla;
using ui::ModalRequest;
using ui::ModalStub;

// Tests match this text exactly against the collected messages, so it must change whenever the
// dialog's shortfall question changes.
const QString Menor = QString::fromUtf8("O Valor pago é menor que o valor a pagar. Quitar assim mesmo?");

// Types an own cheque of the given amount into the cheque dialog and saves it.
ModalStub::Action cheque(const QString& valor) {
    // valor is captured by copy, so the action stays valid after the caller's string is gone; the
    // seven entries fill the cheque fields in order, one Return each, with the amount sixth and
    // the cheque number fourth, which later queries find as NRCHEQUE '000120'.
    return [valor](ModalRequest& r) {
        for (const QString& t :
             {QStringLiteral("001"), QStringLiteral("1234"), QStringLiteral("45678"), QStringLiteral("000120"),
              QStringLiteral("12345678000195"), valor, QStringLiteral("10052030")}) {
            digitar(r, t);
            tecla(r, Qt::Key_Return);
        }
        // F6 saves only after all seven fields have been entered.
        tecla(r, Qt::Key_F6);
    };
}

// Corrects the amount of the cheque open in the cheque dialog and saves it.
ModalStub::Action novoValor(const QString& valor) {
    return [valor](ModalRequest& r) {
        // The cast assumes the modal open at this point is the cheque dialog, so this action must
        // sit in the queue right after the step that reopens a cheque.
        auto* c = static_cast<TFCheque*>(r.dialog);
        c->EdValor->setFocus();
        // Lets the focus change take effect before selectAll, so the typed amount replaces the old
        // value instead of joining it.
        QApplication::processEvents();
        c->EdValor->selectAll();
        digitar(r, valor);
        tecla(r, Qt::Key_F6);
    };
}

// Fixture whose helpers run on the shared movement data module and its transaction.
class PagamentoVariasTela : public testing_support::TelaTest {
protected:
    // Base setup runs first; the payment and cheque screens are registered before
    // dialogosPeloRegistro is called.
    void SetUp() override {
        TelaTest::SetUp();
        registrarTelasPagamento();
        registrarTelasCheques();
        dialogosPeloRegistro();
    }

    // Installments 6, 10 and 15 with the given values, settled as the main screen's "Total" does; returns
    // "Total a Pagar" as the list showed it.
    double selecionar(const QList<double>& valores) {
        // Values pair with installments by position, so at most three values may be passed.
        const QList<int> parcelas{6, 10, 15};
        db::Transaction* tr = DmMovimento()->TsMovimento;
        for (int i = 0; i < valores.size(); ++i)
            db::executeSql(tr, QStringLiteral("UPDATE PARCELASCONTAS SET VALORPARCELA = ? WHERE CODPARCELA = ?"),
                           {valores[i], parcelas[i]});
        // Commits the new values before the list is filtered and opened, so RESTANTE reflects
        // them.
        tr->commitRetaining();
        TDmMovimento* m = DmMovimento();
        // The filter always yields all three installments ordered by code, but only the first
        // valores.size() rows are selected and summed; with two values installment 15 stays open,
        // which is why some tests expect abertas() to be 1.
        m->FiltrarContasPagar(QStringLiteral("AND PC.CODPARCELA IN (6, 10, 15)"),
                              QStringLiteral("ORDER BY PC.CODPARCELA"));
        m->QContasPagar->open();
        QList<int> linhas;
        double total = 0;
        for (int i = 0; i < valores.size(); ++i) {
            linhas << i;
            m->QContasPagar->setRecNo(i);
            // Sums RESTANTE rather than VALORPARCELA, so earlier payments lower the total: 100
            // with a prior cheque of 40 gives 60.
            total += m->QContasPagar->field(QStringLiteral("RESTANTE"))->asFloat();
        }
        m->QuitarParcelas(linhas);
        // All three codes are passed even when fewer installments are selected.
        m->AbrirChequesParcelas(QStringLiteral("'6','10','15'"));
        return total;
    }
    // Counts cash-book rows of one form whose value lies within 0.00005 of valor; the 'f' format
    // with 4 decimals writes 25.5 as 25.5000, with a dot and no exponent, so the SQL literal
    // parses.
    int livro(const QString& forma, double valor) {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE FORMAPGTO = '%1' AND ABS(VALOR - %2) < 0.00005")
                .arg(forma)
                .arg(valor, 0, 'f', 4));
    }
    // 3 means every installment is open again; 0 means all are settled.
    int abertas() {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODPARCELA IN (6, 10, 15) AND PAGO = 'N'"));
    }
};

// 200 in cash against 175,50 books only the 175,50 due, with no shortfall question; no prompt
// answer is queued.
TEST_F(PagamentoVariasTela, CashAboveTheTotalBooksTheTotalAndCommits) {
    const double total = selecionar({100, 50, 25.50});
    EXPECT_DOUBLE_EQ(total, 175.50);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
        EXPECT_EQ(f->EdTotalPagar->text(), QStringLiteral("175,50"));
        QApplication::processEvents(); // the initial "0,00" is selected once the box has the focus
        digitar(r, QStringLiteral("200"));
        tecla(r, Qt::Key_F6);
    });
    TFPagamentoVarias f(total);
    // Accepted plus the dirty check below shows the payment was committed, not left pending.
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_FALSE(stub.texts().contains(Menor));
    EXPECT_EQ(livro(QStringLiteral("DINHEIRO"), 175.50), 1);
    EXPECT_EQ(abertas(), 0);
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
}

// 50 cash plus a 100 cheque against 175,50 leaves 25,50 short; the first prompt is answered
// Rejected and the second Accepted, yet only the two payments are booked, once each.
TEST_F(PagamentoVariasTela, ShortfallAnsweredNoThenYesBooksOnceAndCommitsTheDiscount) {
    const double total = selecionar({100, 50, 25.50});
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            // Insert opens the cheque dialog, which the second queued action fills with 100 before
            // the cash is typed.
            tecla(r, Qt::Key_Insert);
            auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
            f->EdDinheiro->setFocus();
            f->EdDinheiro->selectAll();
            digitar(r, QStringLiteral("50"));
            tecla(r, Qt::Key_F6); // "No": the dialog stays
            tecla(r, Qt::Key_F6); // "Yes"
        })
        .then(cheque(QStringLiteral("100")))
        .answer(QDialog::Rejected)
        .answer(QDialog::Accepted);
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    // Asked once per F6 press.
    EXPECT_EQ(stub.texts().count(Menor), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), antes + 2);
    EXPECT_EQ(livro(QStringLiteral("DINHEIRO"), 50), 1);
    EXPECT_EQ(livro(QStringLiteral("CHEQUE"), 100), 1);
    // Committed with the payment: another workstation sees the discount.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE ABS(VALOR - 25.5) < 0.00005 AND TIPO = 'P'")),
        1);
    // Linked to the payments it completes, so a receipt counts it as discount, not as money.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON PG.CODPARCELAPGTO "
                              "= L.CODPARCELAPGTO WHERE PG.CODPARCELA IN (6, 10, 15)")),
        3);
    // One cheque covers three installments, so it is linked through each installment's payment
    // row: 3 links.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS CP JOIN CHEQUES C ON C.CODCHEQUE = CP.CODCHEQUE "
                                    "WHERE C.NRCHEQUE = '000120'")),
              3)
        << "the cheque goes to the payment of each installment";
    // The discount makes up the shortfall, so all three are settled.
    EXPECT_EQ(abertas(), 0);
}

// A cheque corrected in the dialog counts as it now is: in "Total de Cheques", the cash book and the shortfall.
TEST_F(PagamentoVariasTela, AChequeCorrectedCountsWithItsNewAmount) {
    // Two installments of 240; a cheque typed as 480 and then corrected to 400 leaves 80 short.
    const double total = selecionar({240, 240});
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
            tecla(r, Qt::Key_Insert);
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("480,00"));
            // Ctrl+A reopens the entered cheque, which the novoValor action corrects; the total
            // must show 400,00 once that dialog closes.
            tecla(r, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("400,00"));
            tecla(r, Qt::Key_F6);
        })
        .then(cheque(QStringLiteral("480")))
        .then(novoValor(QStringLiteral("400")))
        .answer(QDialog::Accepted); // settle anyway
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    // Zero pending means every queued action and answer was used, so the cheque was reopened and
    // the prompt came up.
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_TRUE(stub.texts().contains(Menor)) << "80 short";
    EXPECT_EQ(livro(QStringLiteral("CHEQUE"), 400), 1);
    // The original 480 must leave no trace in the cash book.
    EXPECT_EQ(livro(QStringLiteral("CHEQUE"), 480), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE ABS(VALOR - 80) < 0.00005")), 1);
    // The stored cheque row itself carries the corrected amount.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '000120' AND VALOR = 400")), 1);
    EXPECT_EQ(abertas(), 1) << "the two settled, the third not selected";
}

// 366,96 in a cheque and 244,64 in cash pay 611,60 exactly, although the floating-point sum is 611,5999…: no
// shortfall is asked and no discount of 0,00 is written.
TEST_F(PagamentoVariasTela, CashAndChequeThatAddUpExactlyAreNotShort) {
    // A single installment; 244,64 cash plus 366,96 cheque must count as equal to 611,60.
    const double total = selecionar({611.60});
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
            tecla(r, Qt::Key_Insert);
            f->EdDinheiro->setFocus();
            f->EdDinheiro->selectAll();
            digitar(r, QStringLiteral("244,64"));
            tecla(r, Qt::Key_F6);
        })
        .then(cheque(QStringLiteral("366,96")));
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_FALSE(stub.texts().contains(Menor)) << qPrintable(stub.texts().join(QStringLiteral(" | ")));
    // A tolerance of 0.005 also catches a discount that is near zero but not exactly zero.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE ABS(VALOR) < 0.005")), 0);
    // Only installment 6 was selected, so 10 and 15 stay open.
    EXPECT_EQ(abertas(), 2) << "the one selected settled";
}

// Cash and cheques above the total: the excess is named before anything is booked; "Não" goes back to the
// dialog, "Sim" books what was handed over.
TEST_F(PagamentoVariasTela, CashAndChequesAboveTheTotalAskFirst) {
    // 100 cash plus a 200 cheque against 240 is 60 over, which the expected message states with
    // all three amounts.
    const double total = selecionar({240});
    const QString acima = QString::fromUtf8("O valor pago (300,00) é maior que o total a pagar (240,00): passa em "
                                            "60,00.\nConfirmar o pagamento assim mesmo?");
    const int livroAntes = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    ModalStub stub;
    // Captures this so contar can be called while the dialog is still open.
    stub.then([this, livroAntes](ModalRequest& r) {
            auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
            tecla(r, Qt::Key_Insert);
            f->EdDinheiro->setFocus();
            f->EdDinheiro->selectAll();
            digitar(r, QStringLiteral("100"));
            tecla(r, Qt::Key_F6); // "No": back to the dialog, nothing booked
            // After the Rejected answer the dialog must still be showing, with no cash-book rows
            // added yet.
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livroAntes);
            tecla(r, Qt::Key_F6); // "Yes"
        })
        .then(cheque(QStringLiteral("200")))
        .answer(QDialog::Rejected)
        .answer(QDialog::Accepted);
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    // Asked once per F6, never as a shortfall.
    EXPECT_EQ(stub.texts().count(acima), 2) << qPrintable(stub.texts().join(QStringLiteral(" | ")));
    EXPECT_FALSE(stub.texts().contains(Menor));
    EXPECT_EQ(livro(QStringLiteral("DINHEIRO"), 100), 1);
    // Unlike cash alone, which books only the total, cash and cheques over the total book the full
    // 100 and 200 handed over.
    EXPECT_EQ(livro(QStringLiteral("CHEQUE"), 200), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livroAntes + 2);
}

// Ticking the on-line box alone, with no amount typed, books the whole 150 as "ON LINE".
TEST_F(PagamentoVariasTela, OnLinePaysTheTotalWithoutDiscount) {
    const double total = selecionar({100, 50});
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        static_cast<TFPagamentoVarias*>(r.dialog)->CbOnLine->setChecked(true);
        tecla(r, Qt::Key_F6);
    });
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_FALSE(stub.texts().contains(Menor));
    EXPECT_EQ(livro(QStringLiteral("ON LINE"), 150), 1);
    // No discount is dated today, although nothing was typed as paid.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE DATA = CURRENT_DATE")), 0);
}

// Sets up an own cheque of 40 already tied, through a payment row, to installment 6.
TEST_F(PagamentoVariasTela, AnEarlierChequeIsNotCountedAgain) {
    // 40 paid earlier by an own cheque on the installment of 100: 60 remain.
    db::Transaction* tr = DmMovimento()->TsMovimento;
    db::executeSql(
        tr, QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, VALOR, TIPO) VALUES (90, '000040', 40, 'P')"));
    db::executeSql(tr, QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                                      "VALUES (90, 6, 40, CURRENT_DATE, 'C')"));
    db::executeSql(
        tr, QStringLiteral("INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES (90, 90, 90)"));
    // Committed before selecionar so RESTANTE drops to 60.
    tr->commitRetaining();
    const double total = selecionar({100});
    EXPECT_DOUBLE_EQ(total, 60);
    const int cheques = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE FORMAPGTO = 'CHEQUE'"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFPagamentoVarias*>(r.dialog);
        // The earlier cheque does not appear in this dialog's cheque total.
        EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("0,00"));
        QApplication::processEvents();
        digitar(r, QStringLiteral("60"));
        tecla(r, Qt::Key_F6);
    });
    TFPagamentoVarias f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_FALSE(stub.texts().contains(Menor));
    // No new cheque row is booked; only the 60 typed in cash is.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE FORMAPGTO = 'CHEQUE'")), cheques);
    EXPECT_EQ(livro(QStringLiteral("DINHEIRO"), 60), 1);
}

TEST_F(PagamentoVariasTela, CancelarUndoesPortfolioChequesPassedOnAndTheSettlement) {
    const double total = selecionar({100, 50});
    // Builds an action that moves the cheque search to the given code and confirms it; a failed
    // ASSERT inside the lambda ends only that action, so F6 is then not pressed.
    const auto escolher = [](int cheque) {
        return [cheque](ModalRequest& r) {
            ASSERT_TRUE(DmMovimento()->QPesquisaCheques->locate(QStringLiteral("CODCHEQUE"), cheque));
            tecla(r, Qt::Key_F6);
        };
    };
    ModalStub stub;
    // Each T opens a cheque search, handled by the queued actions in order: the first picks 11 and
    // its question is answered No, the second finds 11 gone and escapes, the third picks 12 and
    // its question is answered Yes.
    stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_T); // cheque 11, passed on without its deposit
            tecla(r, Qt::Key_T); // cheque 11 is no longer offered
            tecla(r, Qt::Key_T); // cheque 12, deposited
            EXPECT_EQ(static_cast<TFPagamentoVarias*>(r.dialog)->EdTotalCheques->text(), QStringLiteral("3.300,00"));
            // F7 cancels the dialog after both portfolio cheques have been taken.
            tecla(r, Qt::Key_F7);
        })
        .then(escolher(11))
        .answer(QMessageBox::No)
        .then([](ModalRequest& r) {
            EXPECT_FALSE(DmMovimento()->QPesquisaCheques->locate(QStringLiteral("CODCHEQUE"), 11));
            tecla(r, Qt::Key_Escape);
        })
        .then(escolher(12))
        .answer(QMessageBox::Yes);
    TFPagamentoVarias f(total);
    // Cancelling must leave the installments, both cheques' deposit state and the payments as they
    // were before the dialog opened.
    EXPECT_EQ(execModal(&f), QDialog::Rejected);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(abertas(), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE IN (11, 12) AND DEPOSITADO IS NULL")),
              2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE IN (11, 12)")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA IN (6, 10)")), 0);
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
}

// First part cancels and checks that nothing remains; second part confirms and checks the rows
// written.
TEST_F(PagamentoVariasTela, EmContaWritesOneCashRowAndTheBankMovementOrNothing) {
    // Cancelar: both installments open again, no bank movement.
    double total = selecionar({80, 20});
    const int movimentos = contar(QStringLiteral("SELECT COUNT(*) FROM MOVCONTA"));
    {
        ModalStub stub;
        stub.then([](ModalRequest& r) { tecla(r, Qt::Key_F7); });
        TFPagamentoEmConta f(total);
        EXPECT_EQ(execModal(&f), QDialog::Rejected);
    }
    // Cancelling reopens both selected installments, and the third was never selected.
    EXPECT_EQ(abertas(), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCONTA")), movimentos);

    total = selecionar({80, 20});
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamentoEmConta*>(r.dialog);
            // The first F6 has no account chosen; the Ok answer queued below closes the resulting
            // message, and the dialog stays.
            tecla(r, Qt::Key_F6); // no account yet: told, nothing written
            EXPECT_TRUE(f->isVisible());
            f->CbConta->setCurrentIndex(0);
            // findText picks the type by its label rather than by position.
            f->CbTipo->setCurrentIndex(f->CbTipo->findText(QString::fromUtf8("Pagamento de título")));
            f->EdHistorico->setText(QStringLiteral("Pagamento pelo banco"));
            f->EdNrDocumento->setText(QStringLiteral("TED 123"));
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Ok);
    TFPagamentoEmConta f(total);
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(total, 100);
    EXPECT_EQ(livro(QStringLiteral("DINHEIRO"), 100), 1);
    // The movement must carry the amount, type, history and document entered, dated today.
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM MOVCONTA WHERE VALOR = 100 AND CODTIPOMOVBANCO = 2 AND "
                  "HISTORICO = 'Pagamento pelo banco' AND NRDOCUMENTO = 'TED 123' AND DATA = CURRENT_DATE")),
              1);
    EXPECT_EQ(abertas(), 1) << "the two settled, the third not selected";
}

// Two accounts of the same holder: each told apart by bank, agency and number.
TEST_F(PagamentoVariasTela, EmContaShowsWhatTellsTheAccountsApart) {
    // Built without exec, so the list can be read directly; reject closes it afterward.
    TFPagamentoEmConta f(selecionar({80}));
    ASSERT_EQ(f.CbConta->count(), 2);
    QStringList contas;
    for (int i = 0; i < f.CbConta->count(); ++i)
        contas << f.CbConta->itemText(i);
    EXPECT_TRUE(
        contas.contains(QString::fromUtf8("Madeireira Boa Vista Ltda — Banco do Brasil — ag. 1234-5 — c/c 45678-9")))
        << qPrintable(contas.join(QStringLiteral(" | ")));
    EXPECT_TRUE(
        contas.contains(QString::fromUtf8("Madeireira Boa Vista Ltda — Itaú Unibanco — ag. 0310 — c/c 09876-1")))
        << qPrintable(contas.join(QStringLiteral(" | ")));
    f.reject();
}

TEST_F(PagamentoVariasTela, RenderPagamentoVarias) {
    // Screenshots are written only when CP_RENDER_DIR names a folder; otherwise the test is
    // skipped.
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CP_RENDER_DIR not set";
    const double total = selecionar({100, 50, 25.50});
    TDmMovimento* m = DmMovimento();
    // Loads cheque 12 into the portfolio query before the dialog is built, so the screenshot has a
    // cheque to show.
    m->FiltrarChequesReceber(QStringLiteral("AND SP.CODCHEQUE = 12"));
    m->QPesquisaCheques->open();
    m->ChequeDaCarteiraNoTotal(false);
    TFPagamentoVarias f(total);
    f.show();
    // Lets layout and painting finish before grab.
    QApplication::processEvents();
    f.grab().save(QDir(pasta).filePath(QStringLiteral("TFPagamentoVarias.png")));
    f.reject();
    // selecionar runs again here and settles installments 6 and 10 for the second screenshot.
    TFPagamentoEmConta c(selecionar({80, 20}));
    c.show();
    QApplication::processEvents();
    c.grab().save(QDir(pasta).filePath(QStringLiteral("TFPagamentoEmConta.png")));
    c.reject();
}

} // namespace
