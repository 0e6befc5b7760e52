/*
 * Drives the company settings form, its branch grid and the settings and employee screens with
 * simulated keys and clicks against a test database. A ModalStub in each test records every
 * message box text and answers or scripts the modal dialogs it intercepts, in the order they are
 * queued. Results are checked both through the datasets of Dm() and Dmconf() and by counting
 * stored rows with contar. EmpresaNova starts from a database with no company and adds one state
 * and one city, while Empresa and Grade build on TelaTest and register the screens they open. The
 * novasFiliais helper relies on F9 moving focus into the branch grid before rows are inserted.
 */
#include "access/tfusuarios.h"
#include "app/telas_configuracoes.h"
#include "app/tfconfiguracoes.h"
#include "app/tfcontaspagar.h"
#include "app/tfmenuconfiguracoes.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "dialogs/telas.h"
#include "dialogs/tfconfiggrids.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "registers/telas_cadastros.h"
#include "registers/tfempresa.h"
#include "registers/tffuncionario.h"
#include "registers/tfpesqfuncionario.h"
#include "support/modulos.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Short alias for the shared typing helper, used to send text to a widget as key presses.
constexpr auto digitar = testing_support::escrever;
using ui::ModalRequest;
using ui::ModalStub;

// Branches typed in the company's list, as a person names them there.
void novasFiliais(TFEmpresa& e, const QStringList& nomes) {
    ui::GradeEditavel* g = e.GrFiliais;
    // F9 goes to whichever widget has focus, or to the form itself when none has. The later tests
    // show it moves focus to GrFiliais and, for a new company, writes the company first.
    // processEvents lets that settle before Insert is pressed.
    QTest::keyClick(e.focusWidget() ? e.focusWidget() : &e, Qt::Key_F9);
    QApplication::processEvents();
    for (const QString& n : nomes) {
        QTest::keyClick(g, Qt::Key_Insert);
        // Insert appends a row, so the new row is the last one: with an empty grid the first name
        // goes to row 0 and the second to row 1.
        const int linha = g->model()->rowCount() - 1;
        g->setCurrentIndex(g->model()->index(linha, 0));
        g->model()->setData(g->model()->index(linha, 0), n);
        // Each row is posted right after its name is set, so the next Insert starts from a stored
        // row; the count of 2 checked in the first test depends on this.
        Dmconf()->QFiliais->post();
    }
}

// A new installation: no company yet, one city to choose.
class EmpresaNova : public testing_support::ModulosTest {
protected:
    // Returning false starts the fixture without sample records, so no company exists and the form
    // opens in Insert state, as preencher checks.
    bool comExemplo() const override { return false; }
    void SetUp() override {
        ModulosTest::SetUp();
        // One state and one city are inserted so CbCidade has an entry; the commit and the reopen
        // of QCidades make the city visible to the combo.
        db::executeSql(Dm()->TsCadSimples, QStringLiteral("INSERT INTO UF (CODUF, DESCRICAO, SIGLA, STATUS, "
                                                          "LIXEIRA) VALUES (1, 'Paraná', 'PR', 'A', 'N')"));
        db::executeSql(Dm()->TsCadSimples,
                       QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CODUF, DESCRICAO, STATUS, LIXEIRA) "
                                      "VALUES (1, 1, 'Curitiba', 'A', 'N')"));
        Dm()->TsCadSimples->commitRetaining();
        Dm()->QCidades->reopen();
    }
    void preencher(TFEmpresa& e) {
        // On entry the form must already be inserting, with focus on EdRazao; Return must then
        // move focus to EdFantasia.
        EXPECT_EQ(Dmconf()->QEmpresa->state(), db::DatasetState::Insert);
        EXPECT_EQ(e.focusWidget(), e.EdRazao);
        digitar(e.EdRazao, QStringLiteral("Madeiras Pinheiro Ltda"));
        QTest::keyClick(e.EdRazao, Qt::Key_Return);
        EXPECT_EQ(e.focusWidget(), e.EdFantasia);
        const int i = e.CbCidade->findText(QStringLiteral("Curitiba"));
        ASSERT_GE(i, 0);
        e.CbCidade->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice would, for the form to take the city.
        emit e.CbCidade->activated(i);
    }
};

