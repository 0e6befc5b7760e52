/*
 * Drives the installment payment dialog through its keys and then checks the database: partial and
 * full cash payments, settling with a discount, cancelling, own and customer cheques, deleting
 * payments and cheques with and without the right, and refusals when another connection holds or
 * has settled the installment. Each test first stands the open-payables list on an installment
 * with naParcela, which can rewrite its value, then runs TFPagamento modally. The ModalStub's
 * actions are used in the order dialogs open: the first drives TFPagamento, later ones drive the
 * amount and cheque dialogs its keys open, and queued answers reply to its questions in turn.
 */
#include "dialogs/telas.h"
#include "dialogs/tfvalor.h"
#include "cheques/telas_cheques.h"
#include "cheques/tfcheque.h"
#include "data/tdm.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payment/telas_pagamento.h"
#include "payment/tfpagamento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::digitar;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// The two settle questions, matched against the texts the stub recorded: the first appears when
// the paid total reaches the installment's value, the second when settling short.
const QString Suficiente = QString::fromUtf8("O Valor pago é suficiente para quitar parcela. Quitar parcela?");
const QString Menor = QString::fromUtf8("O Valor pago é menor que o valor da parcela. Quitar parcela?");

// Types the amount in the amount dialog and confirms it.
ModalStub::Action valor(const QString& texto) {
    // The returned action checks that the amount dialog is the one shown, types texto into it and
    // confirms with Return.
    return [texto](ModalRequest& r) {
        EXPECT_STREQ(r.dialog->metaObject()->className(), "TFValor");
        QApplication::processEvents(); // the initial "0,00" is selected after the focus
        digitar(r, texto);
        tecla(r, Qt::Key_Return);
    };
}

class PagamentoTela : public testing_support::TelaTest {
protected:
    // Payment and cheque screens are registered, and dialogosPeloRegistro is called, before any
    // test opens a dialog.
    void SetUp() override {
        TelaTest::SetUp();
        registrarTelasPagamento();
        registrarTelasCheques();
        dialogosPeloRegistro();
    }

    // The commitRetaining right after the statement commits the change before the dialog reads it,
    // while keeping the transaction open for the next step.
    void executar(const QString& sql, const QVariantList& params = {}) {
        db::Transaction* tr = DmMovimento()->TsMovimento;
        db::executeSql(tr, sql, params);
        tr->commitRetaining();
    }

    // As the main screen before "Parcial": the open list on the installment, its payments and cheques.
    void naParcela(int codParcela, std::optional<double> valorParcela = {}) {
        // When given, the installment's value is rewritten first; naParcela(6, 100) makes
        // installment 6 due 100.
        if (valorParcela)
            executar(QStringLiteral("UPDATE PARCELASCONTAS SET VALORPARCELA = :V WHERE CODPARCELA = :C"),
                     {*valorParcela, codParcela});
        TDmMovimento* m = DmMovimento();
        // An empty filter ordered by due date; if the installment is not in the list, the ASSERT
        // ends the test right here.
        m->FiltrarContasPagar(QString(), QStringLiteral("ORDER BY PC.VENCIMENTO"));
        m->QContasPagar->open();
        ASSERT_TRUE(m->QContasPagar->locate(QStringLiteral("CODPARCELA"), codParcela));
        // Called only after the list stands on the installment, as the main screen does before
        // opening the dialog.
        TFPagamento::PrepararParcela();
    }

    // Returns 1 when the installment is settled and 0 otherwise.
    int pago(int codParcela) {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE PAGO = 'S' AND CODPARCELA = %1").arg(codParcela));
    }
    // Paid sum in cents, so that amounts compare as integers: 40,00 paid gives 4000, and no
    // payments gives 0 through COALESCE.
    int centavosPagos(int codParcela) {
        return contar(QStringLiteral("SELECT CAST(COALESCE(SUM(VALOR), 0) * 100 AS INTEGER) FROM PARCELASPGTO "
                                     "WHERE CODPARCELA = %1")
                          .arg(codParcela));
    }
};

