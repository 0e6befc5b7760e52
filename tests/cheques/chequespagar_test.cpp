/*
 * Tests the cheques-to-pay search screen TFPesqChPagar, the standalone cheque entry TFChPagarID,
 * and the origin windows TFOrigemCheque, against the DmMovimento and DmConsultas data modules on
 * the database prepared by TelaTest. The fixture registers the cheque screens and routes dialogs
 * through the registry, so a test can replace tela->dialogo. Prompts and messages are scripted
 * with a ModalStub in show order. Results are read from the QPesquisaChPagar dataset or counted
 * with SQL, including whether the movement transaction was left uncommitted.
 */
#include "cheques/telas_cheques.h"
#include "cheques/tfchpagarid.h"
#include "cheques/tforigemcheque.h"
#include "cheques/tfpesqchpagar.h"
#include "common/configuracaolocal.h"
#include "data/tdmconsultas.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "dialogs/tfperguntatexto.h"
#include "platform/db/statement.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/telas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::digitar;
using testing_support::tecla;
using ui::ModalRequest;
using ui::ModalStub;

// Answers a text prompt with the given text.
ModalStub::Action texto(const QString& t) {
    // Selecting first makes the answer replace the text the prompt offers; Return confirms the
    // prompt.
    return [t](ModalRequest& r) {
        auto* p = static_cast<TFPerguntaTexto*>(r.dialog);
        p->EdTexto->selectAll();
        testing_support::escrever(p->EdTexto, t);
        tecla(r, Qt::Key_Return);
    };
}

class ChequesPagar : public testing_support::TelaTest {
protected:
    // The base setup runs first so the cheque screens register into a prepared environment.
    void SetUp() override {
        TelaTest::SetUp();
        registrarTelasCheques();
        dialogosPeloRegistro();
    }
    void TearDown() override {
        // Origin windows are top-level and outlive the search, so they are closed before the base
        // teardown.
        fecharJanelasOrigem();
        TelaTest::TearDown();
    }
    db::Dataset* lista() { return DmMovimento()->QPesquisaChPagar; }
    // Collects CODCHEQUE of every row, in the dataset's current order.
    QList<int> codigos() {
        QList<int> c;
        const int i = lista()->field(QStringLiteral("CODCHEQUE"))->index();
        for (int r = 0; r < lista()->recordCount(); ++r)
            c << lista()->rowValue(r, i).toInt();
        return c;
    }
    // An empty filter lists all cheques to pay. The total is computed before showing, and
    // processEvents lets the window settle before keys are sent.
    std::unique_ptr<TFPesqChPagar> abrir() {
        DmMovimento()->FiltrarChequesPagar(QString());
        lista()->open();
        auto f = std::make_unique<TFPesqChPagar>();
        f->AtualizarTotal();
        f->show();
        QApplication::processEvents();
        return f;
    }
};

TEST_F(ChequesPagar, SearchesByNameAndNumberAreSafeAndMatchAsTyped) {
    // Cheques to pay whose numbers are not numbers must not break the number searches for everyone.
    for (const char* nr : {"", "A-17"})
        db::executeSql(DmMovimento()->TsMovimento,
                       QStringLiteral("INSERT INTO CHEQUES (CODCHEQUE, TIPO, BANCO, NRCHEQUE, VALOR) "
                                      "VALUES (GEN_ID(GEN_CHEQUES, 1), 'P', '999', ?, 1)"),
                       {QString::fromUtf8(nr)});
    // Commits while keeping the transaction open, so the new rows are visible to the searches.
    DmMovimento()->TsMovimento->commitRetaining();
    auto f = abrir();
    ModalStub stub;
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        const char* digitado;
        QList<int> esperado;
    };
    // F3 searches by name, Ctrl+N by one number, Ctrl+M by several comma-separated numbers, and
    // Ctrl+B by bank.
    const Caso casos[] = {
        // Upper-cased on both sides: the accented name is found in lower case.
        {Qt::Key_F3, Qt::NoModifier, "oficina mecâ", {3}},
        // A quote is a letter like any other, never a piece of the statement.
        {Qt::Key_F3, Qt::NoModifier, "o'reilly", {}},
        {Qt::Key_N, Qt::ControlModifier, "105", {3}},
        {Qt::Key_M, Qt::ControlModifier, "104, 105", {2, 3}},
        {Qt::Key_B, Qt::ControlModifier, "001", {2, 3, 4, 5}},
    };
    for (const Caso& c : casos) {
        stub.then(texto(QString::fromUtf8(c.digitado)));
        QTest::keyClick(f->Grid, c.tecla, c.mods);
        QList<int> achados = codigos();
        // Sorted because only which cheques were found matters, not their order.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.esperado) << c.digitado;
    }
    // Letters where a number is expected: told, the list stays as it was.
    const QList<int> antes = codigos();
    // The number search gets letters: the warning is answered Ok, and the list must be left as it
    // was.
    stub.then(texto(QStringLiteral("10 OR 1=1"))).answer(QMessageBox::Ok);
    QTest::keyClick(f->Grid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(codigos(), antes);
    // Both the prompt's action and the warning's answer were consumed, so the warning was really
    // shown.
    EXPECT_EQ(stub.pending(), 0u);
    // Each prompt offers the last text typed.
    EXPECT_EQ(stub.shown().back().kind, ui::ModalKind::Warning);
}