TEST_F(EmpresaNova, NeedsABranchAndCancelTakesBackTheCompanyAndItsBranches) {
    ModalStub stub;
    {
        TFEmpresa e;
        e.show();
        QApplication::processEvents();
        preencher(e);
        // F6 asks to save; with no branch it is refused with the message and the form stays open.
        QTest::keyClick(e.focusWidget(), Qt::Key_F6);
        EXPECT_TRUE(stub.texts().contains(QStringLiteral("No mínimo um Filial tem que ser cadastrada")));
        EXPECT_TRUE(e.isVisible());
        novasFiliais(e, {QStringLiteral("Matriz"), QStringLiteral("Loja Centro")});
        // Entering the list wrote the company first, so the branches refer to it.
        EXPECT_EQ(Dmconf()->QEmpresa->state(), db::DatasetState::Edit);
        EXPECT_EQ(Dmconf()->QFiliais->recordCount(), 2);
        // F7 cancels and closes; the counts below show that both the company written on entering
        // the grid and its two branches are discarded.
        QTest::keyClick(e.focusWidget(), Qt::Key_F7);
        EXPECT_FALSE(e.isVisible());
    }
    // Counted after the form is destroyed, so these counts reflect what the database kept, not the
    // form's buffers.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FILIAIS")), 0);
    {
        // Second pass with one branch: the same data now saves with F6 and the form closes.
        TFEmpresa e;
        e.show();
        QApplication::processEvents();
        preencher(e);
        novasFiliais(e, {QStringLiteral("Matriz")});
        QTest::keyClick(e.focusWidget(), Qt::Key_F6);
        EXPECT_FALSE(e.isVisible());
    }
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    // The join proves the saved branch refers to the saved company, that the company has the
    // chosen city code 1, and that the branch got a CODFILIAL.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM FILIAIS F JOIN EMPRESA E ON E.CODEMPRESA = F.CODEMPRESA WHERE "
                              "F.NOME = 'Matriz' AND E.RAZAOSOCIAL = 'Madeiras Pinheiro Ltda' AND E.CODCIDADE = 1 "
                              "AND F.CODFILIAL IS NOT NULL")),
        1);
}

// Fixture whose database already holds a company, as the values shown on opening prove. SetUp
// registers the register and settings screens so the settings menu can open them, and pasta is a
// temporary directory for files a test writes.
class Empresa : public testing_support::TelaTest {
protected:
    void SetUp() override {
        TelaTest::SetUp();
        registrarTelasCadastros();
        registrarTelasConfiguracoes();
    }
    QTemporaryDir pasta;
};

// The company's boxes apply their fields' masks: no letter goes into the CNPJ, the CEP keeps all its digits
// (stored without the point and the hyphen, as its mask says), the phone keeps its punctuation. The CNPJ is
// checked as a supplier's is, and a text longer than its column is refused with the limit, never cut.
TEST_F(Empresa, MaskedBoxesStoreWhatTheirMasksSay) {
    // Turns CNPJ checking on and reopens QConf so the form reads the new setting when it opens.
    db::executeSql(Dm()->Transaction, QStringLiteral("UPDATE CONFIGURACOES SET VALIDARCNPJ = 'S'"));
    Dm()->Transaction->commitRetaining();
    Dmconf()->QConf->reopen();
    ModalStub stub;
    {
        TFEmpresa e;
        e.show();
        QApplication::processEvents();
        // The stored company is shown through each box's mask on opening.
        EXPECT_EQ(e.EdCep->displayText(), QStringLiteral("13.060-000"));
        EXPECT_EQ(e.EdCnpj->displayText(), QStringLiteral("12.345.678/0001-95"));
        EXPECT_EQ(e.EdFone->displayText(), QStringLiteral("(19)3226-4400"));
        const auto trocar = [](QLineEdit* caixa, const QString& texto) {
            caixa->setFocus();
            caixa->selectAll();
            digitar(caixa, texto);
            QTest::keyClick(caixa, Qt::Key_Return);
        };
        // The mask drops letters and punctuation; the 14 digits left fill the mask and fail the
        // CNPJ check, giving exactly one warning.
        trocar(e.EdCnpj, QStringLiteral("ABC'11222333000180;--xyz"));
        EXPECT_EQ(e.EdCnpj->displayText(), QStringLiteral("11.222.333/0001-80"));
        EXPECT_EQ(stub.texts().count(QStringLiteral("CNPJ Inválido")), 1);
        // This number passes the check, so the warning count stays at 1.
        trocar(e.EdCnpj, QStringLiteral("11222333000181"));
        EXPECT_EQ(stub.texts().count(QStringLiteral("CNPJ Inválido")), 1);
        trocar(e.EdCep, QStringLiteral("13090100"));
        trocar(e.EdFone, QStringLiteral("1932345678"));
        // Six digits exceed the column; the message names the limit of 5, and focus stays on
        // EdNumero so the value can be retyped.
        trocar(e.EdNumero, QStringLiteral("310000"));
        EXPECT_TRUE(stub.texts().join(QLatin1Char('|')).contains(QStringLiteral("permite 5")))
            << stub.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e.focusWidget(), e.EdNumero);
        trocar(e.EdNumero, QStringLiteral("3100"));
        QTest::keyClick(e.focusWidget(), Qt::Key_F6);
        EXPECT_FALSE(e.isVisible());
    }
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    // The CNPJ and CEP are stored as bare digits, while the phone keeps its parentheses and
    // hyphen.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE CNPJ = '11222333000181' AND CEP = '13090100' "
                                    "AND FONE = '(19)3234-5678' AND NUMERO = '3100'")),
              1);
}