TEST_F(PagamentoTela, PartialCashPaymentStaysOpenThenTheRestAsksToSettle) {
    naParcela(6, 100);
    const int livro = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    {
        ModalStub stub;
        // F2 opens the amount dialog, answered by the next action with 40; F6 then confirms. This
        // order is needed because the amount dialog is modal inside the first handler.
        stub.then([](ModalRequest& r) {
                tecla(r, Qt::Key_F2);
                tecla(r, Qt::Key_F6);
            })
            .then(valor(QStringLiteral("40")));
        TFPagamento f;
        EXPECT_EQ(execModal(&f), QDialog::Accepted);
        EXPECT_EQ(stub.pending(), 0u);
        // 40 of 100 does not reach the value, so the settle question never appears and nothing is
        // settled.
        EXPECT_FALSE(stub.texts().contains(Suficiente));
    }
    EXPECT_EQ(pago(6), 0);
    EXPECT_EQ(centavosPagos(6), 4000);
    // The cash-book row carries the amount, cash as the form, today's date and the supplier of
    // installment 6 as its description.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE VALOR = 40 AND FORMAPGTO = 'DINHEIRO' "
                                    "AND TIPOMOV = 'PAGAMENTO' AND DATA = CURRENT_DATE AND DESCRICAO = "
                                    "(SELECT FORNECEDOR FROM SPCONTASPAGAR WHERE CODPARCELA = 6)")),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livro + 1);
    // Exactly one cash movement, linked through the payment just made.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON "
                              "(PG.CODPARCELAPGTO = MC.CODPARCELAPGTO) WHERE PG.CODPARCELA = 6 AND MC.VALOR = 40")),
        1);

    // Opened again on the same installment, whose value is left at 100.
    naParcela(6);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            EXPECT_EQ(static_cast<TFPagamento*>(r.dialog)->EdTotalPago->text(), QStringLiteral("40,00"));
            tecla(r, Qt::Key_F2);
            tecla(r, Qt::Key_F6);
        })
        .then(valor(QStringLiteral("60")))
        .answer(QMessageBox::Yes);
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_TRUE(stub.texts().contains(Suficiente));
    EXPECT_EQ(pago(6), 1);
    // 10000 cents means both payments were kept: 4000 + 6000.
    EXPECT_EQ(centavosPagos(6), 10000);
}

// Paid and due are compared after rounding both to two places, halves to even.
TEST_F(PagamentoTela, PaidTotalCountsAfterRoundingToCents) {
    // 99.996 rounds to 100,00, which equals the due 100 and makes the installment settleable;
    // 99.994 rounds to 99,99, which stays short with no question.
    const struct {
        int parcela;
        double pago;
        bool quitavel;
    } casos[] = {{6, 99.996, true}, {7, 99.994, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pago);
        // The earlier payment is inserted directly, taking its code from the generator, and
        // committed.
        executar(QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) "
                                "VALUES (GEN_ID(GEN_PARCELASPGTO, 1), :P, :V, CURRENT_DATE, 'D')"),
                 {c.parcela, c.pago});
        naParcela(c.parcela, 100);
        ModalStub stub;
        // Only F6: no new payment is added, so just the inserted one counts.
        stub.then([](ModalRequest& r) { tecla(r, Qt::Key_F6); });
        // Yes is queued only for the case that expects the question, so an unexpected question
        // finds no answer.
        if (c.quitavel)
            stub.answer(QMessageBox::Yes);
        TFPagamento f;
        EXPECT_EQ(execModal(&f), QDialog::Accepted);
        EXPECT_EQ(stub.texts().contains(Suficiente), c.quitavel);
        EXPECT_EQ(pago(c.parcela), c.quitavel ? 1 : 0);
    }
}