// With every row selected, F7 refuses with a message and CHDEVOLVIDOS keeps its 2 rows. With
// cheque 5 alone, the return dialog is replaced by one that fills ALINEA and posts. A result of 1
// counts as confirmed, so the row is saved and the transaction committed.
TEST_F(ChequesPagar, ReturnOfTwoIsRefusedAndAConfirmedReturnIsCommitted) {
    auto f = abrir();
    ModalStub stub;
    f->Grid->selectAll();
    stub.answer(QMessageBox::Ok);
    QTest::keyClick(f->Grid, Qt::Key_F7);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Apenas um cheque pode ser devolvido por vez")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEVOLVIDOS")), 2);

    f->Grid->clearSelection();
    ASSERT_TRUE(lista()->locate(QStringLiteral("CODCHEQUE"), 5));
    // Stands in for the return screen: it edits QDevolveCheque directly and reports confirmation
    // with 1.
    tela->dialogo = [](const QString&, QObject*) {
        db::Dataset* d = DmMovimento()->QDevolveCheque;
        d->field(QStringLiteral("ALINEA"))->setValue(QStringLiteral("12"));
        d->post();
        return 1;
    };
    QTest::keyClick(f->Grid, Qt::Key_F7);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHDEVOLVIDOS WHERE CODCHEQUE = 5 AND ALINEA = '12'")), 1);
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
}

// Bank and account come from the VALORPADRAO section. Leaving the account suggests one above the
// highest number for that bank and account, 106 here. F2 saves and opens another entry, which is
// closed with nothing written.
TEST_F(ChequesPagar, StandaloneChequeSuggestsTheNumberSavesWithItsPayeeOrLeavesNothing) {
    GravarIni(QStringLiteral("VALORPADRAO"), QStringLiteral("BANCO"), QStringLiteral("001"));
    GravarIni(QStringLiteral("VALORPADRAO"), QStringLiteral("CONTA"), QStringLiteral("45678"));
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES"));
    ModalStub stub;
    // F2 saves and asks for another; the second one is cancelled with nothing written.
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFChPagarID*>(r.dialog);
            EXPECT_EQ(f->EdBanco->text(), QStringLiteral("001"));
            f->EdConta->setFocus();
            f->EdNrCheque->setFocus(); // leaving the account suggests the number
            EXPECT_EQ(f->EdNrCheque->text(), QStringLiteral("106"))
                << "one above the highest of bank 001, account 45678";
            f->EdValor->setFocus();
            f->EdValor->selectAll();
            digitar(r, QStringLiteral("321,50"));
            f->EdNome->setFocus();
            testing_support::escrever(f->EdNome->lineEdit(), QStringLiteral("Gráfica São José"));
            tecla(r, Qt::Key_F2);
        })
        .then([](ModalRequest& r) {
            auto* f = static_cast<TFChPagarID*>(r.dialog);
            // Escape does not close this screen; only Cancelar, the close button, does.
            tecla(r, Qt::Key_Escape); // does nothing
            EXPECT_TRUE(f->isVisible());
            f->EdNome->setFocus();
            testing_support::escrever(f->EdNome->lineEdit(), QStringLiteral("Ninguém"));
            f->close(); // the close button is "Cancelar"
        });
    CadastrarChequeAvulso(nullptr);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES")), antes + 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES C JOIN CHINDEPENDENTES I ON I.CODCHEQUE = C.CODCHEQUE "
                              "WHERE C.NRCHEQUE = '106' AND C.TIPO = 'P' AND C.VALOR = 321.5 AND C.DATAEMISSAO = "
                              "CURRENT_DATE AND I.CLIENTEFORNECEDOR = 'Gráfica São José'")),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHINDEPENDENTES WHERE CLIENTEFORNECEDOR = 'Ninguém'")), 0);
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
    // For a bank and account with no cheques, the suggestion is "1".
    EXPECT_EQ(DmMovimento()->SugerirNrCheque(QStringLiteral("237"), QStringLiteral("1")), QStringLiteral("1"));
}