TEST_F(Empresa, TheLogoKeepsTheFileBytesAndClearingIsUndoneByCancel) {
    // A small image is saved as PNG and its size on disk is kept, so the stored blob can later be
    // compared byte for byte in length with the file.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString arquivo = pasta.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(img.save(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 tamanho = f.size();
    ModalStub stub;
    // The file dialog is answered by typing the path into its name box and pressing Return.
    stub.then([arquivo](ModalRequest& r) {
        auto* d = static_cast<QFileDialog*>(r.dialog);
        // Typed in the file-name box, as a person may.
        auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nome);
        nome->setText(arquivo);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    {
        TFEmpresa e;
        e.show();
        QApplication::processEvents();
        // In a text box Ctrl+A selects its text; the picker belongs to the logo.
        auto* campo = qobject_cast<QLineEdit*>(e.focusWidget());
        ASSERT_TRUE(campo);
        // Ctrl+A in a text box must select the box's text and leave the logo empty.
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(e.ImLogo->pixmap().isNull());
        EXPECT_EQ(campo->selectedText(), campo->text());
        // Clicking the logo gives it focus, so Ctrl+A now opens the file picker answered above.
        QTest::mouseClick(e.ImLogo, Qt::LeftButton);
        QTest::keyClick(e.focusWidget(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(e.ImLogo->pixmap().isNull());
        QTest::keyClick(e.focusWidget(), Qt::Key_F6);
    }
    const QString comLogo =
        QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE OCTET_LENGTH(LOGOTIPO) = %1").arg(tamanho);
    EXPECT_EQ(contar(comLogo), 1);
    {
        TFEmpresa e;
        e.show();
        QApplication::processEvents();
        e.ImLogo->setFocus();
        // Ctrl+Delete clears the logo and the change reaches the transaction at once, yet F7
        // brings it back, as the unchanged count after the block shows.
        QTest::keyClick(e.focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(e.ImLogo->pixmap().isNull());
        EXPECT_TRUE(Dm()->Transaction->dirty()); // written at once
        QTest::keyClick(e.focusWidget(), Qt::Key_F7);
    }
    EXPECT_EQ(contar(comLogo), 1);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Empresa, DeletingABranchInUseSaysWhyAndTheCompanyStillSaves) {
    // Precondition: the branch is referenced by product movements, so deleting it must be refused.
    ASSERT_GT(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS M JOIN FILIAIS F ON F.CODFILIAL = M.CODFILIAL WHERE "
                  "F.NOME = 'Matriz Campinas'")),
              0);
    ModalStub stub;
    TFEmpresa e;
    e.show();
    QApplication::processEvents();
    db::Dataset* f = Dmconf()->QFiliais;
    // locate makes that branch the current record before F9 moves focus into the grid.
    ASSERT_TRUE(f->locate(QStringLiteral("NOME"), QStringLiteral("Matriz Campinas")));
    QTest::keyClick(e.focusWidget(), Qt::Key_F9);
    ASSERT_EQ(e.focusWidget(), e.GrFiliais);
    // Yes answers the deletion question; the in-use message follows and the branch count stays at
    // 2.
    stub.answer(QMessageBox::Yes);
    QTest::keyClick(e.GrFiliais, Qt::Key_Delete);
    const QString t = stub.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(t.contains(QStringLiteral("Excluir filial?"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("em uso"))) << t.toStdString();
    EXPECT_EQ(f->recordCount(), 2);
    e.EdFantasia->setFocus();
    e.EdFantasia->selectAll();
    digitar(e.EdFantasia, QStringLiteral("Boa Vista"));
    // The company still saves after the refused deletion, and both branches remain stored.
    QTest::keyClick(e.EdFantasia, Qt::Key_F6);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE NOMEFANTASIA = 'Boa Vista'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FILIAIS")), 2);
}

TEST_F(Empresa, EmployeesAskTheirRightsAndAnEmptyStatusIsActivated) {
    // Clearing one employee's STATUS sets up the later F5 check on an empty status.
    db::executeSql(Dm()->Transaction, QStringLiteral("UPDATE FUNCIONARIOS SET STATUS = NULL WHERE CODFUNCIONARIO = 2"));
    Dm()->Transaction->commitRetaining();
    ModalStub stub;
    // The employee dialog opened by F2 types a name with an apostrophe and saves with F6; the
    // assertion checks the box kept the apostrophe.
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFFuncionario*>(r.dialog);
        digitar(f->EdNome, QStringLiteral("Zé D'Ávila"));
        ASSERT_EQ(f->EdNome->text(), QStringLiteral("Zé D'Ávila"));
        QTest::keyClick(f->EdNome, Qt::Key_F6);
    });
    db::Dataset* func = Dm()->QFuncionarios;
    {
        TFPesqFuncionario lista;
        lista.show();
        QApplication::processEvents();
        QTest::keyClick(lista.EdPesquisa, Qt::Key_F2);
        // The new employee is stored with type FU and status A; the doubled quote is SQL's escaped
        // apostrophe.
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE NOME = 'Zé D''Ávila' AND TIPO = 'FU' AND "
                                  "STATUS = 'A'")),
            1);
        lista.EdPesquisa->setFocus();
        // The search, typed in lower case with the apostrophe, must match that single record.
        digitar(lista.EdPesquisa, QStringLiteral("zé d'"));
        QTest::keyClick(lista.EdPesquisa, Qt::Key_Return);
        EXPECT_EQ(func->recordCount(), 1);
        lista.EdPesquisa->clear();
        // With the box cleared, F3 lists again so employee 2 can be located; F5 on its empty
        // status then stores A.
        QTest::keyClick(lista.EdPesquisa, Qt::Key_F3);
        ASSERT_TRUE(func->locate(QStringLiteral("CODFUNCIONARIO"), 2));
        QTest::keyClick(lista.EdPesquisa, Qt::Key_F5);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE CODFUNCIONARIO = 2 AND STATUS = 'A'")),
                  1);
    }
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();

    // A refused right: the message, and nothing else happens.
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    // After logar switches the session user, the register action on the employees table is refused
    // for user code 2.
    db::executeSql(Dm()->Transaction,
                   QStringLiteral("UPDATE ACOESTABELAS A SET PERMITIDO = 'N' WHERE EXISTS (SELECT 1 FROM "
                                  "TABELASFUNCIONARIOS T JOIN TABELAS B ON B.CODTABELA = T.CODTABELA JOIN "
                                  "TIPOACAO C ON C.CODTIPOACAO = A.CODTIPOACAO WHERE T.CODTABELAFUNC = "
                                  "A.CODTABELAFUNC AND T.CODUSUARIO = 2 AND UPPER(B.DESCRICAO) = "
                                  "'FUNCIONARIOS' AND UPPER(C.DESCRICAO) = 'CADASTRAR')"));
    Dm()->Transaction->commitRetaining();
    ModalStub recusa;
    TFPesqFuncionario lista;
    lista.show();
    QApplication::processEvents();
    const int antes = func->recordCount();
    // tela->caixas collects the plain message boxes apart from the stub; it is cleared so only the
    // refusal counts.
    tela->caixas.clear();
    QTest::keyClick(lista.EdPesquisa, Qt::Key_F2);
    EXPECT_TRUE(recusa.shown().empty());
    ASSERT_EQ(tela->caixas.size(), 1);
    // The exact text, double spaces included, is what the refusal shows; no dialog opens and the
    // dataset neither edits nor gains a record.
    EXPECT_EQ(tela->caixas[0], QStringLiteral("Usuário não autorizado a  (Cadastrar)  (Funcionarios)"));
    EXPECT_FALSE(func->editing());
    EXPECT_EQ(func->recordCount(), antes);
}

