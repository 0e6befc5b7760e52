/*
 * Drives the cheque and payment screens against the test database, answering each modal with
 * handlers queued on a ModalStub and taken in turn. Because of this, the order of the then() calls
 * must match the order in which the screens open their dialogs. Ambiente wraps the shared
 * screen-test fixture so the ChequesTela fixture and a free-standing test run the same start-up:
 * base SetUp, then the payment and cheque screen registrations, then dialogosPeloRegistro.
 * terminar runs the base TearDown. The first test checks that a deposit and a return wait for the
 * movement's save. The second saves screenshots when CP_RENDER_DIR is set.
 */
#include "dialogs/telas.h"
#include "cheques/telas_cheques.h"
#include "cheques/tfcheque.h"
#include "cheques/tfchequemov.h"
#include "cheques/tfdepositacheque.h"
#include "cheques/tfdevolvecheque.h"
#include "cheques/tfdevolvidos.h"
#include "cheques/tfmostrachmesmo.h"
#include "data/tdmmovimento.h"
#include "payment/telas_pagamento.h"
#include "payment/tfpagamento.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/modalstub.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::foco;
using testing_support::tecla;

using ui::ModalRequest;
using ui::ModalStub;

// The fixture's set-up, also for tests outside a fixture of this file.
struct Ambiente : testing_support::TelaTest {
    // TestBody is pure virtual in testing::Test, so an empty override is what lets Ambiente be
    // built as a plain member or local object.
    void TestBody() override {}
    // SetUp and TearDown are protected hooks of the base fixture; iniciar and terminar expose them
    // to code outside the class hierarchy.
    void iniciar() {
        SetUp();
        registrarTelasPagamento();
        registrarTelasCheques();
        dialogosPeloRegistro();
    }
    void terminar() { TearDown(); }
    // The expense entry screen with movement 9 (an expense paid partly with own cheque 5) open for editing.
    void editarMovimento(int codMovimento) {
        TDmMovimento* m = DmMovimento();
        // The filter is appended as an AND clause, so the movement query returns only the
        // requested movement.
        m->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO = %1").arg(codMovimento));
        m->QMovimentos->open();
        // The movement stays in edit mode, so cheque actions taken now are held until Gravar saves
        // it, which the first test checks.
        m->QMovimentos->edit();
        m->QContasPagarReceber->open();
    }
    using TelaTest::contar;
    using TelaTest::tela;
};

// Only delegates to Ambiente, so any change to start-up order belongs in iniciar.
class ChequesTela : public ::testing::Test {
protected:
    void SetUp() override { amb.iniciar(); }
    void TearDown() override { amb.terminar(); }
    Ambiente amb;
};

// Deposit and return recorded from the cheques window wait for the movement's save.
TEST_F(ChequesTela, DepositAndReturnThroughTheDialogsFollowTheMovementSave) {
    amb.editarMovimento(9);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ModalStub stub;
    // Triggering a menu action inside this handler opens its dialog modally, so the second handler
    // runs inside the deposit trigger and the third inside the return trigger, before each
    // following check.
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFChequeMov*>(r.dialog);
            // ASSERT inside a lambda only returns from the lambda, so the remaining handlers are
            // still pending and the pending() check below catches it.
            ASSERT_EQ(DmMovimento()->QViewCheques->recordCount(), 1);
            f->MnConfirmarDeposito->trigger();
            // The view already shows the deposit date although CHDEPOSITADOS gets nothing until
            // the movement is saved.
            EXPECT_FALSE(DmMovimento()->QViewCheques->field(QStringLiteral("DATADEPOSITO"))->isNull());
            f->MnInformarDevolucao->trigger();
            EXPECT_EQ(DmMovimento()->QViewCheques->field(QStringLiteral("ALINEA"))->asString(), QStringLiteral("11"));
            tecla(r, Qt::Key_Escape);
        })
        .then([hoje](ModalRequest& r) {
            auto* d = static_cast<TFDepositaCheque*>(r.dialog);
            EXPECT_EQ(d->EdData->text(), hoje);
            d->EdObs->setFocus();
            d->EdObs->setText(QString::fromUtf8("Depósito no Itaú"));
            tecla(r, Qt::Key_Return);
        })
        .then([hoje](ModalRequest& r) {
            auto* d = static_cast<TFDevolveCheque*>(r.dialog);
            // Focus starts on the date, Return moves it to the code field, and the second Return
            // confirms the dialog.
            EXPECT_EQ(foco(r), d->EdData);
            EXPECT_EQ(d->EdData->text(), hoje);
            tecla(r, Qt::Key_Return);
            EXPECT_EQ(foco(r), d->EdAlinea);
            digitar(r, QStringLiteral("11"));
            tecla(r, Qt::Key_Return);
        });
    TFChequeMov f;
    execModal(&f);
    // Zero means every queued handler met a dialog.
    EXPECT_EQ(stub.pending(), 0u);
    // Only the return dialog is logged by the harness; the deposit dialog does not appear in this
    // list.
    EXPECT_EQ(amb.tela->dialogos, QStringList{TDmMovimento::dialogoDevolveCheque()});
    const QString deposito = QString::fromUtf8("SELECT COUNT(*) FROM CHDEPOSITADOS WHERE CODCHEQUE = 5 AND "
                                               "DATADEPOSITO = CURRENT_DATE AND OBS = 'Depósito no Itaú'");
    const QString devolucao = QStringLiteral(
        "SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 5 AND DATA = CURRENT_DATE AND ALINEA = '11'");
    // Before the save neither row exists, so both counts are 0.
    EXPECT_EQ(amb.contar(deposito), 0);
    EXPECT_EQ(amb.contar(devolucao), 0);

    TDmMovimento* m = DmMovimento();
    m->Gravar(m->QMovimentos);
    // commitRetaining keeps the transaction open while making the written rows visible to contar,
    // which turns both counts to 1.
    m->TsMovimento->commitRetaining();
    EXPECT_EQ(amb.contar(deposito), 1);
    EXPECT_EQ(amb.contar(devolucao), 1);
}