TEST_F(PagamentoTela, QuitarShortWritesTheDiscountAndSettles) {
    naParcela(6, 100);
    const int descontos = contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_F2);
            // F2 adds 90 through the amount dialog, then Quitar settles on it.
            QTest::mouseClick(static_cast<TFPagamento*>(r.dialog)->BtnQuitar, Qt::LeftButton);
        })
        .then(valor(QStringLiteral("90")))
        .answer(QMessageBox::Yes);
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_TRUE(stub.texts().contains(Menor));
    EXPECT_EQ(pago(6), 1);
    // Committed, as another workstation sees it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA")), descontos + 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESCONTOPARCELA WHERE VALOR = 10.00 AND TIPO = 'P' "
                                    "AND DATA = CURRENT_DATE")),
              1);
}

TEST_F(PagamentoTela, CancelarAfterTwoCashPaymentsLeavesEverythingAsBefore) {
    naParcela(6, 100);
    // Packs three counts into one number: payments × 1000000 + cash-book rows × 1000 + cash
    // movements, so a single comparison covers all three while each stays under 1000.
    const QString estado = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PARCELASPGTO) * 1000000 + (SELECT COUNT(*) FROM CAIXAPARCELAS) * 1000 + "
        "(SELECT COUNT(*) FROM MOVCAIXA) FROM RDB$DATABASE");
    const int antes = contar(estado);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_F2);
            tecla(r, Qt::Key_F2);
            // Two amount dialogs, 30 and 20, give a total of 50,00.
            EXPECT_EQ(static_cast<TFPagamento*>(r.dialog)->EdTotalPago->text(), QStringLiteral("50,00"));
            // F7 cancels: the dialog returns Rejected and the two payments and their cash rows
            // must go.
            tecla(r, Qt::Key_F7);
        })
        .then(valor(QStringLiteral("30")))
        .then(valor(QStringLiteral("20")));
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Rejected);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(contar(estado), antes);
    EXPECT_EQ(pago(6), 0);
    // Nothing left pending for the next commit to carry.
    DmMovimento()->TsMovimento->commitRetaining();
    // A later commit leaves the counts unchanged, so nothing stayed pending in the transaction.
    EXPECT_EQ(contar(estado), antes);
}

TEST_F(PagamentoTela, OwnChequeThroughTheChequeDialogPaysAndSettles) {
    naParcela(6, 100);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            // Insert opens the cheque dialog, driven by the next action; once it returns, the
            // cheque's 100 appears in the cheque total.
            tecla(r, Qt::Key_Insert);
            EXPECT_EQ(static_cast<TFPagamento*>(r.dialog)->EdTotalCheques->text(), QStringLiteral("100,00"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            auto* c = static_cast<TFCheque*>(r.dialog);
            EXPECT_EQ(foco(r), c->EdBanco);
            // Each value is typed and confirmed with Return, field by field from the bank edit;
            // the last, 10052030, becomes due date 2030-05-10, as the query below checks.
            for (const char* t : {"001", "1234", "45678", "000110", "12345678000195", "100", "10052030"}) {
                digitar(r, QString::fromLatin1(t));
                tecla(r, Qt::Key_Return);
            }
            // The weekday label follows the due date typed last.
            EXPECT_EQ(c->LbDiaSemana->text(), QStringLiteral("Sexta-Feira"));
            // After the last Return the focus rests on the save button, and F6 saves the cheque.
            EXPECT_EQ(foco(r), c->BtnGravar);
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Yes);
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(pago(6), 1);
    // One own cheque ('P') with the typed number, bank, value and due date, issued today and
    // linked through CHPARCELAS to a 100 cheque payment on installment 6.
    EXPECT_EQ(
        contar(QStringLiteral(
            "SELECT COUNT(*) FROM CHEQUES C JOIN CHPARCELAS CP ON (CP.CODCHEQUE = C.CODCHEQUE) JOIN PARCELASPGTO PG "
            "ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) WHERE PG.CODPARCELA = 6 AND PG.TIPO = 'C' AND PG.VALOR = 100 "
            "AND C.TIPO = 'P' AND C.NRCHEQUE = '000110' AND C.BANCO = '001' AND C.VALOR = 100 "
            "AND C.VENCIMENTO = '2030-05-10' AND C.DATAEMISSAO = CURRENT_DATE")),
        1);
    // An own cheque also writes a cash-book row and a cash movement with CHEQUE as the form.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE FORMAPGTO = 'CHEQUE' AND VALOR = 100 "
                                    "AND DATA = CURRENT_DATE")),
              1);
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM MOVCAIXA MC JOIN PARCELASPGTO PG ON "
                  "(PG.CODPARCELAPGTO = MC.CODPARCELAPGTO) WHERE PG.CODPARCELA = 6 AND MC.FORMAPGTO = 'CHEQUE'")),
              1);
}