TEST_F(Empresa, TheEmployeeListLeavesTheUsersScreenListFilled) {
    ModalStub stub;
    TFUsuarios u;
    u.show();
    QApplication::processEvents();
    const int itens = u.CbFuncionario->count();
    ASSERT_GT(itens, 0);
    // The employee search opened from the users screen is rejected at once; afterwards
    // QFuncionarios must be active and the combo keep its item count.
    stub.then([](ModalRequest& r) { static_cast<QDialog*>(r.dialog)->reject(); });
    u.BtnFuncionario->click();
    EXPECT_TRUE(Dm()->QFuncionarios->active());
    EXPECT_EQ(u.CbFuncionario->count(), itens);
}

TEST_F(Empresa, SettingsMenuRefusedPagesKeepTheCurrentOne) {
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    // Access to the EMPRESA table is refused for user code 2; the loop expects one refusal box for
    // each of the two buttons.
    db::executeSql(
        Dm()->Transaction,
        QStringLiteral("UPDATE TABELASFUNCIONARIOS SET PERMITIDO = 'N' WHERE CODUSUARIO = 2 "
                       "AND CODTABELA IN (SELECT CODTABELA FROM TABELAS WHERE UPPER(DESCRICAO) = 'EMPRESA')"));
    Dm()->Transaction->commitRetaining();
    ModalStub stub;
    TFMenuConfiguracoes m;
    m.show();
    QApplication::processEvents();
    m.BtnGeral->click();
    // The General page shown first is the reference the refused buttons must leave in place and
    // visible.
    QWidget* geral = m.paginaAtual();
    ASSERT_EQ(geral, m.configuracoes()->PnGeral);
    for (QPushButton* b : {m.BtnEmpresa, m.BtnUsuarios}) {
        tela->caixas.clear();
        b->click();
        ASSERT_EQ(tela->caixas.size(), 1) << b->objectName().toStdString();
        EXPECT_TRUE(tela->caixas[0].startsWith(QStringLiteral("Usuário não autorizado a  (Acessar)")));
        EXPECT_EQ(m.paginaAtual(), geral);
        EXPECT_TRUE(geral->isVisible());
    }
}

