// Bills read rather than typed, in the expense entry: a supplier's NF-e, a boleto or PIX code per installment,
// and the question before the same bill is saved twice.
#include "data/tdmmovimento.h"
#include "payables/abrirdespesas.h"
#include "payables/importarnfe.h"
#include "payables/tfcodigoconta.h"
#include "payables/tfdespesasreceitas.h"
#include "payables/tfmostradadosmov.h"
#include "payables/tfparcelasmov.h"
#include "platform/db/dataset.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "registers/telas_cadastros.h"
#include "support/modulos.h"
#include "support/nfe_exemplo.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using ui::ModalRequest;
using ui::ModalStub;

// The digits of a boleto line as printed. The tests type it whole or with one digit changed, and
// compare the clipboard and the saved PARCELASCODIGOS row against it.
const QString linhaBB = u"00195260118159083016261318609130816660000123456"_s;

// Each test starts logged in, with the register screens registered, the expense module opened and
// an expense screen shown. TearDown destroys the screen before closing the module, the reverse
// order of SetUp.
class ContasDigitadasTela : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        ASSERT_TRUE(logar(u"ADMIN"_s));
        registrarTelasCadastros();
        AbrirDespesas();
        tela_ = std::make_unique<TFDespesasReceitas>();
        tela_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        tela_.reset();
        FecharDespesas();
        ModulosTest::TearDown();
    }
    // Sends the key to whichever widget holds the focus inside the screen, or to the screen itself
    // when none does, so shortcuts land where a user's key press would.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = tela_->focusWidget();
        QTest::keyClick(foco ? foco : tela_.get(), k, m);
    }
    // Writes the model's XML to a new file in the temporary folder. The counter gives every call
    // its own name (nota1.xml, nota2.xml, ...), so one test can write several notes. A failed open
    // is recorded as a test failure, but the name is still returned.
    QString arquivo(const testing_support::Modelo& m) {
        const QString nome = pasta_.filePath(u"nota%1.xml"_s.arg(++arquivos_));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testing_support::xml(m));
        return nome;
    }
    // A note of a supplier not yet registered, addressed to the sample company.
    static testing_support::Modelo novaNota() {
        testing_support::Modelo m;
        m.emitente = u"<CNPJ>45812345000188</CNPJ>"_s;
        m.destinatario = u"12345678000195"_s;
        m.total = 1200.00;
        return m;
    }
    // True while the movement dataset is in edit or insert state, that is, an entry is under way
    // and neither saved nor cancelled.
    bool editando() { return DmMovimento()->QMovimentos->editing(); }

    std::unique_ptr<TFDespesasReceitas> tela_;
    QTemporaryDir pasta_;
    int arquivos_ = 0;
};

// Importing asks exactly one question, to register the unknown issuer, whose CNPJ appears
// formatted in it. It then fills the screen and three installments, but writes nothing until F6.
// The same file imported again is refused, naming the movement it already became.
TEST_F(ContasDigitadasTela, AnImportedNoteWaitsForGravarAndEntersOnce) {
    const QString nota = arquivo(novaNota());
    ModalStub stub;
    stub.answer(QDialog::Accepted); // register the issuer
    ASSERT_TRUE(ImportarNFe(tela_.get(), nota)) << stub.texts().join(u"|"_s).toStdString();
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_TRUE(stub.shown()[0].text.contains(u"45.812.345/0001-88"_s)) << stub.shown()[0].text.toStdString();
    EXPECT_TRUE(editando());
    EXPECT_EQ(tela_->EdFornecedor->text(), u"Boa Vista"_s);
    EXPECT_EQ(DmMovimento()->QParcelasContas->recordCount(), 3);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES WHERE CGCCPF = '45.812.345/0001-88'"_s), 0)
        << "nothing written before Gravar";

    // F6 saves. With 3 × 400 = 1200 matching the note's total and no repeated document, no further
    // dialog appears, so the shown count stays at 1.
    tecla(Qt::Key_F6);
    EXPECT_FALSE(editando()) << stub.texts().join(u"|"_s).toStdString();
    EXPECT_EQ(stub.shown().size(), 1u) << "no question: the installments add up and nothing repeats";
    // A subquery that finds the saved movement through the note's key; each count below reuses it
    // instead of reading the code from the screen.
    const QString mov = u"(SELECT CODMOVIMENTO FROM MOVIMENTOSNFE WHERE CHAVE = '%1')"_s.arg(novaNota().chave);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1 AND VALORTOTAL = 1200 AND "
                     "DATA = '2026-11-05'"_s.arg(mov)),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DOCUMENTOMOV WHERE CODMOVIMENTO = %1 AND NRDOCUMENTO = '1234'"_s.arg(mov)),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCONTASPAGAR WHERE CODMOVIMENTO = %1 AND VALORPARCELA = 400 AND "
                     "PAGO = 'N'"_s.arg(mov)),
              3);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM SPCONTASPAGAR WHERE CODMOVIMENTO = %1 AND VENCIMENTO = '2027-03-10' AND "
                     "DOCUMENTO = '1234/003'"_s.arg(mov)),
              1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES F JOIN FORNMOVIMENTO M ON M.CODFORNECEDOR = F.CODFORNECEDOR "
                     "WHERE F.CGCCPF = '45.812.345/0001-88' AND M.CODMOVIMENTO = %1"_s.arg(mov)),
              1);

    // A second import of the same file returns false and shows a second message, and no entry is
    // started.
    EXPECT_FALSE(ImportarNFe(tela_.get(), nota));
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_TRUE(stub.shown()[1].text.contains(u"já foi importada: o movimento"_s))
        << stub.shown()[1].text.toStdString();
    EXPECT_FALSE(editando());
}

