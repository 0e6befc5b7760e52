/*
 * Tests the login screen and the password dialog by typing into them with QTest, on the module
 * fixture's database. Modal dialogs are driven through ModalStub: each queued callback or answer
 * handles the next dialog shown, in order. Other messages are checked through the fixture's
 * tela->caixas. Tests that add users or permissions commit them first, so the login's queries can
 * see them.
 */
#include "access/tflogin.h"
#include "access/tfsenha.h"
#include "common/utilitarios.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "support/modulos.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using ui::ModalStub;

class LoginTest : public testing_support::ModulosTest {
protected:
    void TearDown() override {
        // The Esc test leaves a terminate request set. Clearing it here keeps it from leaking into
        // the next test.
        ui::clearTerminateRequest();
        ModulosTest::TearDown();
    }
    // Types a login and a password as a person would, each followed by Enter.
    static void digitar(TFLogin& f, const QString& login, const QString& senha) {
        // A null login skips the login field, so the password is typed for the user already found.
        if (!login.isNull()) {
            f.EdLogin->setFocus();
            // Selecting first makes the typed text replace what the field holds, as after a failed
            // search that leaves the login selected.
            f.EdLogin->selectAll();
            QTest::keyClicks(f.EdLogin, login);
            QTest::keyClick(f.EdLogin, Qt::Key_Return);
        }
        f.EdSenha->setFocus();
        QTest::keyClicks(f.EdSenha, senha);
        QTest::keyClick(f.EdSenha, Qt::Key_Return);
    }
    // The login on the current row of the data module's logged-user query.
    QString logado() const { return modulos->dmconf->QUsuarioLogado->field(QStringLiteral("LOGIN"))->asString(); }
};

TEST_F(LoginTest, UsuarioESenhaCertosEntram) {
    ModalStub stub;
    int resultado = -1;
    // Runs while execModal shows the dialog, so the typing happens inside the modal loop.
    stub.then([&](ui::ModalRequest& r) {
        auto* f = static_cast<TFLogin*>(r.dialog);
        QTest::keyClicks(f->EdLogin, QStringLiteral("maria")); // typed in lower case, kept in upper case
        EXPECT_EQ(f->EdLogin->text(), QStringLiteral("MARIA"));
        QTest::keyClick(f->EdLogin, Qt::Key_Return);
        // This prompt shows once the login is accepted and focus moves to the password.
        EXPECT_EQ(f->EdAjuda->text(), QStringLiteral("Digite a senha e pressione enter"));
        QTest::keyClicks(f->EdSenha, QStringLiteral("maria"));
        QTest::keyClick(f->EdSenha, Qt::Key_Return);
    });
    TFLogin login;
    resultado = execModal(&login);
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(logado(), QStringLiteral("MARIA"));
}