// An own cheque deleted in the dialog takes its payment, cash-book row, cash movement and link along: the
// totals drop and Confirmar has nothing to settle.
TEST_F(PagamentoTela, OwnChequeDeletedTakesItsPaymentAndCashRows) {
    naParcela(6, 100);
    const QString estado = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PARCELASPGTO) * 1000000 + (SELECT COUNT(*) FROM CAIXAPARCELAS) * 1000 + "
        "(SELECT COUNT(*) FROM MOVCAIXA) FROM RDB$DATABASE");
    const int antes = contar(estado);
    const int vinculos = contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            tecla(r, Qt::Key_Insert);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("100,00"));
            f->GridCheques->setFocus();
            // Ctrl+Delete on the cheque grid removes the cheque and the payment made with it: both
            // totals drop to zero and the payment list empties.
            tecla(r, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("0,00"));
            EXPECT_EQ(DmMovimento()->QPagamento->recordCount(), 0);
            // F6 with nothing paid asks nothing and settles nothing.
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            for (const char* t : {"001", "1234", "45678", "000111", "12345678000195", "100", "10052030"}) {
                digitar(r, QString::fromLatin1(t));
                tecla(r, Qt::Key_Return);
            }
            tecla(r, Qt::Key_F6);
        });
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_FALSE(stub.texts().contains(Suficiente));
    EXPECT_EQ(pago(6), 0);
    // Every count is back to its earlier value: the cheque's payment, cash-book row and cash
    // movement went with it.
    EXPECT_EQ(contar(estado), antes);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS")), vinculos);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '000111'")), 0);
}

// An own cheque corrected in the dialog: the payment made with it, its cash-book row and cash movement follow.
TEST_F(PagamentoTela, OwnChequeCorrectedCarriesItsPaymentAndCashRows) {
    naParcela(6, 100);
    const int livro = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            tecla(r, Qt::Key_Insert);
            // Ctrl+A opens the current cheque for correction, driven by the third action; its
            // value becomes 60 and both totals follow.
            tecla(r, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("60,00"));
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("60,00"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            for (const char* t : {"001", "1234", "45678", "000112", "12345678000195", "100", "10052030"}) {
                digitar(r, QString::fromLatin1(t));
                tecla(r, Qt::Key_Return);
            }
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            auto* c = static_cast<TFCheque*>(r.dialog);
            // processEvents lets the focus change take effect before selectAll, so the typed 60
            // replaces the old value instead of being added to it.
            c->EdValor->setFocus();
            QApplication::processEvents();
            c->EdValor->selectAll();
            digitar(r, QStringLiteral("60"));
            tecla(r, Qt::Key_F6);
        });
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_FALSE(stub.texts().contains(Suficiente)) << "60 does not pay 100";
    EXPECT_EQ(pago(6), 0);
    EXPECT_EQ(centavosPagos(6), 6000);
    // Still only one new cash-book row: the correction updates the row and does not add a second
    // one.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livro + 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE FORMAPGTO = 'CHEQUE' AND VALOR = 60 "
                                    "AND DATA = CURRENT_DATE")),
              1);
    // The cash movements of installment 6 sum to 6000 cents, the corrected amount.
    EXPECT_EQ(contar(QStringLiteral("SELECT CAST(SUM(MC.VALOR) * 100 AS INTEGER) FROM MOVCAIXA MC JOIN PARCELASPGTO "
                                    "PG ON (PG.CODPARCELAPGTO = MC.CODPARCELAPGTO) WHERE PG.CODPARCELA = 6")),
              6000);
}

