/*
 * Checks the CPF and CNPJ validators against a table of formatted, bare and malformed numbers,
 * then the supplier screens on the test database. The Fornecedores fixture logs in as ADMIN; its
 * tests open the TFPesqForncedor list, which shares the QFornecedores dataset with other screens,
 * and reach the TFFornecedores edit screen with F2 or F4, scripting it with a ModalStub handler.
 * Searches with an apostrophe, a new supplier with its address, a contact note still being edited,
 * the PIX key and the F5 status switch are each verified by counts read back with SQL.
 */
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "platform/db/statement.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "common/cpfcnpj.h"
#include "registers/tffornecedores.h"
#include "registers/tflocforn.h"
#include "registers/tfpesqforncedor.h"
#include "platform/db/queries.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Accented letters typed as key presses straight on the widget.
constexpr auto digitar = testing_support::escrever;

using ui::ModalRequest;
using ui::ModalStub;

// Each number appears both formatted and as bare digits; a changed last digit, a letter or spaces
// in place of punctuation must be rejected, and the empty string passes neither check.
TEST(CpfCnpj, TableOfCases) {
    struct Caso {
        const char* texto;
        bool cpf;
        bool cnpj;
    } casos[] = {
        {"000.000.001-91", true, false},
        {"00000000191", true, false},
        {"00.000.000/0002-72", false, true},
        {"00000000000272", false, true},
        {"529.982.247-25", true, false},
        {"52998224725", true, false},
        {"529.982.247-24", false, false},
        {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},
        {"11.222.333/0001-80", false, false},
        {"", false, false},
        {"5299822472A", false, false},
        {"529 982 247 25", false, false},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(cpfcnpj::CPFValido(t), c.cpf) << c.texto;
        EXPECT_EQ(cpfcnpj::CNPJValido(t), c.cnpj) << c.texto;
        // The combined check must agree with the two single checks, so each row needs only the cpf
        // and cnpj columns.
        EXPECT_EQ(cpfcnpj::CPFouCNPJValido(t), c.cpf || c.cnpj) << c.texto;
    }
    // An empty input still yields two verifier digits, both '0', rather than an empty string.
    EXPECT_EQ(cpfcnpj::DigitosVerificadores(QStringLiteral(""), cpfcnpj::Tipo::CPF), QStringLiteral("00"));
}

class Fornecedores : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    }
    // Counts the rows with code cod and status s, so 1 means that status was saved and 0 that it
    // was not.
    int comStatus(int cod, const char* s) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CODFORNECEDOR = %1 AND STATUS = '%2'")
                          .arg(cod)
                          .arg(QString::fromLatin1(s)));
    }
};