// A note addressed to another CNPJ is imported only when the user says so; "Cancelar" takes back all of it.
TEST_F(ContasDigitadasTela, AForeignNoteAsksAndCancelLeavesNothing) {
    testing_support::Modelo m = novaNota();
    m.destinatario = u"99888777000166"_s;
    const QString nota = arquivo(m);
    ModalStub stub;
    // Refusing the question about the foreign addressee ends the import before any entry begins.
    stub.answer(QDialog::Rejected);
    EXPECT_FALSE(ImportarNFe(tela_.get(), nota));
    EXPECT_TRUE(stub.texts().join(u"|"_s).contains(u"não é destinada ao CNPJ da empresa"_s));
    EXPECT_FALSE(editando());

    // Two acceptances: one for the foreign-addressee question and one to register the issuer.
    stub.answer(QDialog::Accepted).answer(QDialog::Accepted);
    ASSERT_TRUE(ImportarNFe(tela_.get(), nota));
    stub.answer(QDialog::Accepted); // "Cancelar Operação?"
    // Accepting "Cancelar" rolls back the issuer registration along with the movement, so neither
    // table has a row. A pending count of 0 shows every queued answer was used.
    tecla(Qt::Key_F7);
    EXPECT_FALSE(editando());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTOSNFE"_s), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM FORNECEDORES WHERE CGCCPF = '45.812.345/0001-88'"_s), 0);
    EXPECT_EQ(stub.pending(), 0u);
}

// The file is cut at half its length, so the XML is incomplete. The import shows why in a message
// and leaves the screen out of edit mode.
TEST_F(ContasDigitadasTela, ABadFileSaysWhyAndBeginsNothing) {
    const QByteArray inteira = testing_support::xml(novaNota());
    const QString nome = pasta_.filePath(u"cortada.xml"_s);
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inteira.left(inteira.size() / 2));
    f.close();
    ModalStub stub;
    EXPECT_FALSE(ImportarNFe(tela_.get(), nome));
    EXPECT_TRUE(stub.texts().join(u"|"_s).contains(u"não foi importada"_s)) << stub.texts().join(u"|"_s).toStdString();
    EXPECT_FALSE(editando());
}

// The same document of the same supplier (Copel's 2208731 of the sample) is asked about before saving.
TEST_F(ContasDigitadasTela, ARepeatedBillIsAskedAboutBeforeSaving) {
    // Only the addressee and the number are set, so the model's other fields stay at their
    // defaults. The number matches a document already saved in the sample under movement 2.
    testing_support::Modelo m;
    m.destinatario = u"12345678000195"_s;
    m.numero = u"2208731"_s;
    ModalStub stub;
    ASSERT_TRUE(ImportarNFe(tela_.get(), arquivo(m)));
    // Rejecting the repeat question at the first F6 keeps the entry open. Accepting at the second
    // F6 saves it, which leaves two DOCUMENTOMOV rows with that number.
    stub.answer(QDialog::Rejected);
    tecla(Qt::Key_F6);
    EXPECT_TRUE(editando());
    EXPECT_TRUE(stub.texts().join(u"|"_s).contains(u"já tem o documento 2208731 lançado: movimento 2"_s))
        << stub.texts().join(u"|"_s).toStdString();
    stub.answer(QDialog::Accepted);
    tecla(Qt::Key_F6);
    EXPECT_FALSE(editando());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DOCUMENTOMOV WHERE NRDOCUMENTO = '2208731'"_s), 2);
}