// Deleting a payment takes its cash rows along: the one recorded earlier (found in the book) and the one just
// made.
TEST_F(PagamentoTela, ExcluirPagamentoRemovesPaymentCashBookRowAndCashMovement) {
    naParcela(4); // Copel: 500,00 paid in cash five days ago, cash-book row 4
    const int livro = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    const int movimentos = contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            // F2 adds a 100 cash payment, making two alongside the one recorded earlier.
            tecla(r, Qt::Key_F2);
            ASSERT_EQ(DmMovimento()->QPagamento->recordCount(), 2);
            // Each pass deletes the first listed payment; each Ctrl+Delete asks a question, and
            // the two queued Yes answers reply to them.
            for (int i = 0; i < 2; ++i) {
                f->GridPagamentos->setFocus();
                DmMovimento()->QPagamento->first();
                tecla(r, Qt::Key_Delete, Qt::ControlModifier);
            }
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("0,00"));
            tecla(r, Qt::Key_F6);
        })
        .then(valor(QStringLiteral("100")))
        .answer(QMessageBox::Yes)
        .answer(QMessageBox::Yes);
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.texts().count(QStringLiteral("Excluir pagamento?")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = 4")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 4")), 0);
    // Net −1: the new payment's row was added and removed (+1 − 1), and the earlier row 4 is gone
    // (−1); the same holds for the cash movements.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livro - 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELA = 4")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")), movimentos - 1);
}

// A payment made earlier with an own cheque still to pay: deleting it asks what becomes of the cheque, which
// leaves "Cheques a Pagar" either way.
TEST_F(PagamentoTela, ExcluirPagamentoOfAnOwnChequeAsksAboutTheCheque) {
    // Runs twice: the second answer either deletes the cheque (Yes) or keeps it (No), and the link
    // goes in both cases.
    for (const bool excluir : {true, false}) {
        SCOPED_TRACE(excluir);
        // Own cheque of 60, a cheque payment of 60 on installment 6, and their link; GEN_ID with
        // step 0 reads the generator's current value, which is the code just given.
        executar(QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, VALOR, TIPO, BANCO, CONTA) VALUES "
                                "(GEN_ID(GEN_CHEQUES, 1), '000130', 60, 'P', '001', '45678')"));
        executar(QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES "
                                "(GEN_ID(GEN_PARCELASPGTO, 1), 6, 60, CURRENT_DATE, 'C')"));
        executar(QStringLiteral("INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES "
                                "(GEN_ID(GEN_CHPARCELAS, 1), GEN_ID(GEN_CHEQUES, 0), GEN_ID(GEN_PARCELASPGTO, 0))"));
        // The cheque's code is read back as the highest one in the table.
        const int cheque = contar(QStringLiteral("SELECT MAX(CODCHEQUE) FROM CHEQUES"));
        naParcela(6, 100);
        ModalStub stub;
        stub.then([](ModalRequest& r) {
                auto* f = static_cast<TFPagamento*>(r.dialog);
                EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("60,00"));
                f->GridPagamentos->setFocus();
                tecla(r, Qt::Key_Delete, Qt::ControlModifier);
                EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("0,00"));
                EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("0,00"));
                tecla(r, Qt::Key_F6);
            })
            .answer(QMessageBox::Yes) // delete the payment
            .answer(excluir ? QMessageBox::Yes : QMessageBox::No);
        TFPagamento f;
        EXPECT_EQ(execModal(&f), QDialog::Accepted);
        EXPECT_EQ(stub.pending(), 0u);
        ASSERT_FALSE(stub.texts().isEmpty());
        // The last question names the cheque's number and value.
        EXPECT_TRUE(stub.texts().last().contains(QString::fromUtf8("cheque nº 000130 de 60,00")))
            << qPrintable(stub.texts().last());
        const QString ch = QString::number(cheque);
        EXPECT_EQ(centavosPagos(6), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = ") + ch), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = ") + ch), excluir ? 0 : 1);
        // In neither case does the cheque remain listed among cheques to pay.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = ") + ch), 0);
    }
}