TEST_F(Fornecedores, SearchesWithAnApostropheInListAndPicker) {
    db::Transaction* tr = Dm()->Transaction;
    db::executeSql(
        tr, QStringLiteral("INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, RAZAOSOCIAL, STATUS, LIXEIRA) "
                           "VALUES (GEN_ID(GEN_FORNECEDORES, 1), 'D''Ávila Madeiras', 'D''Ávila Ltda', 'A', 'N')"));
    tr->commitRetaining();
    ModalStub stub;
    TFPesqForncedor lista;
    lista.show();
    QApplication::processEvents();
    // The apostrophe reaches the filter as text: lowercase 'd'á' finds the one row, and razão
    // social 'D'' narrows to the same row.
    digitar(lista.EdNome, QStringLiteral("d'á"));
    db::Dataset* forn = Dm()->QFornecedores;
    ASSERT_EQ(forn->recordCount(), 1);
    EXPECT_EQ(forn->field(QStringLiteral("NOME"))->asString(), QStringLiteral("D'Ávila Madeiras"));
    digitar(lista.EdRazao, QStringLiteral("D'"));
    EXPECT_EQ(forn->recordCount(), 1);
    // Closing the list must leave the shared dataset unfiltered, 8 rows here.
    lista.close();
    // Closing gives the other screens every supplier again.
    EXPECT_EQ(forn->recordCount(), 8);

    TFLocForn picker;
    picker.show();
    QApplication::processEvents();
    digitar(picker.EdNome, QStringLiteral("D'Á"));
    // Return in the name box runs the picker's search and moves focus to the grid; Return in the
    // grid then accepts with the found row current.
    QTest::keyClick(picker.EdNome, Qt::Key_Return);
    db::Dataset* loc = DmLk()->QLocFornecedores;
    ASSERT_EQ(loc->recordCount(), 1);
    EXPECT_EQ(picker.focusWidget(), picker.Grid);
    QTest::keyClick(picker.Grid, Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(loc->field(QStringLiteral("NOME"))->asString(), QStringLiteral("D'Ávila Madeiras"));
    EXPECT_FALSE(stub.houveErro());
}

TEST_F(Fornecedores, NewSupplierIsSavedWithItsAddress) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFFornecedores*>(r.dialog);
        EXPECT_EQ(f->focusWidget(), f->EdNome);
        digitar(f->EdNome, QStringLiteral("Madeireira Boa Vista"));
        QTest::keyClick(f->EdNome, Qt::Key_Return);
        digitar(f->EdRazao, QStringLiteral("Boa Vista Madeiras Ltda"));
        f->EdCnpj->setFocus();
        // The CpfCnpj table marks this number invalid; the screen warns about it, yet the supplier
        // is still saved with it.
        digitar(f->EdCnpj, QStringLiteral("11.222.333/0001-80"));
        QTest::keyClick(f->EdCnpj, Qt::Key_Return); // leaving it checks the number: advisory only
        // The address: a new row typed in the grid of the first tab.
        QTest::keyClick(f->focusWidget(), Qt::Key_F5);
        ui::GradeEditavel* g = f->GridEnd;
        EXPECT_EQ(f->focusWidget(), g);
        // Insert adds an address row; the first key, 'R', opens its first cell and the rest is
        // typed into the editor that then has focus.
        QTest::keyClick(g, Qt::Key_Insert);
        g->setCurrentIndex(g->model()->index(0, 0));
        digitar(g, QStringLiteral("R"));
        digitar(f->focusWidget(), QStringLiteral("ua das Araucárias"));
        // Tab by tab to the city, whose list drops down by itself when the cursor gets there.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        // Four Tabs from the street reach column 4, the city, whose combo is expected to have
        // opened its list on arrival.
        auto* cidade = qobject_cast<QComboBox*>(g->indexWidget(g->model()->index(0, 4)));
        ASSERT_TRUE(cidade);
        EXPECT_TRUE(cidade->view()->isVisible()) << "the city list is open";
        cidade->hidePopup();
        // The list is closed before choosing, then Return confirms the row and F6 saves the
        // supplier together with its address.
        cidade->setCurrentIndex(cidade->findText(QStringLiteral("Curitiba")));
        QTest::keyClick(f->focusWidget(), Qt::Key_Return);
        QTest::keyClick(f->focusWidget(), Qt::Key_F6);
    });
    TFPesqForncedor lista;
    lista.show();
    QApplication::processEvents();
    // F2 opens the new-supplier screen scripted by the handler above.
    QTest::keyClick(lista.EdNome, Qt::Key_F2);
    EXPECT_FALSE(stub.houveErro());
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("CPF ou CNPJ Inválido")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE NOME = 'Madeireira Boa Vista' AND "
                                    "CGCCPF = '11.222.333/0001-80' AND STATUS = 'A' AND LIXEIRA = 'N'")),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ENDERECOSFORN E JOIN FORNECEDORES F ON F.CODFORNECEDOR = "
                                    "E.CODFORNECEDOR WHERE F.NOME = 'Madeireira Boa Vista' AND E.LOGRADOURO = "
                                    "'Rua das Araucárias' AND E.CODCIDADE = 4")),
              1);
}

