/*
 * Exercises the users screen TFUsuarios by keys against the sample database: new users and
 * passwords, duplicate logins, general access, per-table rights and their actions, the companion
 * lists, and search by login. The Usuarios fixture logs in as ADMIN on top of ModulosTest, shows a
 * fresh screen for each case and destroys it before the base TearDown. Modal dialogs are answered
 * by a ModalStub scripted with then() before the key that opens them. Row counts read with contar
 * show what reached the database. The keys used are F2 new, F4 edit, F6 save, F7 cancel and F8
 * password. F3 gives general access while editing and search otherwise, F5 switches a right,
 * Ctrl+Del removes one, and F9/F11 open the companion lists.
 */
#include "access/tfacoes.h"
#include "access/tfcadtabela.h"
#include "access/tfsenha.h"
#include "access/tftabelas.h"
#include "access/tfusuarios.h"
#include "common/utilitarios.h"
#include "data/tdmconf.h"
#include "dialogs/tfperguntatexto.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr auto digitar = testing_support::escrever;
using ui::ModalRequest;
using ui::ModalStub;

class Usuarios : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        // An assertion in SetUp ends the case before the screen is built if ADMIN cannot log in.
        ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
        tela_ = std::make_unique<TFUsuarios>();
        tela_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The screen is destroyed first, then the base fixture's teardown runs.
        tela_.reset();
        ModulosTest::TearDown();
    }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { testing_support::tecla(tela_.get(), k, m); }
    // "Senha F8" answered with the given text.
    void senha(ModalStub& stub, const QString& texto) {
        // The script is queued before F8 because the password dialog is modal and the key press
        // returns only after it is answered.
        stub.then([texto](ModalRequest& r) {
            auto* f = static_cast<TFSenha*>(r.dialog);
            digitar(f->EdSenha, texto);
            QTest::keyClick(f->EdSenha, Qt::Key_Return);
        });
        tecla(Qt::Key_F8);
    }
    // F2 and a login typed as a person does.
    void novo(const QString& login) {
        tecla(Qt::Key_F2);
        ASSERT_EQ(tela_->focusWidget(), tela_->EdLogin);
        digitar(tela_->EdLogin, login);
        QTest::keyClick(tela_->EdLogin, Qt::Key_Return);
    }
    // After novo, the current row of QUsuarios is the new user, so this gives that user's code.
    int codigo() { return Dmconf()->QUsuarios->field(QStringLiteral("CODUSUARIO"))->asInteger(); }
    int direitos(int cod) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM TABELASFUNCIONARIOS WHERE CODUSUARIO = %1").arg(cod));
    }
    // Actions hang off rights, so they are counted through the join on CODTABELAFUNC for the
    // user's rights.
    int acoes(int cod) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM ACOESTABELAS A JOIN TABELASFUNCIONARIOS T ON "
                                     "T.CODTABELAFUNC = A.CODTABELAFUNC WHERE T.CODUSUARIO = %1")
                          .arg(cod));
    }
    std::unique_ptr<TFUsuarios> tela_;
};

TEST_F(Usuarios, ALowerCaseLoginIsStoredInCapitalsAndNeedsAPassword) {
    ModalStub stub;
    // Typed in lower case with an accent; the field shows it upper-cased.
    novo(QStringLiteral("joão"));
    EXPECT_EQ(tela_->EdLogin->text(), QStringLiteral("JOÃO"));
    const int cod = codigo();
    tecla(Qt::Key_F6); // no password: refused, still editing
    EXPECT_TRUE(tela_->editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODUSUARIO = %1").arg(cod)), 0);
    EXPECT_FALSE(tela->mensagens.isEmpty()); // the database's message: SENHA is required
    senha(stub, QString());                  // an empty password is refused too
    EXPECT_EQ(stub.texts().back(), QStringLiteral("A senha não pode ficar em branco!"));
    // A password of "abc" is stored upper-cased and scrambled with the user's code, as the check
    // at the end shows: Codificar("ABC", cod).
    senha(stub, QStringLiteral("abc"));
    tecla(Qt::Key_F6);
    EXPECT_FALSE(tela_->editando());
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODUSUARIO = %1 AND LOGIN = 'JOÃO' AND "
                                    "STATUS = 'A' AND LIXEIRA = 'N'")
                         .arg(cod)),
              1);
    // The login window finds it, and the password matches the way the login window scrambles it.
    Dmconf()->QUsuarioLogado->reopen(); // as the login window does on Enter
    ASSERT_TRUE(logar(QStringLiteral("JOÃO")));
    EXPECT_EQ(Dmconf()->QUsuarioLogado->field(QStringLiteral("SENHA"))->asString(),
              Codificar(QStringLiteral("ABC"), cod));
}