TEST_F(LoginTest, ErrosFicamNaLinhaDeAjudaSemBloqueio) {
    TFLogin f;
    f.show();
    // An unknown login shows the error in red on the help line, keeps the login selected for
    // retyping and leaves the dialog open.
    digitar(f, QStringLiteral("NINGUEM"), QString());
    EXPECT_EQ(f.EdAjuda->text(), QStringLiteral("Usuário não cadastrado"));
    EXPECT_TRUE(f.EdAjuda->styleSheet().contains(QStringLiteral("c00000")));
    EXPECT_EQ(f.EdLogin->selectedText(), QStringLiteral("NINGUEM"));
    EXPECT_TRUE(f.isVisible());

    digitar(f, QStringLiteral("ADMIN"), QString());
    // Three wrong passwords in a row each clear the field and keep the dialog open, and the right
    // one afterwards still enters, so there is no lockout.
    for (int i = 0; i < 3; ++i) {
        digitar(f, QString(), QStringLiteral("999"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EdAjuda->text(), QStringLiteral("Senha Inválida!"));
        EXPECT_TRUE(f.EdSenha->text().isEmpty());
    }
    digitar(f, QString(), QStringLiteral("123"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(logado(), QStringLiteral("ADMIN"));
}

TEST_F(LoginTest, SemLoginEncontradoNinguemEntraComASenhaDoPrimeiro) {
    // The list stands on its first user (ADMIN) after a failed search; his password must not let anyone in.
    TFLogin f;
    f.show();
    digitar(f, QStringLiteral("NINGUEM"), QString());
    // This is ADMIN's password, as the previous test shows.
    digitar(f, QString(), QStringLiteral("123"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.EdAjuda->text(), QStringLiteral("Usuário não cadastrado"));
}

TEST_F(LoginTest, UsuarioSemDireitoAoModuloNaoEntra) {
    // Denies user 2, the one MARIA logs in as below, every table described as Financeiro.
    db::executeSql(modulos->dm->Transaction,
                   QStringLiteral("INSERT INTO TABELASFUNCIONARIOS (CODTABELAFUNC, CODUSUARIO, CODTABELA, PERMITIDO) "
                                  "SELECT GEN_ID(GEN_TABELASFUNCIONARIOS, 1), 2, CODTABELA, 'N' FROM TABELAS "
                                  "WHERE UPPER(DESCRICAO) = 'FINANCEIRO'"));
    modulos->dm->Transaction->commit();
    TFLogin f;
    f.show();
    digitar(f, QStringLiteral("MARIA"), QStringLiteral("MARIA"));
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(tela->caixas.size(), 1);
    // The doubled space is part of the message exactly as the screen builds it.
    EXPECT_EQ(tela->caixas[0], QStringLiteral("Usuário não autorizado a  (Contas a Pagar)  (Financeiro)"));
}

TEST_F(LoginTest, EscPerguntaAntesDeSairDoSistema) {
    ModalStub stub;
    // The first Esc is answered No and the second Yes, so only the second closes the screen and
    // asks the application to end.
    stub.answer(QMessageBox::No).answer(QMessageBox::Yes);
    TFLogin f;
    f.show();
    QTest::keyClick(f.EdLogin, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(ui::terminateRequested());
    QTest::keyClick(f.EdLogin, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(ui::terminateRequested());
    ASSERT_EQ(stub.texts().size(), 2);
    EXPECT_EQ(stub.texts()[0], QStringLiteral("Sair do sistema?"));
    EXPECT_EQ(stub.shown()[0].title, QStringLiteral("Atenção"));
}

TEST_F(LoginTest, SenhaGuardadaComOCodigoDoUsuario) {
    // User 300 scrambles with key 44: the stored text is what the suite's other modules expect.
    db::executeSql(
        modulos->dm->Transaction,
        QStringLiteral(
            "INSERT INTO USUARIOS (CODUSUARIO, LOGIN, SENHA, STATUS, LIXEIRA) VALUES (300, 'JOAO', ?, 'A', 'N')"),
        {Codificar(QStringLiteral("ABC"), 300)});
    modulos->dm->Transaction->commit();
    // This pins that user 300 and key 44 scramble "ABC" alike.
    EXPECT_EQ(Codificar(QStringLiteral("ABC"), 300), Codificar(QStringLiteral("ABC"), 44));
    TFLogin f;
    f.show();
    // Typed in lower case, it still matches ABC because the field upper-cases input.
    digitar(f, QStringLiteral("JOAO"), QStringLiteral("abc"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(logado(), QStringLiteral("JOAO"));
}

class LoginSemUsuariosTest : public LoginTest {
protected:
    // Turns off the fixture's sample data, so the user table starts empty.
    bool comExemplo() const override { return false; }
};

TEST_F(LoginSemUsuariosTest, SemUsuariosFechaSemConferir) {
    TFLogin f;
    f.show();
    // With no users at all, any login and password close the screen as accepted.
    digitar(f, QStringLiteral("QUALQUER"), QStringLiteral("X"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(TFSenhaTest, ConfirmaComEnterOuF6ECancelaComEsc) {
    ModalStub stub;
    stub.then([](ui::ModalRequest& r) {
        auto* f = static_cast<TFSenha*>(r.dialog);
        QTest::keyClicks(f->EdSenha, QStringLiteral("nova"));
        // F6 confirms the same way Enter does.
        QTest::keyClick(f->EdSenha, Qt::Key_F6);
    });
    stub.then([](ui::ModalRequest& r) { QTest::keyClick(static_cast<TFSenha*>(r.dialog)->EdSenha, Qt::Key_Escape); });
    TFSenha f;
    EXPECT_EQ(execModal(&f), QDialog::Accepted);
    EXPECT_EQ(f.EdSenha->text(), QStringLiteral("NOVA"));
    // The second stub callback presses Esc. The text typed on the first showing must not survive
    // into this one.
    EXPECT_EQ(execModal(&f), QDialog::Rejected);
    EXPECT_TRUE(f.EdSenha->text().isEmpty()) << "cleared each time it is shown";
}
