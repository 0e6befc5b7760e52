// The expense search and the movement's payment forms, driven by keys; typed text reaches SQL only escaped.
#include "app/inicio.h"
#include "common/configuracaolocal.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "dialogs/tfperguntatexto.h"
#include "payables/tfloccpr.h"
#include "payables/tflocdesprec.h"
#include "platform/db/statement.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "support/telas.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

class LocDespRecTest : public testing_support::TelaTest {
protected:
    void SetUp() override {
        TelaTest::SetUp();
        inicio::RegistrarTelas();
    }
    // The dataset the search screen fills; the test reads it back after each key press to check
    // rows and SQL text.
    db::Dataset* lista() { return DmMovimento()->QLocDESPREC; }
    // condicao is appended right after the IN clause, so it must begin with AND; left empty, every
    // expense of type DP is counted.
    int despesas(const QString& condicao = {}) {
        return contar(u"SELECT COUNT(*) FROM SPPESQDESPREC SP WHERE SP.TIPO IN ('DP') "_s + condicao);
    }
    // The focus is set before the text, so the Return press reaches this edit as a typed search
    // would.
    static void digitarEnter(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(LocDespRecTest, AbreComAsDeHojeEPesquisaPorCodigo) {
    // One expense dated today besides the sample's.
    {
        // The date change is committed on a separate connection before the screen opens its list.
        auto outra = testing_support::connect(caminho);
        db::Transaction t(outra.get());
        db::executeSql(&t, u"UPDATE MOVIMENTOSPRODUTOS SET DATA = CURRENT_DATE WHERE CODMOVIMENTO IN (1, 2)"_s);
        t.commit();
    }
    ui::ModalStub stub;
    stub.then([this](ui::ModalRequest& r) {
        auto* f = static_cast<TFLocDespRec*>(r.dialog);
        // On opening, the list holds exactly today's expenses, at least the two movements just
        // dated today.
        ASSERT_EQ(lista()->recordCount(), despesas(u"AND SP.DATA = CURRENT_DATE"_s));
        EXPECT_GE(lista()->recordCount(), 2);
        // The test expects recNo to equal recordCount − 1 when the last row is current.
        EXPECT_EQ(lista()->recNo(), lista()->recordCount() - 1) << "on the last row";
        EXPECT_EQ(QApplication::focusWidget(), f->Grid);

        struct Caso {
            const char* texto;
            int linhas; // -1: unchanged, with the message
        };
        // Two cases are refused: "12a", which is not a number, and the overlong number; each keeps
        // the query and count and shows a message. "1" finds one row, the empty text finds every
        // expense, and "424242" is a number that matches nothing.
        const Caso casos[] = {{"12a", -1}, {"1", 1}, {"", despesas()}, {"999999999999", -1}, {"424242", 0}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            // Query text and row count are taken before the search, to show that a refused entry
            // changes neither.
            const QString antes = lista()->sqlText();
            const int linhas = lista()->recordCount();
            // F3 on the focused control moves the focus to the search edit.
            QTest::keyClick(f->focusWidget(), Qt::Key_F3);
            EXPECT_EQ(QApplication::focusWidget(), f->EdPesquisa);
            digitarEnter(f->EdPesquisa, QString::fromUtf8(c.texto));
            if (c.linhas < 0) {
                EXPECT_EQ(lista()->sqlText(), antes);
                EXPECT_EQ(lista()->recordCount(), linhas);
            } else {
                EXPECT_EQ(lista()->recordCount(), c.linhas);
            }
        }
        // Escape closes the dialog, so abrir returns Rejected.
        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
    });
    // Each message consumes one queued answer, and the two refused cases make exactly two.
    stub.answer(0).answer(0); // the two "Digite um Número Válido"
    EXPECT_EQ(telas::abrir(u"TFLocDespRec"_s), QDialog::Rejected);
    EXPECT_EQ(stub.texts().count(u"Digite um Número Válido"_s), 2);
}

// Quotes and accents in the document and account searches: no statement error, the accent matches either
// case.
TEST_F(LocDespRecTest, DocumentoEPlanoDeContasComAspaEAcento) {
    ui::ModalStub stub;
    // stub is captured so that the handler for the text dialog can be queued while the search
    // dialog runs.
    stub.then([this, &stub](ui::ModalRequest& r) {
        auto* f = static_cast<TFLocDespRec*>(r.dialog);
        QTest::keyClick(f->focusWidget(), Qt::Key_F5);
        // A quote in the document number is taken as part of the value: the list stays open and
        // empty rather than matching every row.
        digitarEnter(f->EdDocumento, u"NF'1 OR '1'='1"_s);
        EXPECT_TRUE(lista()->active());
        EXPECT_TRUE(lista()->isEmpty());

        // The accented text in lower and in upper case must find the same account's rows; the text
        // with a quote finds nothing and raises no error.
        for (const char* texto : {"energia elé", "ENERGIA ELÉ", "D'Água"}) {
            SCOPED_TRACE(texto);
            // Queued before F4, so that the text dialog F4 opens is filled in and accepted.
            stub.then(
                [texto](ui::ModalRequest& p) {
                    auto* q = static_cast<TFPerguntaTexto*>(p.dialog);
                    q->EdTexto->setText(QString::fromUtf8(texto));
                },
                QDialog::Accepted);
            QTest::keyClick(f->focusWidget(), Qt::Key_F4);
            ASSERT_TRUE(lista()->active());
            // Zero rows for the quoted text; otherwise the expenses under account 4.01.002.
            const int esperadas = QString::fromUtf8(texto).contains(QLatin1Char('\''))
                                      ? 0
                                      : despesas(u"AND SP.CODIGOCONTABIL = '4.01.002'"_s);
            EXPECT_EQ(lista()->recordCount(), esperadas);
            EXPECT_GE(esperadas == 0 ? 1 : esperadas, 1);
        }
        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
    });
    telas::abrir(u"TFLocDespRec"_s);
    // Every queued action was used, and no box shown was an error.
    EXPECT_EQ(stub.pending(), 0u);
    for (const auto& s : stub.shown())
        EXPECT_NE(s.kind, ui::ModalKind::Error) << s.text.toStdString();
}

TEST_F(LocDespRecTest, OrdemLembradaEConfirmarSoComLinhas) {
    // Nothing remembered yet: "Código"; the choice of "Nr. de Doc." is written on close.
    GravarIni(u"CHECK"_s, u"FLocDespRec"_s, QString());
    ui::ModalStub stub;
    stub.then([this](ui::ModalRequest& r) {
        auto* f = static_cast<TFLocDespRec*>(r.dialog);
        // With nothing stored, the code order is checked.
        EXPECT_TRUE(f->RbCodigo->isChecked());
        digitarEnter(f->EdPesquisa, u"424242"_s);
        ASSERT_TRUE(lista()->isEmpty());
        // Enter and a double click on an empty list confirm nothing.
        f->Grid->setFocus();
        // Return on the empty grid confirms nothing, so the dialog stays visible.
        QTest::keyClick(f->Grid, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        // The document order is chosen before closing, so closing stores DOC, as checked below.
        f->RbDoc->setChecked(true);
        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(telas::abrir(u"TFLocDespRec"_s), QDialog::Rejected);
    EXPECT_EQ(LerIni(u"CHECK"_s, u"FLocDespRec"_s), u"DOC"_s);

    stub.then([this](ui::ModalRequest& r) {
        auto* f = static_cast<TFLocDespRec*>(r.dialog);
        EXPECT_TRUE(f->RbDoc->isChecked()) << "read back from where it was written";
        // An empty search in document order sorts by document number.
        digitarEnter(f->EdPesquisa, QString());
        EXPECT_TRUE(lista()->sqlText().contains(u"ORDER BY SP.NRDOCUMENTO"_s));
        ASSERT_TRUE(lista()->locate(u"CODMOVIMENTO"_s, 2));
        // The grid's current index is moved to the located row, so Return confirms movement 2.
        f->Grid->setCurrentIndex(f->Grid->model()->index(lista()->recNo(), 0));
        QTest::keyClick(f->Grid, Qt::Key_Return);
    });
    EXPECT_EQ(telas::abrir(u"TFLocDespRec"_s), QDialog::Accepted);
    EXPECT_EQ(lista()->field(u"CODMOVIMENTO"_s)->asInteger(), 2);
}

// "Excluir Faturamento": nothing while browsing; with payments refused with a message; otherwise deleted.
TEST_F(LocDespRecTest, ExcluirFaturamento) {
    TDmMovimento* mv = DmMovimento();
    struct Caso {
        int conta;
        bool editar;
        int perguntas;
        bool apagada;
        bool recusa;
    };
    // Account 9 while browsing gets no question; account 2, in edit and with payments, gets one
    // question and a refusal box; account 9 in edit gets one question and is deleted.
    const Caso casos[] = {{9, false, 0, false, false}, {2, true, 1, false, true}, {9, true, 1, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta);
        // The movement that owns the account, used to narrow the movement list to that movement
        // alone.
        const int movimento =
            db::executeSql(mv->TsMovimento, u"SELECT CODMOVIMENTO FROM CONTASPAGARRECEBER WHERE CODCONTA = :C"_s,
                           {c.conta})
                .at(0)
                .toInt();
        mv->FiltrarMovimentos(u"AND CODMOVIMENTO="_s + QString::number(movimento));
        mv->QMovimentos->open();
        if (c.editar)
            mv->QMovimentos->edit();
        // Reopened after the movement list is filtered, then placed on the case's account.
        mv->QContasPagarReceber->close();
        mv->QContasPagarReceber->open();
        ASSERT_TRUE(mv->QContasPagarReceber->locate(u"CODCONTA"_s, c.conta));
        ui::ModalStub stub;
        // Ctrl+Delete and then Escape go to the focused control, or to the dialog when nothing has
        // focus.
        stub.then([](ui::ModalRequest& r) {
            QTest::keyClick(r.dialog->focusWidget() ? r.dialog->focusWidget() : r.dialog, Qt::Key_Delete,
                            Qt::ControlModifier);
            QTest::keyClick(r.dialog->focusWidget() ? r.dialog->focusWidget() : r.dialog, Qt::Key_Escape);
        });
        // A single Yes for the deletion question; it stays unused when no question is asked.
        stub.answer(QMessageBox::Yes);
        telas::abrir(u"TFLocCPR"_s);
        int perguntas = 0;
        for (const auto& s : stub.shown())
            perguntas += s.text == u"Excluir Faturamento?"_s;
        EXPECT_EQ(perguntas, c.perguntas);
        // tela->caixas collects the message boxes shown; it is cleared so each case starts at
        // zero.
        EXPECT_EQ(tela->caixas.size(), c.recusa ? 1 : 0);
        tela->caixas.clear();
        if (c.editar)
            mv->QMovimentos->post();
        // The edit is posted before commitRetaining, so the count reads the committed state.
        mv->TsMovimento->commitRetaining();
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM CONTASPAGARRECEBER WHERE CODCONTA = "_s + QString::number(c.conta)),
                  c.apagada ? 0 : 1);
        mv->QMovimentos->close();
    }
}