TEST_F(Usuarios, ADuplicateLoginIsRefusedOnSaveWhateverItsCase) {
    ModalStub stub;
    // MARIA already exists, so the warning appears as soon as Enter leaves the login field, and
    // again on save.
    novo(QStringLiteral("maria"));
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Usuário já cadastrado")));
    senha(stub, QStringLiteral("x"));
    const auto antes = stub.shown().size();
    tecla(Qt::Key_F6);
    ASSERT_GT(stub.shown().size(), antes);
    EXPECT_EQ(stub.shown().back().text, QStringLiteral("Usuário já cadastrado"));
    EXPECT_TRUE(tela_->editando());
    EXPECT_EQ(tela_->focusWidget(), tela_->EdLogin);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE UPPER(LOGIN) = 'MARIA'")), 1);
    // F7 cancels the new user, so MARIA is still counted once above and nothing new is written.
    tecla(Qt::Key_F7);
    EXPECT_FALSE(tela_->editando());
}

// Another workstation has just saved the same login, not yet committed: the screen's own check cannot see it,
// the server's rule refuses it with the screen's message.
TEST_F(Usuarios, ALoginTakenMeanwhileAtAnotherWorkstationIsRefusedOnSave) {
    // A second connection whose transaction stays open holds an uncommitted PEDRO with code 90
    // while the screen saves its own PEDRO.
    auto outra = testing_support::connect(caminho);
    db::Transaction t(outra.get());
    db::executeSql(&t, QStringLiteral("INSERT INTO USUARIOS (CODUSUARIO, LOGIN, SENHA) VALUES (90, 'PEDRO', 'X')"));
    ModalStub stub;
    novo(QStringLiteral("pedro"));
    senha(stub, QStringLiteral("x"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(stub.texts().back(), QStringLiteral("Usuário já cadastrado"));
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela_->editando());
    EXPECT_EQ(tela_->focusWidget(), tela_->EdLogin);
    // The rollback comes before F7, so neither PEDRO remains and the count below is 0.
    t.rollback();
    tecla(Qt::Key_F7);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE LOGIN = 'PEDRO'")), 0);
}

TEST_F(Usuarios, GeneralAccessTwiceGivesOneSetAndCancelLeavesNothing) {
    // With N tables, general access gives N rights; CONFIGUSUARIO supplies the model actions that
    // saving writes for them.
    const int tabelas = contar(QStringLiteral("SELECT COUNT(*) FROM TABELAS"));
    const int modelo = contar(QStringLiteral("SELECT COUNT(*) FROM CONFIGUSUARIO"));
    ASSERT_GT(modelo, 0);
    // The first pass saves PEDRO and the second cancels PAULO, so both outcomes run on fresh
    // users.
    for (const bool gravar : {true, false}) {
        ModalStub stub;
        novo(gravar ? QStringLiteral("PEDRO") : QStringLiteral("PAULO"));
        senha(stub, QStringLiteral("123"));
        const int cod = codigo();
        // F3 twice still leaves one right per table, N rather than 2N.
        tecla(Qt::Key_F3);
        tecla(Qt::Key_F3);
        EXPECT_EQ(Dmconf()->QTabelasFunc->recordCount(), tabelas);
        tecla(gravar ? Qt::Key_F6 : Qt::Key_F7);
        EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(direitos(cod), gravar ? tabelas : 0) << gravar;
        EXPECT_EQ(acoes(cod), gravar ? modelo : 0) << gravar;
        // A cancelled new user, written early for its rights, is not left in the list.
        EXPECT_EQ(Dmconf()->QUsuarios->locate(QStringLiteral("CODUSUARIO"), cod), gravar) << gravar;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODUSUARIO = %1").arg(cod)),
                  gravar ? 1 : 0);
    }
}

