/*
 * Tests the seam through which the program shows modal boxes, plus the message forms, the guarded
 * runner, early termination and the busy cursor hooks. ModalStub captures each box and answers it
 * from a queue built with answer() and then(), used in the order given. shown(), texts() and
 * unanswered() report what was displayed. Queued actions reach the live dialog through
 * ModalRequest and drive it with real key events. Each test creates its own stub, so its records
 * start empty.
 */
#include "platform/db/dberror.h"
#include "platform/db/queries.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/tfmensagem.h"
#include "platform/ui/tfmenssinnao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/busycursor.h"

namespace {

using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

// Sends the key to the dialog's focused child, or to the dialog itself when nothing inside has
// focus, so the key reaches the control a user's keystroke would.
void key(ModalRequest& r, Qt::Key k) {
    QWidget* f = r.dialog->focusWidget();
    QTest::keyClick(f ? f : r.dialog, k);
}

TEST(ModalSeam, StandardBoxesAreCaptionedAtencaoAndAnsweredFromTheQueue) {
    ModalStub stub;
    stub.answer(QMessageBox::Yes);
    // The first question takes the queued Yes, which empties the queue.
    EXPECT_EQ(Pergunta(QStringLiteral("Excluir?")), QMessageBox::Yes);
    // Nothing queued: the box is cancelled, as Esc would.
    EXPECT_EQ(Pergunta(QStringLiteral("De novo?")), QMessageBox::No);
    // With a Cancel button present, an unanswered box yields Cancel rather than No.
    EXPECT_EQ(Pergunta(QStringLiteral("Salvar?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
              QMessageBox::Cancel);
    Aviso(QStringLiteral("aviso"));
    Erro(QStringLiteral("erro"));
    // Five boxes were shown: the three questions, then Aviso and Erro.
    ASSERT_EQ(stub.shown().size(), 5u);
    for (const auto& s : stub.shown()) {
        EXPECT_EQ(s.title, QStringLiteral("Atenção"));
        EXPECT_EQ(s.dialogClass, QStringLiteral("QMessageBox"));
    }
    EXPECT_EQ(stub.shown()[3].kind, ModalKind::Warning);
    EXPECT_EQ(stub.shown()[4].kind, ModalKind::Error);
    // Only the first question had a queued answer, so the other four count as unanswered.
    EXPECT_EQ(stub.unanswered(), 4);
}

TEST(ModalSeam, ButtonsOfTheBoxesSpeakPortuguese) {
    ModalStub stub;
    QStringList textos;
    // The action runs while the box is open. It collects every button's text before clicking Yes,
    // which closes the box with that answer.
    stub.then([&](ModalRequest& r) {
        for (QAbstractButton* b : r.dialog->findChildren<QAbstractButton*>())
            textos << b->text();
        static_cast<QMessageBox*>(r.dialog)->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(Pergunta(QStringLiteral("Continuar?")), QMessageBox::Yes);
    // Sorting makes the comparison independent of the order in which the buttons are laid out.
    textos.sort();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
}

TEST(MensagemSimNao, F6AndEnterSayYesEscSaysNo) {
    ModalStub stub;
    // Each box takes the next action in the order queued: the first call gets F6, the second Esc
    // and the third Return.
    stub.then([](ModalRequest& r) { key(r, Qt::Key_F6); })
        .then([](ModalRequest& r) { key(r, Qt::Key_Escape); })
        .then([](ModalRequest& r) {
            // The focus starts on "Sim".
            EXPECT_EQ(r.dialog->focusWidget(), FMensSinNao()->BtnSim);
            key(r, Qt::Key_Return);
        });
    EXPECT_TRUE(MensagemSimNao(QStringLiteral("Gravar?")));
    EXPECT_FALSE(MensagemSimNao(QStringLiteral("Excluir?")));
    EXPECT_TRUE(MensagemSimNao(QStringLiteral("Linha 1\nLinha 2")));
    // After the third call, the form returned by FMensSinNao() still holds the two-line text in
    // its memo, with the line break intact.
    EXPECT_EQ(FMensSinNao()->MemoMensagem->toPlainText(), QStringLiteral("Linha 1\nLinha 2"));
    EXPECT_EQ(stub.shown()[0].title, QStringLiteral("Talimar"));
    EXPECT_EQ(stub.shown()[0].kind, ModalKind::YesNo);
}

TEST(Mensagem, TextStandsOneLineBelowTheTopAndEscClosesAndStopsTheTimer) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* m = static_cast<TFMensagem*>(r.dialog);
        // The leading newline puts the text one line below the top. The stub's texts() below
        // records the message without it.
        EXPECT_EQ(m->LbMsg->toPlainText(), QStringLiteral("\nSenha Obrigatória"));
        EXPECT_TRUE(m->Timer1->isActive());
        key(r, Qt::Key_Escape);
        EXPECT_FALSE(m->isVisible());
        // Esc both hides the form and stops Timer1, so no timeout is left running for a closed
        // box.
        EXPECT_FALSE(m->Timer1->isActive());
    });
    Mensagem(QStringLiteral("Senha Obrigatória"));
    EXPECT_EQ(stub.texts(), QStringList{QStringLiteral("Senha Obrigatória")});
    EXPECT_EQ(stub.shown()[0].kind, ModalKind::Message);
}

// Uses a real form without the stub. Esc closes the first showing after 300 ms, and the second
// showing must still get its full time.
TEST(Mensagem, EachShowingStaysUpForThreeSeconds) {
    TFMensagem m;
    m.preparar(QStringLiteral("primeira"));
    m.show();
    QTest::qWait(300);
    QTest::keyClick(&m, Qt::Key_Escape);
    ASSERT_FALSE(m.isVisible());

    m.preparar(QStringLiteral("segunda"));
    QElapsedTimer clock;
    clock.start();
    m.show();
    // More than 2700 ms remain right after the second show, so the interval starts fresh on each
    // showing rather than carrying over from the first.
    EXPECT_GT(m.Timer1->remainingTime(), 2700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.isVisible(); }, 5000));
    // The form must close between 2.8 and 4 seconds after showing, a margin around three seconds
    // for event loop timing.
    EXPECT_GE(clock.elapsed(), 2800);
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(ModalSeam, ActionThatLeavesTheDialogOpenCancelsIt) {
    ModalStub stub;
    // The empty action leaves the box open, yet the call must return false and the form must end
    // up hidden.
    stub.then([](ModalRequest&) {});
    EXPECT_FALSE(MensagemSimNao(QStringLiteral("?")));
    EXPECT_FALSE(FMensSinNao()->isVisible());
}

TEST(Application, EscapedExceptionsShowTheErrorBoxButAbortIsSilent) {
    ModalStub stub;
    // AbortError is silent: runGuarded returns false and no box is shown.
    EXPECT_FALSE(ui::runGuarded([]() -> bool { throw db::AbortError(); }));
    EXPECT_TRUE(stub.shown().empty());
    EXPECT_FALSE(ui::runGuarded([]() -> bool {
        throw db::DbError(db::ErrorKind::LockConflict, QStringLiteral("Registro em uso por outro usuário"));
    }));
    // A thrown value that is not an exception still returns false and gets a box, with the generic
    // text.
    EXPECT_FALSE(ui::runGuarded([]() -> bool { throw 42; }));
    EXPECT_TRUE(ui::runGuarded([] { return true; }));
    // Only two boxes appear, one for the DbError with its own message and one for the int. The
    // abort and the successful run show none.
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[0].kind, ModalKind::Error);
    EXPECT_EQ(stub.shown()[0].text, QStringLiteral("Registro em uso por outro usuário"));
    EXPECT_EQ(stub.shown()[1].text, QStringLiteral("Erro desconhecido"));
}

TEST(Application, TerminateRequestedBeforeTheLoopEndsItAtOnce) {
    // Termination is requested before the event loop starts.
    ui::requestTerminate();
    EXPECT_TRUE(ui::terminateRequested());
    QElapsedTimer clock;
    clock.start();
    // The five-second quit is only a guard. The loop must end well under two seconds because the
    // earlier request ends it at once.
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(BusyCursor, DatasetLayerHooksShowAndAlwaysRestoreTheWaitCursor) {
    // The hooks make db::BusyCursor set and restore the application's override cursor.
    ui::installBusyHooks();
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        db::BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Throwing inside the scope shows that the cursor is restored during stack unwinding, not
        // only on normal exit.
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        db::BusyCursor g;
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Empty hooks uninstall the cursor handling, so later tests run without it.
    db::setBusyHooks({});
}

} // namespace