// The expense entry reads active suppliers only into the shared list; the register still shows every one.
TEST_F(Fornecedores, TheRegisterListsInactiveSuppliersWhateverAnotherScreenRead) {
    // Supplier 2 is made inactive and the shared dataset reopened with active suppliers only, so
    // the locate of code 2 fails before the list opens.
    db::executeSql(Dm()->Transaction, QStringLiteral("UPDATE FORNECEDORES SET STATUS = 'I' WHERE CODFORNECEDOR = 2"));
    Dm()->Transaction->commitRetaining();
    db::AbrirTabela(Dm()->QFornecedores, QStringLiteral("FORNECEDORES"), QStringLiteral("WHERE  STATUS ='A'"),
                    QStringLiteral("NOME"));
    ASSERT_FALSE(Dm()->QFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 2));
    TFPesqForncedor lista;
    lista.show();
    QApplication::processEvents();
    // Opening the list rereads the shared dataset without the status filter, so supplier 2 is back
    // and the grid holds every row of the table.
    EXPECT_TRUE(Dm()->QFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 2));
    EXPECT_EQ(lista.Grid->model()->rowCount(), contar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")));
}

// A contact's note still being typed in its cell when "Gravar" (F6) is pressed is saved with the rest; a note
// longer than the column is refused with the limit and nothing is saved.
TEST_F(Fornecedores, F6TakesTheCellStillBeingTyped) {
    // The second note has 35 characters, 5 over the 30 the refusal message names; the first fits.
    const struct {
        QString nota;
        const char* recusa;
    } casos[] = {{QStringLiteral("Falar com Marta"), nullptr},
                 {QStringLiteral("Falar com Marta depois das quatorze"), "permite 30"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota.toStdString());
        ModalStub stub;
        bool fechou = false;
        stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFFornecedores*>(r.dialog);
            // F8 moves focus to the contacts grid, where row 0, column 3 takes the note.
            QTest::keyClick(f->focusWidget(), Qt::Key_F8);
            ui::GradeEditavel* g = f->GridContatos;
            ASSERT_EQ(f->focusWidget(), g);
            g->setCurrentIndex(g->model()->index(0, 3));
            digitar(g, c.nota.left(1)); // the first key opens the cell
            digitar(f->focusWidget(), c.nota.mid(1));
            ASSERT_TRUE(g->editandoCelula());
            // F6 is pressed while the cell editor is still open, so the save must take the text
            // from the editor itself.
            QTest::keyClick(f->focusWidget(), Qt::Key_F6);
            // A closed screen means the save went through; if it stayed open, the cell must still
            // be in edit and F7 is pressed to leave.
            fechou = !f->isVisible();
            if (!fechou) {
                EXPECT_TRUE(g->editandoCelula());
                QTest::keyClick(f->focusWidget(), Qt::Key_F7);
            }
        });
        TFPesqForncedor lista;
        lista.show();
        QApplication::processEvents();
        // Supplier 4 is made current so F4 opens it for editing.
        ASSERT_TRUE(Dm()->QFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 4));
        QTest::keyClick(lista.focusWidget(), Qt::Key_F4);
        EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
        const QString salva =
            QStringLiteral("SELECT COUNT(*) FROM CONTATOSFORN WHERE CODCONTATOFORN = 5 AND OBS = '%1'");
        if (c.recusa) {
            EXPECT_FALSE(fechou);
            EXPECT_TRUE(stub.texts().join(QLatin1Char('|')).contains(QString::fromLatin1(c.recusa)))
                << stub.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(contar(salva.arg(c.nota)), 0);
            EXPECT_EQ(contar(salva.arg(c.nota.left(30))), 0) << "never cut to the column";
        } else {
            EXPECT_TRUE(fechou);
            EXPECT_EQ(contar(salva.arg(c.nota)), 1);
        }
    }
}