TEST_F(PagamentoTela, ExcluirPagamentoRefusedWithoutTheRight) {
    // The test logs in as a user without the right to delete payments, before the installment is
    // opened.
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    naParcela(4);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        static_cast<TFPagamento*>(r.dialog)->GridPagamentos->setFocus();
        tecla(r, Qt::Key_Delete, Qt::ControlModifier);
        tecla(r, Qt::Key_F6);
    });
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_FALSE(stub.texts().contains(QStringLiteral("Excluir pagamento?")));
    // Exactly one refusal, either as a message or as a box, and no deletion question before it.
    EXPECT_EQ(tela->mensagens.size() + tela->caixas.size(), 1);
    // Payment 2 and cash-book row 4 are both still there.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS WHERE CODCXPARCELA = 4")), 1);
}

// "Excluir Cheque" deletes the payment made with the cheque: refused, like "Excluir Pagamento", to a user
// without the right to delete payables.
TEST_F(PagamentoTela, ExcluirChequeRefusedWithoutTheRight) {
    // The own cheque and its payment are inserted before the restricted login, so they exist when
    // that user opens the installment.
    executar(QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, NRCHEQUE, VALOR, TIPO) VALUES "
                            "(GEN_ID(GEN_CHEQUES, 1), '000131', 60, 'P')"));
    executar(QStringLiteral("INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES "
                            "(GEN_ID(GEN_PARCELASPGTO, 1), 6, 60, CURRENT_DATE, 'C')"));
    executar(QStringLiteral("INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) VALUES "
                            "(GEN_ID(GEN_CHPARCELAS, 1), GEN_ID(GEN_CHEQUES, 0), GEN_ID(GEN_PARCELASPGTO, 0))"));
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    naParcela(6, 100);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFPagamento*>(r.dialog);
        f->GridCheques->setFocus();
        tecla(r, Qt::Key_Delete, Qt::ControlModifier);
        // Both totals stay at 60,00: the refused deletion changed nothing.
        EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("60,00"));
        EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("60,00"));
        tecla(r, Qt::Key_F6);
    });
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    ASSERT_EQ(tela->mensagens.size() + tela->caixas.size(), 1);
    const QString aviso = (tela->mensagens + tela->caixas).first();
    EXPECT_TRUE(aviso.contains(QStringLiteral("(Excluir)  (Contas a Pagar)"))) << qPrintable(aviso);
    EXPECT_EQ(centavosPagos(6), 6000);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '000131'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS CP JOIN CHEQUES C ON (C.CODCHEQUE = CP.CODCHEQUE) "
                                    "WHERE C.NRCHEQUE = '000131'")),
              1);
}

// A portfolio cheque passed on: its deposit, a cheque payment linked to it, and no cash rows.
TEST_F(PagamentoTela, PortfolioChequePassedOnPaysWithoutCashRows) {
    naParcela(6, 100);
    const int livro = contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS"));
    const int movimentos = contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            // Ctrl+T opens the portfolio cheque search, driven by the next action, which picks
            // cheque 11; Yes deposits it, and its 2.500,00 fills the cheque total.
            tecla(r, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(static_cast<TFPagamento*>(r.dialog)->EdTotalCheques->text(), QStringLiteral("2.500,00"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            ASSERT_TRUE(DmMovimento()->QPesquisaCheques->locate(QStringLiteral("CODCHEQUE"), 11));
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Yes)  // deposit and leave the portfolio
        .answer(QMessageBox::Yes); // settle
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(pago(6), 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES C JOIN CHDEPOSITADOS D ON (D.CODCHEQUE = C.CODCHEQUE) "
                              "WHERE C.CODCHEQUE = 11 AND C.DEPOSITADO = 'S' AND D.DATADEPOSITO = CURRENT_DATE")),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS CP JOIN PARCELASPGTO PG ON "
                              "(PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) WHERE CP.CODCHEQUE = 11 AND PG.CODPARCELA = 6 "
                              "AND PG.TIPO = 'C' AND PG.VALOR = 2500")),
        1);
    // A passed-on cheque writes no cash-book row and no cash movement.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS")), livro);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")), movimentos);
}