TEST_F(Empresa, SettingsMenuPagesKeepTheirKeys) {
    ModalStub stub;
    TFMenuConfiguracoes m;
    m.show();
    QApplication::processEvents();
    m.BtnUsuarios->click();
    TFUsuarios* u = m.usuarios();
    ASSERT_TRUE(u);
    u->EdLogin->setFocus();
    QTest::keyClick(u->EdLogin, Qt::Key_F2);
    EXPECT_TRUE(u->editando());
    // F2 starts editing a user; Escape is then handled by the users page and leaves the menu open,
    // and F7 cancels the edit.
    QTest::keyClick(m.focusWidget(), Qt::Key_Escape); // belongs to the page while a user is edited
    EXPECT_TRUE(m.isVisible());
    QTest::keyClick(m.focusWidget(), Qt::Key_F7);
    EXPECT_FALSE(u->editando());
    m.BtnEmpresa->click();
    m.empresa()->EdRazao->setFocus();
    // On the company page F9 moves focus into the branch grid, and Escape from there closes the
    // whole menu.
    QTest::keyClick(m.empresa()->EdRazao, Qt::Key_F9);
    EXPECT_EQ(m.focusWidget(), m.empresa()->GrFiliais);
    QTest::keyClick(m.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Empresa, AnsweringNoOnGeneralKeepsTheBranchesOfTheCompanyPage) {
    // Branch count and default branch are read first so the outcome can be compared.
    const int filiais = contar(QStringLiteral("SELECT COUNT(*) FROM FILIAIS"));
    const QString padrao = QStringLiteral("SELECT COUNT(*) FROM CONFIGURACOES WHERE FILIALPADRAO = %1");
    const int filialAntes = Dmconf()->QConf->field(QStringLiteral("FILIALPADRAO"))->asInteger();
    ModalStub stub;
    {
        TFMenuConfiguracoes m;
        m.show();
        QApplication::processEvents();
        m.BtnEmpresa->click();
        novasFiliais(*m.empresa(), {QStringLiteral("Depósito Norte")});
        m.BtnGeral->click();
        QComboBox* cb = m.configuracoes()->CbFilial;
        // Picks any index other than the current one, 1 if it is 0 and 0 otherwise, and emits
        // activated so the page marks itself changed.
        const int outra = cb->currentIndex() == 0 ? 1 : 0;
        cb->setCurrentIndex(outra);
        emit cb->activated(outra);
        ASSERT_TRUE(m.configuracoes()->alterado());
        // Closing asks twice, in this order: Yes for the company page, whose new branch is saved,
        // and No for the General page, whose default branch stays as before.
        stub.answer(QMessageBox::Yes).answer(QMessageBox::No);
        QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_Escape);
        EXPECT_FALSE(m.isVisible());
    }
    const QStringList t = stub.texts();
    ASSERT_EQ(t.size(), 2) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t[0], QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"));
    EXPECT_EQ(t[1], QStringLiteral("O Tabela foi alterada! Deseja salvar as alterações?"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FILIAIS")), filiais + 1);
    EXPECT_EQ(contar(padrao.arg(filialAntes)), 1);
}

TEST_F(Empresa, SettingsMenuStaysOpenWhileTheCompanyCannotBeSaved) {
    ModalStub stub;
    TFMenuConfiguracoes m;
    m.show();
    QApplication::processEvents();
    m.BtnEmpresa->click();
    // The company without its required city: "Gravar" is refused, so the menu stays.
    Dmconf()->QEmpresa->field(QStringLiteral("CODCIDADE"))->clear();
    stub.answer(QMessageBox::Yes);
    m.close();
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(Dmconf()->QEmpresa->editing());
    stub.answer(QMessageBox::No);
    m.close();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE CODCIDADE IS NOT NULL")), 1);
}

// Registers only the settings screens, which the payables window's grid editor needs.
class Grade : public testing_support::TelaTest {
protected:
    void SetUp() override {
        TelaTest::SetUp();
        registrarTelasConfiguracoes();
    }
};

TEST_F(Grade, AHiddenColumnStaysHiddenAfterARestart) {
    // Finds a column by the field it shows, -1 when none, so the test does not depend on column
    // order.
    const auto coluna = [](DbGrid* g, const QString& campo) {
        for (int i = 0; i < g->modelo()->columnCount(); ++i)
            if (g->modelo()->campoDaColuna(i) == campo)
                return i;
        return -1;
    };
    ModalStub stub;
    QString titulo;
    {
        TFContasPagar w(false);
        w.show();
        QApplication::processEvents();
        const int c = coluna(w.Grid, QStringLiteral("FORNECEDOR"));
        ASSERT_GE(c, 0);
        titulo = w.Grid->model()->headerData(c, Qt::Horizontal).toString();
        // The grid editor lists columns by header title; the supplier column must start ticked, is
        // unticked, and Return confirms.
        stub.then([titulo](ModalRequest& r) {
            auto* e = static_cast<TFConfigGrids*>(r.dialog);
            const auto itens = e->CheckListBox1->findItems(titulo, Qt::MatchExactly);
            ASSERT_EQ(itens.size(), 1);
            EXPECT_EQ(itens[0]->checkState(), Qt::Checked);
            itens[0]->setCheckState(Qt::Unchecked);
            QTest::keyClick(e->CheckListBox1, Qt::Key_Return);
        });
        w.SpeedButton1Click();
        EXPECT_TRUE(w.Grid->horizontalHeader()->isSectionHidden(c));
        // Yes is queued before close so the window actually goes and stores its layout before the
        // second window reads it.
        stub.answer(QMessageBox::Yes); // "Fechar Contas a Pagar?"
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    // A new window stands for the restart: the hidden column must come from what the first window
    // stored.
    TFContasPagar w(false);
    w.show();
    QApplication::processEvents();
    const int c = coluna(w.Grid, QStringLiteral("FORNECEDOR"));
    ASSERT_GE(c, 0);
    EXPECT_TRUE(w.Grid->horizontalHeader()->isSectionHidden(c));
    // The editor shows it unticked, and ticking it brings it back.
    stub.then([titulo](ModalRequest& r) {
        auto* e = static_cast<TFConfigGrids*>(r.dialog);
        const auto itens = e->CheckListBox1->findItems(titulo, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1);
        EXPECT_EQ(itens[0]->checkState(), Qt::Unchecked);
        itens[0]->setCheckState(Qt::Checked);
        // This time the confirm button is clicked instead of Return, and the column must show
        // again.
        e->BtnConfirmar->click();
    });
    w.SpeedButton1Click();
    EXPECT_FALSE(w.Grid->horizontalHeader()->isSectionHidden(c));
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