// Printing saves the cheque; what is corrected on screen afterwards is what "Gravar" stores.
TEST_F(ChequesPagar, ValuesCorrectedAfterPrintingAreSaved) {
    // Ctrl+P saves the cheque and opens the print screen, which the second action rejects. F6 then
    // stores the corrected value and payee in that same row, so exactly one cheque 77 exists.
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFChPagarID*>(r.dialog);
            f->EdBanco->setText(QStringLiteral("341"));
            f->EdNrCheque->setText(QStringLiteral("77"));
            f->EdValor->setFocus();
            f->EdValor->selectAll();
            digitar(r, QStringLiteral("100,00"));
            testing_support::escrever(f->EdNome->lineEdit(), QStringLiteral("Primeiro"));
            tecla(r, Qt::Key_P, Qt::ControlModifier);
            f->EdValor->setFocus();
            f->EdValor->selectAll();
            digitar(r, QStringLiteral("150,00"));
            f->EdNome->lineEdit()->clear();
            testing_support::escrever(f->EdNome->lineEdit(), QStringLiteral("Segundo"));
            tecla(r, Qt::Key_F6);
        })
        .then([](ModalRequest& r) { r.dialog->reject(); }); // the print screen
    CadastrarChequeAvulso(nullptr);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES C JOIN CHINDEPENDENTES I ON I.CODCHEQUE = C.CODCHEQUE "
                              "WHERE C.NRCHEQUE = '77' AND C.VALOR = 150 AND I.CLIENTEFORNECEDOR = 'Segundo'")),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE NRCHEQUE = '77'")), 1);
}

// A date that does not exist is refused with a message, answered Ok, and the screen stays open.
// The corrected date then saves one cheque for bank 341.
TEST_F(ChequesPagar, ARefusedChequeKeepsTheScreenOpen) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
            auto* f = static_cast<TFChPagarID*>(r.dialog);
            f->EdBanco->setText(QStringLiteral("341"));
            f->EdVenc->setText(QStringLiteral("31/02/2030")); // no such day: told, nothing saved
            tecla(r, Qt::Key_F6);
            EXPECT_TRUE(f->isVisible());
            f->EdVenc->setText(QStringLiteral("28/02/2030"));
            tecla(r, Qt::Key_F6);
        })
        .answer(QMessageBox::Ok);
    CadastrarChequeAvulso(nullptr);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES WHERE BANCO = '341' AND TIPO = 'P'")), 1);
}

// Only cheque 4 opens an origin window; cheque 2 has no origin. The window is titled by its kind
// and lists at least one row. Destroying the search must hide it.
TEST_F(ChequesPagar, OriginsOpenTheWindowOfTheirKind) {
    auto f = abrir();
    // Cheque 2 was written on its own: no origin. Cheque 4 paid an installment of a supplier's expense.
    DmConsultas()->MostrarOrigens(2);
    DmConsultas()->MostrarOrigens(4);
    QApplication::processEvents();
    QList<TFOrigemCheque*> abertas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<TFOrigemCheque*>(w); o && o->isVisible())
            abertas << o;
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_EQ(abertas[0]->windowTitle(), QStringLiteral("Cadastrado para Pagamento de Parcela(s)"));
    ASSERT_NE(abertas[0]->Grid, nullptr);
    EXPECT_GE(abertas[0]->Grid->model()->rowCount(), 1);
    // Closing the search closes the windows it left open.
    f.reset();
    QApplication::processEvents();
    int visiveis = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFOrigemCheque*>(w) && w->isVisible())
            ++visiveis;
    EXPECT_EQ(visiveis, 0);
}

// Saves screenshots of the three screens only when CP_RENDER_DIR names a folder.
TEST_F(ChequesPagar, RenderChequesPagar) {
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CP_RENDER_DIR not set";
    auto f = abrir();
    f->grab().save(QDir(pasta).filePath(QStringLiteral("TFPesqChPagar.png")));
    DmMovimento()->QCheques->open();
    // A new row of type "P" makes TFChPagarID open on a new cheque to pay.
    DmMovimento()->QCheques->append();
    DmMovimento()->QCheques->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
    TFChPagarID c;
    c.show();
    QApplication::processEvents();
    c.grab().save(QDir(pasta).filePath(QStringLiteral("TFChPagarID.png")));
    c.reject();
    DmConsultas()->MostrarOrigens(4);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFOrigemCheque*>(w) && w->isVisible())
            w->grab().save(QDir(pasta).filePath(QStringLiteral("TFOrigemCHParcelaForn.png")));
}

} // namespace