// The supplier's PIX key is checked for its form and saved with the supplier by Gravar; emptied, it goes.
TEST_F(Fornecedores, PixKeyIsCheckedAndSavedWithTheSupplier) {
    // Refused: an address with nothing after '@' and a number the CpfCnpj table marks invalid;
    // accepted: a full address, a '+' phone form and the empty key.
    const struct {
        QString chave;
        bool aceita;
    } casos[] = {{QStringLiteral("financeiro@"), false},
                 {QStringLiteral("529.982.247-24"), false},
                 {QStringLiteral("financeiro@madeiras.com.br"), true},
                 {QStringLiteral("+5541999887766"), true},
                 {QString(), true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        ModalStub stub;
        bool fechou = false;
        stub.then([&](ModalRequest& r) {
            auto* f = static_cast<TFFornecedores*>(r.dialog);
            f->EdChavePix->setFocus();
            f->EdChavePix->selectAll();
            // The empty case deletes the selected text instead of typing, leaving the box empty.
            if (c.chave.isEmpty())
                QTest::keyClick(f->EdChavePix, Qt::Key_Delete);
            else
                digitar(f->EdChavePix, c.chave);
            QTest::keyClick(f->focusWidget(), Qt::Key_F6);
            fechou = !f->isVisible();
            if (!fechou) {
                // On a refused key focus returns to EdChavePix, and F7 leaves without saving.
                EXPECT_EQ(f->focusWidget(), f->EdChavePix);
                QTest::keyClick(f->focusWidget(), Qt::Key_F7);
            }
        });
        TFPesqForncedor lista;
        lista.show();
        QApplication::processEvents();
        ASSERT_TRUE(Dm()->QFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 4));
        QTest::keyClick(lista.focusWidget(), Qt::Key_F4);
        // The screen closes exactly for accepted keys, and a message mentioning 'chave PIX'
        // appears exactly for refused ones.
        EXPECT_EQ(fechou, c.aceita);
        EXPECT_EQ(stub.texts().join(QLatin1Char('|')).contains(QStringLiteral("chave PIX")), !c.aceita)
            << stub.texts().join(QLatin1Char('|')).toStdString();
        // The cases run in order on supplier 4, so each accepted key replaces the one before, and
        // the empty key expects no row.
        if (c.aceita) {
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORESPIX WHERE CODFORNECEDOR = 4 AND CHAVE = "
                                            "'%1'")
                                 .arg(c.chave)),
                      c.chave.isEmpty() ? 0 : 1);
        }
    }
    // The last case empties the key, after which no PIX row is left in the table at all.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORESPIX")), 0);
}

TEST_F(Fornecedores, F5SwitchesBetweenActiveAndInactive) {
    ModalStub stub;
    TFPesqForncedor lista;
    lista.show();
    QApplication::processEvents();
    db::Dataset* forn = Dm()->QFornecedores;
    ASSERT_TRUE(forn->locate(QStringLiteral("CODFORNECEDOR"), 2));
    // F5 in the list flips supplier 2 from A to I, and a second F5 back to A.
    QTest::keyClick(lista.focusWidget(), Qt::Key_F5);
    EXPECT_EQ(comStatus(2, "I"), 1);
    QTest::keyClick(lista.focusWidget(), Qt::Key_F5);
    EXPECT_EQ(comStatus(2, "A"), 1);
    // Another letter than A becomes A.
    db::executeSql(Dm()->Transaction, QStringLiteral("UPDATE FORNECEDORES SET STATUS = 'X' WHERE CODFORNECEDOR = 4"));
    Dm()->Transaction->commitRetaining();
    // Refreshing lets the dataset see the 'X' written behind it before F5 is pressed on supplier
    // 4.
    forn->refresh();
    ASSERT_TRUE(forn->locate(QStringLiteral("CODFORNECEDOR"), 4));
    QTest::keyClick(lista.focusWidget(), Qt::Key_F5);
    EXPECT_EQ(comStatus(4, "A"), 1);
    EXPECT_FALSE(stub.houveErro());
}

} // namespace