// MARIA has code 2, so direitos(2) is her rights count, and the dataset lists them all, as the
// count check before editing shows.
TEST_F(Usuarios, RightsAreRemovedAndSwitchedOnlyWhileEditingAndATableTakesItsActions) {
    ModalStub stub;
    db::Dataset* u = Dmconf()->QUsuarios;
    ASSERT_TRUE(u->locate(QStringLiteral("LOGIN"), QStringLiteral("MARIA")));
    const int antes = direitos(2);
    db::Dataset* tf = Dmconf()->QTabelasFunc;
    ASSERT_FALSE(tf->isEmpty());
    tf->first();
    const int codTf = tf->field(QStringLiteral("CODTABELAFUNC"))->asInteger();
    const int acoesDela =
        contar(QStringLiteral("SELECT COUNT(*) FROM ACOESTABELAS WHERE CODTABELAFUNC = %1").arg(codTf));
    ASSERT_GT(acoesDela, 0);
    // Not editing: Ctrl+Del and F5 do nothing.
    tela_->GridTabelas->setFocus();
    // Outside editing, neither key may open a dialog or change the rows.
    QTest::keyClick(tela_->GridTabelas, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(tela_->GridTabelas, Qt::Key_F5);
    EXPECT_TRUE(stub.shown().empty());
    EXPECT_EQ(tf->recordCount(), antes);

    tecla(Qt::Key_F4);
    ASSERT_TRUE(tela_->editando());
    tf->first();
    tela_->GridTabelas->setFocus();
    // Accepted answers the "Excluir Tabela?" confirmation that Ctrl+Del opens.
    stub.answer(QDialog::Accepted);
    QTest::keyClick(tela_->GridTabelas, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Excluir Tabela?")));
    // A right with no answer yet becomes allowed; an allowed one refused.
    tf->first();
    tf->edit();
    tf->field(QStringLiteral("PERMITIDO"))->clear();
    tf->post();
    const int codSeguinte = tf->field(QStringLiteral("CODTABELAFUNC"))->asInteger();
    // F5 turns no answer into S, and a second F5 turns S into N.
    QTest::keyClick(tela_->GridTabelas, Qt::Key_F5);
    EXPECT_EQ(tf->field(QStringLiteral("PERMITIDO"))->asString(), QStringLiteral("S"));
    QTest::keyClick(tela_->GridTabelas, Qt::Key_F5);
    // Saving writes both changes: one right fewer, with its actions gone, and the next right
    // stored as N.
    tecla(Qt::Key_F6);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(direitos(2), antes - 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ACOESTABELAS WHERE CODTABELAFUNC = %1").arg(codTf)), 0);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM TABELASFUNCIONARIOS WHERE CODTABELAFUNC = %1 AND PERMITIDO = 'N'")
                   .arg(codSeguinte)),
        1);
}