TEST_F(PagamentoTela, CustomersChequeTakenOutOfThePaymentGoesBackToThePortfolio) {
    naParcela(6, 100);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_T, Qt::ControlModifier);
            auto* f = static_cast<TFPagamento*>(r.dialog);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("2.500,00"));
            f->GridCheques->setFocus();
            // Removing the passed cheque from the payment undoes the pass: the cheque is no longer
            // deposited, and it has no deposit row, no link and no payment.
            tecla(r, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("0,00"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            ASSERT_TRUE(DmMovimento()->QPesquisaCheques->locate(QStringLiteral("CODCHEQUE"), 11));
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Yes); // deposit and leave the portfolio
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(pago(6), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE CODCHEQUE = 11 AND DEPOSITADO IS NULL")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 11")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = 11")), 0);
    EXPECT_EQ(centavosPagos(6), 0);
}

// Another workstation is passing the same customer's cheque on: choosing it here is refused at once, saying
// so, and the dialog goes on with nothing written.
TEST_F(PagamentoTela, PortfolioChequeInUseElsewhereIsRefusedAndTheDialogGoesOn) {
    naParcela(6, 100);
    auto outra = testing_support::connect(DmMovimento()->TsMovimento->database()->databaseName);
    db::Transaction t(outra.get());
    // The update is not committed, so the other connection holds cheque 12's row until the
    // rollback below.
    db::executeSql(&t, QStringLiteral("UPDATE CHEQUES SET DEPOSITADO = 'S' WHERE CODCHEQUE = 12"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFPagamento*>(r.dialog);
            // The refusal comes right after the choice: both totals stay at zero and one message
            // box is recorded.
            tecla(r, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(f->EdTotalPago->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f->EdTotalCheques->text(), QStringLiteral("0,00"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) {
            ASSERT_TRUE(DmMovimento()->QPesquisaCheques->locate(QStringLiteral("CODCHEQUE"), 12));
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Yes); // deposit and leave the portfolio
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(stub.pending(), 0u);
    // Rolled back only after the dialog closes, so the lock lasts through the whole attempt.
    t.rollback();
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(QString::fromUtf8("está sendo usado em outra estação")))
        << qPrintable(tela->caixas[0]);
    EXPECT_EQ(centavosPagos(6), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS WHERE CODCHEQUE = 12")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 12")), 0);
    // Cheque 12 is still listed among cheques to receive.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = 12")), 1);
}

TEST_F(PagamentoTela, SettlementRefusedBecauseSettledElsewhereKeepsNothing) {
    naParcela(6, 100);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            tecla(r, Qt::Key_F2);
            // Meanwhile another workstation settles the installment.
            auto outra = testing_support::connect(DmMovimento()->TsMovimento->database()->databaseName);
            // The settlement is committed between F2 and F6, so the dialog's own settlement meets
            // an installment already paid.
            db::Transaction t(outra.get());
            db::executeSql(&t, QStringLiteral("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = 6"));
            t.commit();
            tecla(r, Qt::Key_F6);
        })
        .then(valor(QStringLiteral("100")))
        .answer(QMessageBox::Yes); // settle
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Rejected);
    EXPECT_EQ(tela->caixas.size(), 1);
    EXPECT_EQ(centavosPagos(6), 0) << "the cash payment went with the refusal";
    // The refusal leaves the transaction with no pending changes, and the 100 cash payment is gone
    // as well.
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
}