// A boleto scanned in the installments window fills the installment; a wrong digit fills nothing; the same
// boleto on another installment is refused naming the first.
TEST_F(ContasDigitadasTela, ABoletoFillsItsInstallmentOnce) {
    ModalStub stub;
    stub.answer(QDialog::Accepted); // register the issuer
    ASSERT_TRUE(ImportarNFe(tela_.get(), arquivo(novaNota())));
    db::Dataset* parcelas = DmMovimento()->QParcelasContas;
    QString naTela, erro, copiado;
    // Handlers run in the order the dialogs open. This first one drives the installments window
    // opened by F8. Ctrl+B on the first installment opens the code dialog answered by the second
    // handler, F9 copies the line, and Ctrl+B on the second installment opens the dialog answered
    // by the third handler.
    stub.then([&](ModalRequest& r) {
        auto* p = static_cast<TFParcelasMov*>(r.dialog);
        p->Grid->setFocus();
        parcelas->first();
        QTest::keyClick(p->Grid, Qt::Key_B, Qt::ControlModifier);
        naTela = p->LbCodigo->text();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(p->Grid, Qt::Key_F9);
        copiado = QGuiApplication::clipboard()->text();
        parcelas->next();
        // The second installment has no code yet, so the label shows the Ctrl+B hint rather than
        // the first installment's line.
        EXPECT_TRUE(p->LbCodigo->text().startsWith(u"Ctrl+B"_s)) << "the label follows the current installment";
        QTest::keyClick(p->Grid, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    // The first: a wrong digit in field 2, then the line as printed, read and taken with Enter.
    stub.then([&](ModalRequest& r) {
        auto* d = static_cast<TFCodigoConta*>(r.dialog);
        QString errada = linhaBB;
        // Swaps the digit at index 20 between 0 and 1, so it always differs from the printed line.
        // The check is expected to report field 2.
        errada[20] = errada[20] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QTest::keyClicks(d->EdCodigo, errada);
        QTest::keyClick(d->EdCodigo, Qt::Key_Return);
        erro = d->LbResultado->text();
        // A second Enter after a rejected line must not close the dialog.
        QTest::keyClick(d->EdCodigo, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "a wrong line is not taken";
        d->EdCodigo->clear();
        QTest::keyClicks(d->EdCodigo, linhaBB);
        QTest::keyClick(d->EdCodigo, Qt::Key_Return);
        EXPECT_TRUE(d->LbResultado->text().contains(u"Banco do Brasil"_s));
        // With a valid line, the first Enter reads it and shows the result, and the second Enter
        // takes it.
        QTest::keyClick(d->EdCodigo, Qt::Key_Return);
    });
    stub.then([&](ModalRequest& r) {
        auto* d = static_cast<TFCodigoConta*>(r.dialog);
        QTest::keyClicks(d->EdCodigo, linhaBB);
        // F6 in the dialog offers the same line for the second installment. It is refused with a
        // message naming installment 1.
        QTest::keyClick(d->EdCodigo, Qt::Key_F6);
    });
    tecla(Qt::Key_F8);
    EXPECT_TRUE(erro.contains(u"campo 2"_s)) << erro.toStdString();
    EXPECT_TRUE(naTela.contains(u"00195.26011 81590.830162"_s)) << naTela.toStdString();
    EXPECT_EQ(copiado, linhaBB) << "F9 copies the digits for the bank's site";
    EXPECT_TRUE(stub.texts().join(u"|"_s).contains(u"Este boleto já foi lançado: a parcela 1"_s))
        << stub.texts().join(u"|"_s).toStdString();
    parcelas->first();
    // The value and due date come from the boleto line and replace the 400 the plan gave the first
    // installment.
    EXPECT_DOUBLE_EQ(parcelas->field(u"VALORPARCELA"_s)->asFloat(), 1234.56);
    EXPECT_EQ(parcelas->field(u"VENCIMENTO"_s)->asDate(), QDate(2026, 12, 20));
    parcelas->next();
    EXPECT_DOUBLE_EQ(parcelas->field(u"VALORPARCELA"_s)->asFloat(), 400) << "the refused one is as it was";

    // 1.234,56 + 400 + 400 is not the note's 1.200,00: saving asks first.
    stub.answer(QDialog::Accepted);
    // 1234.56 + 400 + 400 = 2034.56 against 1200, so F6 asks first. The queued acceptance lets the
    // save go through.
    tecla(Qt::Key_F6);
    EXPECT_FALSE(editando());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASCODIGOS C JOIN PARCELASCONTAS P ON P.CODPARCELA = C.CODPARCELA "
                     "WHERE C.LINHADIGITAVEL = '%1' AND P.VALORPARCELA = 1234.56"_s.arg(linhaBB)),
              1);

    // The movement's details show the line by its installment, and F9 copies it there too.
    TFMostraDadosMov detalhes(DmMovimento()->QMovimentos->field(u"CODMOVIMENTO"_s)->asInteger());
    detalhes.show();
    QApplication::processEvents();
    // The details screen's label follows its current installment: the line on the first, empty on
    // the second.
    detalhes.QParcelas->first();
    EXPECT_TRUE(detalhes.LbCodigo->text().contains(u"00195.26011"_s)) << detalhes.LbCodigo->text().toStdString();
    detalhes.QParcelas->next();
    EXPECT_TRUE(detalhes.LbCodigo->text().isEmpty());
    detalhes.QParcelas->first();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&detalhes, Qt::Key_F9);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), linhaBB);
}

} // namespace