TEST_F(Usuarios, CompanionListsAddRightsAndTheirDialogsTouchOnlyTheirOwnRow) {
    ModalStub stub;
    novo(QStringLiteral("ANA"));
    senha(stub, QStringLiteral("1"));
    const int cod = codigo();
    // F9 and F11 open the tables and actions companion lists beside the screen.
    tecla(Qt::Key_F9);
    tecla(Qt::Key_F11);
    TFTabelas* tabelas = tela_->tabelas();
    TFAcoes* lAcoes = tela_->acoes();
    ASSERT_TRUE(tabelas && lAcoes);
    QApplication::processEvents();
    // Neither companion hides a command of the users screen, even on this small screen.
    for (const QPushButton* b :
         {tela_->BtnNovo, tela_->BtnAlterar, tela_->BtnGravar, tela_->BtnCancelar, tela_->BtnSenha,
          tela_->BtnAcessoGeral, tela_->BtnExcluir, tela_->BtnTabelas, tela_->BtnAcoes}) {
        const QRect botao(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_FALSE(lAcoes->frameGeometry().intersects(botao)) << b->objectName().toStdString();
        EXPECT_FALSE(tabelas->frameGeometry().intersects(botao)) << b->objectName().toStdString();
    }
    // No table right chosen yet: a double click on an action does nothing.
    const auto duplo = [](DbGrid* g) {
        const QModelIndex i = g->model()->index(0, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        emit g->doubleClicked(i);
    };
    // With no table right chosen, there is nothing to attach an action to.
    duplo(lAcoes->Grid);
    EXPECT_TRUE(Dmconf()->QAcaoTabela->isEmpty());
    // The first double click adds one right, and the second finds it already there.
    duplo(tabelas->Grid);
    ASSERT_EQ(Dmconf()->QTabelasFunc->recordCount(), 1);
    duplo(tabelas->Grid);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Tabela já lançada!")));
    duplo(lAcoes->Grid);
    EXPECT_EQ(Dmconf()->QAcaoTabela->recordCount(), 1);

    // A new table name typed and cancelled, another saved: the user's pending work stays pending.
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFCadTabela*>(r.dialog);
        digitar(f->EdDescricao, QStringLiteral("Rascunho"));
        QTest::keyClick(f->EdDescricao, Qt::Key_Escape);
    });
    QTest::keyClick(tabelas->Grid, Qt::Key_F2);
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFCadTabela*>(r.dialog);
        digitar(f->EdDescricao, QStringLiteral("Relatórios"));
        QTest::keyClick(f->EdDescricao, Qt::Key_Return);
    });
    QTest::keyClick(tabelas->Grid, Qt::Key_F2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TABELAS WHERE DESCRICAO = 'Relatórios'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TABELAS WHERE DESCRICAO = 'Rascunho'")), 0);
    EXPECT_TRUE(tela_->editando());
    EXPECT_EQ(Dmconf()->QTabelasFunc->recordCount(), 1);
    // The user's one right stays unsaved (0 in the database) until F6 writes it with its action.
    EXPECT_EQ(direitos(cod), 0);
    tecla(Qt::Key_F6);
    EXPECT_EQ(direitos(cod), 1);
    EXPECT_EQ(acoes(cod), 1);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    // Closing the users screen also hides its tables companion.
    tela_->close();
    EXPECT_TRUE(!tela_->tabelas() || !tela_->tabelas()->isVisible());
}

// Each case types a login into the question dialog; "maria" and "Admin" find their rows whatever
// the case, and "ninguém" matches no user.
TEST_F(Usuarios, F3FindsALoginInAnyCaseWhileNotEditing) {
    struct Caso {
        const char* digitado;
        const char* achado;
    } casos[] = {{"maria", "MARIA"}, {"Admin", "ADMIN"}, {"ninguém", nullptr}};
    for (const Caso& c : casos) {
        ModalStub stub;
        stub.then([&c](ModalRequest& r) {
            auto* f = static_cast<TFPerguntaTexto*>(r.dialog);
            digitar(f->EdTexto, QString::fromUtf8(c.digitado));
            QTest::keyClick(f->EdTexto, Qt::Key_Return);
        });
        // The cursor starts on the last row, so the row checked after F3 comes from the search and
        // not from where the cursor already was.
        Dmconf()->QUsuarios->last();
        tecla(Qt::Key_F3);
        if (c.achado)
            EXPECT_EQ(Dmconf()->QUsuarios->field(QStringLiteral("LOGIN"))->asString(), QString::fromLatin1(c.achado));
        else
            EXPECT_TRUE(stub.texts().contains(QStringLiteral("Usuario não encontrado")));
    }
}

} // namespace
