/*
 * Drives the program's start-up through inicio::Partida::iniciar and checks the login, splash,
 * main window and the ways a start is refused, each case against a settings file written into a
 * temporary root folder. Each PartidaTest case sets CONTASPAGAR_RAIZ to its own QTemporaryDir and
 * writes the DADOS/DATABASE key with GravarIni. A ui::ModalStub member records the modals the
 * start-up opens and answers them, either with a fixed result or by driving the dialog's widgets
 * through then(). TearDown clears any end request and restores the environment variable, so the
 * next case starts clean. Two plain tests cover the one-copy-per-session guard and an end request
 * that arrives while the connection set-up waits.
 */
#include "access/tflogin.h"
#include "support/ambiente.h"
#include "common/configuracaolocal.h"
#include "app/inicio.h"
#include "app/tfcontaspagar.h"
#include "app/tfsplash.h"
#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "support/testdb.h"

#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDir>

#include <gtest/gtest.h>

// The program's start-up on a settings file that points at a fresh database.
class PartidaTest : public ::testing::Test {
protected:
    // The variable is set before GravarIni so the settings file is written under the temporary
    // root. With exemplo true, the database holds sample users such as ADMIN and MARIA (code 2);
    // with false, it has no active users, as the SemUsuariosAtivos case relies on.
    void iniciarCom(bool exemplo) {
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), testing_support::freshSchemaDatabase(exemplo));
    }
    void TearDown() override {
        ui::clearTerminateRequest();
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    // Reads LOGIN from the configuration module's logged-in-user dataset, the user the start-up
    // settled on.
    static QString logado() { return Dmconf()->QUsuarioLogado->field(QStringLiteral("LOGIN"))->asString(); }

    // Lives as long as the case, so the settings file and any database path under it vanish with
    // the fixture.
    QTemporaryDir raiz;
    ui::ModalStub stub;
};

TEST_F(PartidaTest, SemArgumentoPedeOLoginEAbreAJanelaPrincipal) {
    iniciarCom(true);
    // Queued before iniciar because the login window is modal and blocks inside it: ADMIN and
    // Enter move on to the password, then 123 and Enter confirm.
    stub.then([](ui::ModalRequest& r) {
        auto* f = static_cast<TFLogin*>(r.dialog);
        QTest::keyClicks(f->EdLogin, QStringLiteral("ADMIN"));
        QTest::keyClick(f->EdLogin, Qt::Key_Return);
        QTest::keyClicks(f->EdSenha, QStringLiteral("123"));
        QTest::keyClick(f->EdSenha, Qt::Key_Return);
    });
    inicio::Partida p;
    ASSERT_TRUE(p.iniciar({QStringLiteral("contas-pagar")}));
    EXPECT_TRUE(p.loginMostrado);
    // The gauge's maximum is 20, so this proves every start-up step advanced it exactly once.
    EXPECT_EQ(p.splash->Gauge1->value(), 20) << "the gauge ends exactly at its maximum";
    EXPECT_FALSE(p.splash->isVisible());
    EXPECT_TRUE(p.principal->isVisible());
    EXPECT_EQ(p.principal->windowTitle(), QStringLiteral("Contas a Pagar"));
    EXPECT_TRUE(p.principal->PnMenu->isVisibleTo(p.principal.get()));
    EXPECT_EQ(logado(), QStringLiteral("ADMIN"));
    EXPECT_EQ(stub.unanswered(), 0);
}

TEST_F(PartidaTest, ComOCodigoDoUsuarioNaoPedeLogin) {
    iniciarCom(true);
    inicio::Partida p;
    // The second argument is a user code: 2 is MARIA in the sample data, so she is logged in
    // without the login window, and the top panel stays hidden until F10.
    ASSERT_TRUE(p.iniciar({QStringLiteral("contas-pagar"), QStringLiteral("2")}));
    EXPECT_FALSE(p.loginMostrado);
    EXPECT_EQ(logado(), QStringLiteral("MARIA"));
    EXPECT_FALSE(p.principal->PnMenu->isVisibleTo(p.principal.get()));
    // F10 shows the top panel, still without the settings entries.
    QTest::keyClick(p.principal.get(), Qt::Key_F10);
    EXPECT_TRUE(p.principal->PnMenu->isVisibleTo(p.principal.get()));
    EXPECT_FALSE(p.principal->PnConf->isVisibleTo(p.principal.get()));
    EXPECT_FALSE(DmAuxiliar()->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), false))
        << "checks run for the user of the command line";
}

TEST_F(PartidaTest, CodigoQueNaoEhDeNinguemPedeLogin) {
    iniciarCom(true);
    // Rejecting the login window lets iniciar return; its result is not what this case checks.
    stub.answer(QDialog::Rejected);
    inicio::Partida p;
    p.iniciar({QStringLiteral("contas-pagar"), QStringLiteral("99")});
    EXPECT_TRUE(p.loginMostrado) << "an unknown code is nobody: the login is asked, not the first user taken";
}

TEST_F(PartidaTest, SemUsuariosAtivosNaoHaLoginETudoEhPermitido) {
    iniciarCom(false);
    inicio::Partida p;
    ASSERT_TRUE(p.iniciar({QStringLiteral("contas-pagar")}));
    EXPECT_FALSE(p.loginMostrado);
    EXPECT_TRUE(DmAuxiliar()->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true));
}