// Confirmar or Quitar meeting another workstation's settlement of the installment, still pending: refused on
// the lock, the dialog closes without keeping the payment it listed, and opened again it shows what the
// database holds, so that F6 does not settle the installment on payments that were rolled back.
TEST_F(PagamentoTela, RefusedOnTheLockTheDialogClosesAndTheRetryStartsFromTheDatabase) {
    const struct {
        const char* nome;
        int parcela; // 240,00
        const char* valor;
        bool quitar;
    } casos[] = {{"Confirmar", 6, "240", false}, {"Quitar", 7, "200", true}};
    const QString livro = QStringLiteral("SELECT COUNT(*) FROM CAIXAPARCELAS");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int livroAntes = contar(livro);
        naParcela(c.parcela);
        // Another workstation's "Total" on it waits in its dialog.
        auto outra = testing_support::connect(DmMovimento()->TsMovimento->database()->databaseName);
        db::Transaction t(outra.get());
        // Left uncommitted, so the other connection holds the installment's lock while this dialog
        // runs.
        db::executeSql(&t, QStringLiteral("UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = ?"), {c.parcela});
        // Boxes from earlier steps are cleared, so exactly one refusal is counted.
        tela->caixas.clear();
        {
            ModalStub stub;
            stub.then([&c](ModalRequest& r) {
                    tecla(r, Qt::Key_F2);
                    if (c.quitar)
                        QTest::mouseClick(static_cast<TFPagamento*>(r.dialog)->BtnQuitar, Qt::LeftButton);
                    else
                        tecla(r, Qt::Key_F6);
                })
                .then(valor(QString::fromLatin1(c.valor)))
                .answer(QMessageBox::Yes); // settle it, also when short
            TFPagamento f;
            EXPECT_EQ(execModal(&f), QDialog::Rejected);
            EXPECT_EQ(stub.pending(), 0u);
        }
        ASSERT_EQ(tela->caixas.size(), 1);
        EXPECT_TRUE(tela->caixas[0].contains(QString::fromUtf8("está sendo paga em outra estação")))
            << qPrintable(tela->caixas[0]);
        // The dialog's payment list is emptied too, so it lists nothing the database lacks.
        EXPECT_EQ(DmMovimento()->QPagamento->recordCount(), 0) << "nothing listed that is not in the database";
        // Only after the rollback are the payment sum and the cash book checked against the
        // earlier values.
        t.rollback();
        EXPECT_EQ(centavosPagos(c.parcela), 0);
        EXPECT_EQ(contar(livro), livroAntes);

        // Tried again from the list read again: nothing paid, nothing to settle.
        naParcela(c.parcela);
        // The second run starts from the database: the total paid is zero, and F6 settles nothing.
        ModalStub stub;
        stub.then([](ModalRequest& r) {
            EXPECT_EQ(static_cast<TFPagamento*>(r.dialog)->EdTotalPago->text(), QStringLiteral("0,00"));
            tecla(r, Qt::Key_F6);
        });
        TFPagamento f;
        EXPECT_EQ(execModal(&f), QDialog::Accepted);
        EXPECT_FALSE(stub.texts().contains(Suficiente));
        EXPECT_EQ(pago(c.parcela), 0);
        EXPECT_EQ(centavosPagos(c.parcela), 0);
        EXPECT_EQ(contar(livro), livroAntes);
    }
}

// The account chooser (another screen) leaves the chosen entry current; it goes into the payment record.
TEST_F(PagamentoTela, ChosenAccountGoesIntoThePaymentRecord) {
    // The chooser is replaced by a function that stands the account list on 4.01.001 and returns 1
    // when it is found, 0 otherwise.
    telas::registrar(QStringLiteral("TFEscolhaPlano"), [](QWidget*, QObject*) {
        DmLk()->FiltrarPlanos(QString());
        return DmLk()->QLocPlano->locate(QStringLiteral("CODIGOCONTABIL"), QStringLiteral("4.01.001")) ? 1 : 0;
    });
    naParcela(4);
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFPagamento*>(r.dialog);
        // Installment 4 opens with its default account text, which changes once the chooser
        // returns.
        EXPECT_EQ(f->EdPlano->text(), QStringLiteral("Pagamento de Parcelas"));
        QTest::mouseClick(f->BtnEscolhePlano, Qt::LeftButton);
        EXPECT_EQ(f->EdPlano->text(), QStringLiteral("Aluguel"));
        tecla(r, Qt::Key_F6);
    });
    TFPagamento f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    // Confirming writes the chosen account into payment 2, the payment already recorded on
    // installment 4.
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELAPGTO = 2 AND CODIGOCONTABIL = '4.01.001'")),
              1);
}

} // namespace