// --- pictures ---------------------------------------------------------------------------------------------

void salvar(QWidget* w, const QString& nome) {
    // Pending layout and paint events are handled first so grab() captures the finished widget.
    QApplication::processEvents();
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    QDir().mkpath(pasta);
    EXPECT_TRUE(w->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png")));
}

TEST(TelasPagamentoCheques, RenderPagamentoECheques) {
    if (qEnvironmentVariableIsEmpty("CP_RENDER_DIR"))
        GTEST_SKIP() << "CP_RENDER_DIR not set";
    // A plain TEST has no fixture, so the environment is started and stopped by hand.
    Ambiente amb;
    amb.iniciar();
    TDmMovimento* m = DmMovimento();
    // More cheques on movement 9, in every state: deposited, returned, past due.
    for (int ch : {1, 4, 3})
        db::executeSql(
            m->TsMovimento,
            QStringLiteral(
                "INSERT INTO CHCONTAS (CODCHCONTA, CODCONTA, CODCHEQUE) VALUES (GEN_ID(GEN_CHCONTAS, 1) + 100, 9, :C)"),
            {ch});
    // Commits the three links while keeping the transaction open for the rest of the test.
    m->TsMovimento->commitRetaining();

    // Payment of an installment partly paid with a portfolio cheque, and a cash amount added.
    m->FiltrarContasPagar(QString(), QStringLiteral("ORDER BY PC.VENCIMENTO"));
    m->QContasPagar->open();
    // ASSERT stops the test if parcel 9 is missing, since every later step works on it.
    ASSERT_TRUE(m->QContasPagar->locate(QStringLiteral("CODPARCELA"), 9));
    TFPagamento::PrepararParcela();
    {
        ModalStub stub;
        stub.then([](ModalRequest& r) {
                // These keystrokes lead to the value dialog and then the cheque dialog that the
                // next two handlers answer.
                tecla(r, Qt::Key_F2);
                salvar(r.dialog, QStringLiteral("TFPagamento"));
                tecla(r, Qt::Key_Insert);
                tecla(r, Qt::Key_F7);
            })
            .then([](ModalRequest& r) {
                QApplication::processEvents();
                digitar(r, QStringLiteral("1234,5"));
                salvar(r.dialog, QStringLiteral("TFValor"));
                tecla(r, Qt::Key_Return);
            })
            .then([](ModalRequest& r) {
                // Each value is typed into the focused field, and Return moves on to the next one.
                for (const char* t : {"341", "0311", "17220-1", "850112", "31415926000171", "1234,56", "25122030"}) {
                    digitar(r, QString::fromLatin1(t));
                    tecla(r, Qt::Key_Return);
                }
                salvar(r.dialog, QStringLiteral("TFCheque"));
                tecla(r, Qt::Key_F7);
            });
        TFPagamento f;
        execModal(&f);
    }
    {
        ModalStub stub;
        stub.then([](ModalRequest& r) { salvar(r.dialog, QStringLiteral("TFPesqCHCarteiraPPgto")); });
        TFPesqCHCarteiraPPgto p;
        p.PesquisarTodos();
        execModal(&p);
    }

    amb.editarMovimento(9);
    {
        ModalStub stub;
        stub.then([](ModalRequest& r) {
                salvar(r.dialog, QStringLiteral("TFChequeMov"));
                auto* f = static_cast<TFChequeMov*>(r.dialog);
                // Positions the view on cheque 5 so the deposit and return act on it rather than
                // on one of the added cheques.
                DmMovimento()->QViewCheques->locate(QStringLiteral("CODCHEQUE"), 5);
                f->MnConfirmarDeposito->trigger();
                f->MnInformarDevolucao->trigger();
            })
            .then([](ModalRequest& r) {
                static_cast<TFDepositaCheque*>(r.dialog)->EdObs->setText(
                    QString::fromUtf8("Depósito no Banco do Brasil"));
                salvar(r.dialog, QStringLiteral("TFDepositaCheque"));
            })
            .then([](ModalRequest& r) {
                static_cast<TFDevolveCheque*>(r.dialog)->EdAlinea->setText(QStringLiteral("11"));
                salvar(r.dialog, QStringLiteral("TFDevolveCheque"));
            });
        TFChequeMov f;
        execModal(&f);
    }
    m->FiltrarChequesReceber(QStringLiteral("AND SP.CPFCNPJ = '31415926000171'"));
    m->QPesquisaCheques->open();
    salvar(TFMostraChMesmo::mostrar(nullptr), QStringLiteral("TFMostraChMesmo"));
    m->MostrarDevolvidos(QStringLiteral("27182818000129"));
    // MostrarDevolvidos shows its list as a top-level window, so the window is found by scanning
    // the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFDevolvidos*>(w))
            salvar(d, QStringLiteral("TFDevolvidos"));
    // Deleting a window may take others with it: the list is read before any goes.
    QList<QPointer<QWidget>> avisos;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ListaAvisoCheques*>(w))
            avisos << w;
    // A QPointer turns null when its window was already destroyed with another, and deleting null
    // does nothing.
    for (const QPointer<QWidget>& w : avisos)
        delete w.data();
    // Discards everything this test wrote in the movement transaction before the environment is
    // torn down.
    m->TsMovimento->rollbackRetaining();
    amb.terminar();
}

} // namespace