TEST_F(PartidaTest, SairNoLoginTerminaSemJanelaPrincipal) {
    iniciarCom(true);
    // Escape in the login field asks whether to quit, and Yes to that question makes iniciar
    // return false.
    stub.then([](ui::ModalRequest& r) { QTest::keyClick(static_cast<TFLogin*>(r.dialog)->EdLogin, Qt::Key_Escape); })
        .answer(QMessageBox::Yes);
    inicio::Partida p;
    EXPECT_FALSE(p.iniciar({QStringLiteral("contas-pagar")}));
    EXPECT_FALSE(p.principal && p.principal->isVisible());
}

TEST_F(PartidaTest, SegundaCopiaTerminaSemCriarNada) {
    iniciarCom(true);
    // This instance already holds the session's slot, so Partida's own guard fails before the
    // splash or data modules exist, and the only modal is the refusal message.
    os::SingleInstance primeira;
    ASSERT_TRUE(primeira.start());
    inicio::Partida p;
    EXPECT_FALSE(p.iniciar({QStringLiteral("contas-pagar")}));
    EXPECT_FALSE(p.splash);
    EXPECT_FALSE(p.modulos);
    ASSERT_EQ(stub.texts().size(), 1) << "a refused start says why";
    EXPECT_TRUE(stub.texts()[0].contains(QStringLiteral("já está aberto nesta sessão")));
}

// The same user on another display is another session: its copy is not the one to bring forward.
TEST(CopiaUnica, OneCopyPerUserSession) {
    // DISPLAY is process-wide, so its value is saved here and put back at the end for the tests
    // that follow.
    const QByteArray antes = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":7");
    os::SingleInstance primeira;
    ASSERT_TRUE(primeira.start());
    os::SingleInstance mesma;
    EXPECT_FALSE(mesma.start());
    // A different display gives a different session key, so the third instance gets its own server
    // name and starts.
    qputenv("DISPLAY", ":8");
    os::SingleInstance outraTela;
    EXPECT_TRUE(outraTela.start());
    EXPECT_NE(outraTela.serverName(), primeira.serverName());
    if (antes.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", antes);
}

TEST_F(PartidaTest, ComArquivoSemBancoOfereceCriarUmNovo) {
    qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
    // This file does not exist, so the start-up asks whether to create it, and Yes makes it create
    // the file and open QConf.
    const QString novo = raiz.path() + QStringLiteral("/novo.fdb");
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), novo);
    stub.answer(QMessageBox::Yes);
    inicio::Partida p;
    ASSERT_TRUE(p.iniciar({QStringLiteral("contas-pagar")}));
    ASSERT_FALSE(stub.texts().isEmpty());
    EXPECT_TRUE(stub.texts()[0].contains(QStringLiteral("não existe"))) << stub.texts()[0].toStdString();
    EXPECT_TRUE(QFile::exists(novo));
    EXPECT_TRUE(Dmconf()->QConf->active());
}

TEST_F(PartidaTest, ConexaoRecusadaSemAlterarSegueEAvisaNaPrimeiraConsulta) {
    qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
    // A server that refuses at once: nothing listens on port 1.
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), QStringLiteral("127.0.0.1/1:/nao/existe.fdb"));
    // No to "change the connection settings?" lets the start-up go on without a connection.
    stub.answer(QMessageBox::No);
    inicio::Partida p;
    EXPECT_TRUE(p.iniciar({QStringLiteral("contas-pagar")}));
    const QStringList textos = stub.texts();
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(
        textos[0],
        QStringLiteral("Não foi possível conectar com o banco de dados.Deseja alterar as configurações de conexão?"));
    // Start-up went on; the configuration module's first query reported the failure in the error box.
    EXPECT_EQ(stub.shown()[1].kind, ui::ModalKind::Error);
    EXPECT_TRUE(textos[1].contains(QStringLiteral("127.0.0.1/1:/nao/existe.fdb")));
    EXPECT_TRUE(p.modulos && p.modulos->dmMovimento) << "every module is still created";
}

// A request to end (kill, logout, Ctrl+C) while the connection set-up waits for a person ends the start-up,
// writing nothing.
TEST(PartidaFim, AnEndRequestDuringTheConnectionSetUpEndsTheStartWritingNothing) {
    QTemporaryDir raiz;
    qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
    // The temporary root is left empty, so the connection set-up waits for a person, and this end
    // request arrives 300 ms into that wait.
    QTimer::singleShot(300, [] { ui::requestTerminate(); });
    {
        // Partida is destroyed inside this block, so anything written while it is torn down is
        // counted by the folder check below.
        inicio::Partida p;
        EXPECT_FALSE(p.iniciar({QStringLiteral("contas-pagar")}));
        EXPECT_FALSE(p.principal && p.principal->isVisible());
    }
    EXPECT_TRUE(QDir(raiz.path()).entryList(QDir::Files).isEmpty()) << "no settings file half-written";
    // There is no fixture here, so the cleanup PartidaTest::TearDown does is repeated by hand.
    ui::clearTerminateRequest();
    testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
}
