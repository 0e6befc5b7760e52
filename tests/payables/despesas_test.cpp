/*
 * Drives the expense entry screen by keys against the sample database and checks what each action
 * writes. The fixture logs in, registers the register screens, opens the expense module and shows
 * a screen. lancar fills a new entry up to the payment plan, answering the supplier picker through
 * a queued handler. Tests then open the installments with F8, save with F6, cancel with F7 or
 * delete with Ctrl+Del. Dialogs take queued answers in the order they appear, so answers are
 * queued before the key that raises them.
 */
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "payables/abrirdespesas.h"
#include "payables/tfdespesasreceitas.h"
#include "payables/tfparcelasmov.h"
#include "platform/db/statement.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "registers/telas_cadastros.h"
#include "registers/tflocforn.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Accented letters typed as key presses straight on the widget.
constexpr auto digitar = testing_support::escrever;

using ui::ModalRequest;
using ui::ModalStub;

// Each test starts logged in, with the register screens registered, the expense module opened and
// a screen shown. TearDown destroys the screen before closing the module.
class Despesas : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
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
    // Sends the key to the focused widget inside the screen, or to the screen when nothing has the
    // focus.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = tela_->focusWidget();
        QTest::keyClick(foco ? foco : tela_.get(), k, m);
    }
    // Novo, value, description, the supplier through the picker, document number, plan; the installments
    // screen is answered by the given action.
    void lancar(ModalStub& stub, const QString& fornecedor, const QString& plano) {
        TFDespesasReceitas* f = tela_.get();
        tecla(Qt::Key_F2);
        // F2 must put the movement in insert state. A failed ASSERT here ends only lancar, so the
        // caller goes on.
        ASSERT_TRUE(DmMovimento()->QMovimentos->editing());
        f->EdValor->setFocus();
        f->EdValor->selectAll(); // as the box does once it has the focus
        digitar(f->EdValor, QStringLiteral("300"));
        // Enter after the value commits it, before the description is typed.
        QTest::keyClick(f->EdValor, Qt::Key_Return);
        digitar(f->EdDescricao, QStringLiteral("Aluguel de março"));
        // Answers the supplier picker opened by F3: it types the name, Enter searches, and Enter
        // on the grid takes the found row.
        stub.then([fornecedor](ModalRequest& r) {
            auto* p = static_cast<TFLocForn*>(r.dialog);
            digitar(p->EdNome, fornecedor);
            QTest::keyClick(p->EdNome, Qt::Key_Return);
            QTest::keyClick(p->Grid, Qt::Key_Return);
        });
        tecla(Qt::Key_F3);
        EXPECT_EQ(f->EdFornecedor->text(), fornecedor);
        f->EdNrDocumento->setFocus();
        digitar(f->EdNrDocumento, QStringLiteral("NF 1234"));
        f->CbFormaPgto->setFocus();
        // The plan is chosen by its visible text. Emitting activated, the signal a user's pick
        // sends, is what makes the screen apply it.
        const int i = f->CbFormaPgto->findText(plano);
        ASSERT_GE(i, 0);
        f->CbFormaPgto->setCurrentIndex(i);
        emit f->CbFormaPgto->activated(i);
    }
    // The code of the movement currently on the screen.
    int codMovimento() { return DmMovimento()->QMovimentos->field(QStringLiteral("CODMOVIMENTO"))->asInteger(); }
    std::unique_ptr<TFDespesasReceitas> tela_;
};

// 300 on the 30/60/90 plan gives three installments of 100, due 30, 60 and 90 days from today, all
// open as payables after F6.
TEST_F(Despesas, TypicalEntryGeneratesThreeInstallmentsThatBecomeOpenPayables) {
    ModalStub stub;
    lancar(stub, QStringLiteral("Imobiliária Central"), QStringLiteral("30/60/90 dias"));
    int linhas = -1;
    // Counts the installments window's grid rows, then closes it with Esc.
    stub.then([&linhas](ModalRequest& r) {
        auto* p = static_cast<TFParcelasMov*>(r.dialog);
        linhas = p->Grid->model()->rowCount();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    tecla(Qt::Key_F8);
    // The failure message dumps the states and values of the movement's datasets to show where
    // generation stopped.
    EXPECT_EQ(linhas, 3)
        << stub.texts().join(QLatin1Char('|')).toStdString() << " / "
        << tela->mensagens.join(QLatin1Char('|')).toStdString() << " / "
        << tela->caixas.join(QLatin1Char('|')).toStdString() << " mov " << int(DmMovimento()->QMovimentos->state())
        << " conta " << int(DmMovimento()->QContasPagarReceber->state()) << " vt "
        << DmMovimento()->QMovimentos->field(QStringLiteral("VALORTOTAL"))->asString().toStdString() << " plano "
        << DmMovimento()->QContasPagarReceber->field(QStringLiteral("CODPLANOPGTO"))->asString().toStdString()
        << " nconta " << DmMovimento()->QContasPagarReceber->recordCount() << " desp "
        << DmMovimento()->QDespesasReceitas->field(QStringLiteral("VALOR"))->asString().toStdString() << " ndesp "
        << DmMovimento()->QDespesasReceitas->recordCount() << " st " << int(DmMovimento()->QDespesasReceitas->state())
        << " forn " << DmMovimento()->QFornMov->recordCount();
    tecla(Qt::Key_F6);
    EXPECT_FALSE(DmMovimento()->QMovimentos->editing());
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    const int cod = codMovimento();
    const QString mov = QString::number(cod);
    // The movement row holds 300 in each total field, with type DP.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1 AND TIPO = 'DP' "
                                    "AND CODIGOCONTABIL = '4.01.005' AND VALORTOTAL = 300 AND TOTALGERAL = 300 AND "
                                    "PARCELAS = 300")
                         .arg(mov)),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FORNMOVIMENTO WHERE CODMOVIMENTO = %1 AND CODFORNECEDOR = 3")
                         .arg(mov)),
              1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTOMOV WHERE CODMOVIMENTO = %1 AND NRDOCUMENTO = 'NF 1234'")
                   .arg(mov)),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESPESASRECEITAS WHERE CODMOVIMENTO = %1 AND DESCRICAO = "
                                    "'Aluguel de março'")
                         .arg(mov)),
              1);
    const QDate hoje = QDate::currentDate();
    // Installment k falls due 30 × k days from today, written in the ISO form the SQL compares
    // with.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE CODMOVIMENTO = %1 AND NRPARCELA = %2 "
                                        "AND VALORPARCELA = 100 AND VENCIMENTO = '%3' AND PAGO = 'N'")
                             .arg(mov)
                             .arg(k)
                             .arg(hoje.addDays(30 * k).toString(Qt::ISODate))),
                  1)
            << k;
}

// An installment's amount and due date typed in the installments grid are read as the boxes read them:
// "150.50" typed on the keypad is 150,50 (never 15.050,00); a date that does not exist is refused, said.
TEST_F(Despesas, InstallmentsTypedInTheGridAreReadExactly) {
    ModalStub stub;
    lancar(stub, QStringLiteral("Imobiliária Central"), QStringLiteral("30/60/90 dias"));
    QStringList avisos;
    // Runs inside the installments window and types into its grid through the focused editor.
    stub.then([&avisos](ModalRequest& r) {
        auto* p = static_cast<TFParcelasMov*>(r.dialog);
        ui::GradeEditavel* g = p->Grid;
        // A second stub inside the handler collects and answers the messages raised while the
        // window is open.
        ModalStub mensagens;
        // Moves to row 0 of the given column, types each character as a key press, then presses
        // Enter to end the cell.
        const auto celula = [&](int coluna, const char* texto) {
            g->setCurrentIndex(g->model()->index(0, coluna));
            for (const char* c = texto; *c; ++c)
                QTest::keyClick(p->focusWidget(), *c);
            QTest::keyClick(p->focusWidget(), Qt::Key_Return);
        };
        g->setFocus();
        // "150.50" typed into the value column becomes 150,50.
        celula(1, "150.50");
        // Enter ends the cell and goes down a row; the next arrow key is the grid's, never the plan's.
        EXPECT_EQ(p->focusWidget(), g);
        EXPECT_EQ(g->currentIndex(), g->model()->index(1, 1));
        const QString plano = p->CbFormaPgto->currentText();
        // After the Enter the grid is on row 1. Down moves it to row 2, and the plan's text stays
        // the same.
        QTest::keyClick(p->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(g->currentIndex(), g->model()->index(2, 1));
        EXPECT_EQ(p->CbFormaPgto->currentText(), plano);
        // A day that does not exist leaves the cell in edit. Esc drops it, and a valid date is
        // typed in its place.
        celula(2, "31022025");
        EXPECT_TRUE(g->editandoCelula());
        QTest::keyClick(p->focusWidget(), Qt::Key_Escape);
        celula(2, "28022025");
        // Exactly one message is expected here, the invalid date, read before the leaving question
        // is answered.
        avisos = mensagens.texts();
        // 150,50 + 100 + 100 no longer make the 300: leaving and saving ask first, answered "Sim".
        mensagens.answer(QDialog::Accepted);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    tecla(Qt::Key_F8);
    // 150.50 + 100 + 100 = 350.50 against 300, so saving asks again, and the answer is "Sim".
    stub.answer(QDialog::Accepted);
    tecla(Qt::Key_F6);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("não é uma data válida"))) << avisos.front().toStdString();
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                              "P.CODCONTA WHERE C.CODMOVIMENTO = %1 AND P.NRPARCELA = 1 AND P.VALORPARCELA = 150.5 "
                              "AND P.VENCIMENTO = '2025-02-28'")
                   .arg(codMovimento())),
        1);
}

TEST_F(Despesas, CancelRollsBackTheMovementAndItsInstallments) {
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS"));
    ModalStub stub;
    lancar(stub, QStringLiteral("Copel"), QStringLiteral("30/60 dias"));
    stub.then([](ModalRequest& r) { QTest::keyClick(r.dialog, Qt::Key_Escape); });
    tecla(Qt::Key_F8);
    const int cod = codMovimento();
    // Counts run on the movement's own transaction, which sees the installments F8 generated
    // before anything is saved.
    db::Transaction* tr = DmMovimento()->TsMovimento;
    const auto parcelas = [&] {
        return db::executeSql(tr,
                              QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON "
                                             "C.CODCONTA = P.CODCONTA WHERE C.CODMOVIMENTO = ?"),
                              {cod})
            .at(0)
            .toInt();
    };
    // The 30/60 plan gives two installments.
    ASSERT_EQ(parcelas(), 2);
    stub.answer(QDialog::Accepted); // "Cancelar Operação?"
    tecla(Qt::Key_F7);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Cancelar Operação?")));
    EXPECT_FALSE(DmMovimento()->QMovimentos->editing());
    EXPECT_TRUE(DmMovimento()->QMovimentos->isEmpty());
    // After the cancel, the same transaction sees neither the installments nor the movement row.
    EXPECT_EQ(parcelas(), 0);
    EXPECT_EQ(
        db::executeSql(tr, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = ?"), {cod})
            .at(0)
            .toInt(),
        0);
    EXPECT_TRUE(tela_->BtnNovo->isVisible());
    // The committed total matches the count taken before the entry began.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS")), antes);
    EXPECT_FALSE(stub.houveErro());
}

TEST_F(Despesas, DeleteNeedsTheRightThenLogsTheDeletion) {
    ModalStub stub;
    lancar(stub, QStringLiteral("Copel"), QStringLiteral("30 dias"));
    stub.then([](ModalRequest& r) { QTest::keyClick(r.dialog, Qt::Key_Escape); });
    tecla(Qt::Key_F8);
    tecla(Qt::Key_F6);
    const int cod = codMovimento();
    const QString mov = QString::number(cod);
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1").arg(mov)), 1);
    // The log text the deletion is expected to write, naming the movement code, its type and its
    // value.
    const QString log = QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DESCRICAO = 'EXCLUIU A MOVIMENTAÇÃO CODIGO: %1 "
                                       "DO TIPO -DP- de valor 300,00'")
                            .arg(mov);

    // MARIA may not delete movements: nothing happens.
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    stub.answer(QMessageBox::Yes);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    // The denial is shown as a box, and nothing is deleted or logged.
    EXPECT_TRUE(tela->caixas.contains(QStringLiteral("Usuário não autorizado a  (Excluir)  (Movimentacao)")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1").arg(mov)), 1);
    EXPECT_EQ(contar(log), 0);

    ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    stub.answer(QMessageBox::Yes);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    // With the right, the confirmation is asked, and deleting removes the movement and its
    // installments and writes one log row.
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Excluir Despesa?")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1").arg(mov)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                                    "P.CODCONTA WHERE C.CODMOVIMENTO = %1")
                         .arg(mov)),
              0);
    EXPECT_EQ(contar(log), 1);
    EXPECT_FALSE(stub.houveErro());
}

TEST_F(Despesas, ClosingTheWindowWhileEditingIsCancelar) {
    const int antes = contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS"));
    ModalStub stub;
    lancar(stub, QStringLiteral("Copel"), QStringLiteral("30 dias"));
    // Closing while editing asks "Cancelar Operação?". No keeps the window open and the entry in
    // edit.
    stub.answer(QDialog::Rejected); // "Cancelar Operação?" No: the entry goes on
    tela_->close();
    EXPECT_TRUE(tela_->isVisible());
    EXPECT_TRUE(DmMovimento()->QMovimentos->editing());

    stub.answer(QDialog::Accepted);
    tela_->close();
    EXPECT_FALSE(tela_->isVisible());
    EXPECT_EQ(stub.texts().count(QStringLiteral("Cancelar Operação?")), 2);
    // The next unrelated commit (a payment's "Confirmar") finds nothing of the entry.
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
    DmMovimento()->TsMovimento->commitRetaining();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS")), antes);
}

// Installments changed so they no longer add up to the expense are named before saving; the sample's
// movements, one of them with a 5% surcharge plan, raise no question.
TEST_F(Despesas, InstallmentsThatNoLongerAddUpAreNamedBeforeSaving) {
    TDmMovimento* m = DmMovimento();
    // Filters to one movement, opens it, refreshes the screen with Habilitar, and returns the
    // expense value that the installments are compared against.
    const auto abrir = [&](int cod) {
        m->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO = %1").arg(cod));
        m->QMovimentos->open();
        tela_->Habilitar();
        return m->QDespesasReceitas->field(QStringLiteral("VALOR"))->asFloat();
    };
    // None of the sample's movements 1 to 10 shows a divergence, including the one whose plan adds
    // 5%.
    for (int cod = 1; cod <= 10; ++cod)
        EXPECT_EQ(m->DivergenciaDosPagamentos(abrir(cod)), QString()) << cod;

    abrir(4); // 480,00 in two installments of 240,00
    ModalStub stub;
    tecla(Qt::Key_F4);
    ASSERT_TRUE(m->QMovimentos->editing());
    ASSERT_TRUE(m->QParcelasContas->locate(QStringLiteral("NRPARCELA"), 1));
    m->QParcelasContas->edit();
    // The first installment goes from 240 to 100, so they sum 100 + 240 = 340 against 480: a
    // difference of -140.
    m->QParcelasContas->field(QStringLiteral("VALORPARCELA"))->setValue(100.0);
    m->QParcelasContas->post();
    // "No" keeps the entry in edit so the value can be set right.
    stub.answer(QMessageBox::No);
    tecla(Qt::Key_F6);
    ASSERT_FALSE(stub.shown().empty());
    const QString pergunta = stub.shown().back().text;
    EXPECT_TRUE(pergunta.contains(QStringLiteral("somam 340,00, mas deveriam somar 480,00"))) << qPrintable(pergunta);
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Diferença: -140,00"))) << qPrintable(pergunta);
    EXPECT_TRUE(m->QMovimentos->editing()) << "Não: still editing, to put it right";
    m->QParcelasContas->edit();
    m->QParcelasContas->field(QStringLiteral("VALORPARCELA"))->setValue(240.0);
    m->QParcelasContas->post();
    // With 240 restored the sum matches, so F6 saves without asking, and no answer is left queued.
    tecla(Qt::Key_F6);
    EXPECT_FALSE(m->QMovimentos->editing());
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELASCONTAS WHERE CODCONTA = 4 AND VALORPARCELA = 240")),
              2);
}

// A new user clicks the "Fornecedor" label: while entering it chooses the supplier, as F3 does.
TEST_F(Despesas, TheSupplierLabelChoosesWhileEntering) {
    ModalStub stub;
    tecla(Qt::Key_F2);
    stub.then([](ModalRequest& r) {
        auto* p = qobject_cast<TFLocForn*>(r.dialog);
        ASSERT_NE(p, nullptr) << "the chooser, not the register";
        digitar(p->EdNome, QStringLiteral("Imobiliária"));
        QTest::keyClick(p->EdNome, Qt::Key_Return);
        QTest::keyClick(p->Grid, Qt::Key_Return);
    });
    // Activating the label's link while entering opens the supplier picker, not the register, as
    // F3 does.
    emit tela_->LbForn->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_EQ(tela_->EdFornecedor->text(), QStringLiteral("Imobiliária Central"));
}

// The plan of an expense with installments changes only by the user's choice, and asks before generating again.
TEST_F(Despesas, TheInstallmentsPlanChangesOnlyByChoiceAndAsksBeforeRegenerating) {
    TDmMovimento* m = DmMovimento();
    m->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO = 4"));
    m->QMovimentos->open();
    tela_->Habilitar();
    tecla(Qt::Key_F4);
    ASSERT_TRUE(m->QMovimentos->editing());
    // Movement 4 uses plan 3 with two installments; the lambdas read the plan and the installment
    // count as they change.
    const auto plano = [m] { return m->QContasPagarReceber->field(QStringLiteral("CODPLANOPGTO"))->asInteger(); };
    const auto parcelas = [m] { return m->QParcelasContas->recordCount(); };
    ASSERT_EQ(plano(), 3);
    ModalStub stub;
    TFParcelasMov janela(tela_.get());
    janela.show();
    QApplication::processEvents();
    janela.CbFormaPgto->setFocus();
    // The account is put in edit explicitly, as focusing the list does in a window that has the
    // focus.
    m->QContasPagarReceber->edit(); // as focusing the list does in a window that has the focus
    // Down only opens the list. The popup is closed again, and the plan does not change.
    QTest::keyClick(janela.CbFormaPgto, Qt::Key_Down);
    janela.CbFormaPgto->hidePopup();
    EXPECT_EQ(plano(), 3) << "an arrow key opens the list, it does not choose";

    const int seis = janela.CbFormaPgto->findText(QStringLiteral("30/60/90 com acréscimo de 5%"));
    ASSERT_GE(seis, 0);
    // A refusal of the regenerate question keeps plan 3 and its two installments.
    stub.answer(QDialog::Rejected);
    janela.CbFormaPgto->setCurrentIndex(seis);
    emit janela.CbFormaPgto->activated(seis);
    EXPECT_EQ(plano(), 3) << "Não: the plan the installments were made by";
    EXPECT_EQ(parcelas(), 2);
    // An acceptance applies plan 6 and generates three installments.
    stub.answer(QDialog::Accepted);
    janela.CbFormaPgto->setCurrentIndex(seis);
    emit janela.CbFormaPgto->activated(seis);
    EXPECT_EQ(plano(), 6);
    EXPECT_EQ(parcelas(), 3);
    EXPECT_EQ(stub.pending(), 0u);
    EXPECT_TRUE(stub.shown()[0].text.contains(QStringLiteral("gerar as parcelas de novo")));
}

TEST_F(Despesas, RefusedDeleteKeepsTheMovementAndTheNextNewWorks) {
    // The sample's movement whose installment has a payment.
    const int cod = contar(QStringLiteral("SELECT CODMOVIMENTO FROM CONTASPAGARRECEBER WHERE CODCONTA = 2"));
    DmMovimento()->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO = %1").arg(cod));
    DmMovimento()->QMovimentos->open();
    tela_->Habilitar();
    const int logs = contar(QStringLiteral("SELECT COUNT(*) FROM LOG"));
    ModalStub stub;
    stub.answer(QMessageBox::Yes); // "Excluir Despesa?"
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    // Exactly one box, saying the movement is in use. The movement stays on the screen, and the
    // transaction holds nothing.
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_TRUE(tela->caixas[0].contains(QStringLiteral("em uso"))) << qPrintable(tela->caixas[0]);
    EXPECT_EQ(codMovimento(), cod) << "the movement is still on the screen";
    EXPECT_FALSE(DmMovimento()->TsMovimento->dirty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTOSPRODUTOS WHERE CODMOVIMENTO = %1").arg(cod)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LOG")), logs) << "nothing deleted, nothing logged";

    // F2 after the refusal starts a new entry with a code of its own.
    tecla(Qt::Key_F2);
    EXPECT_TRUE(DmMovimento()->QMovimentos->editing());
    EXPECT_NE(codMovimento(), cod);
    EXPECT_FALSE(stub.houveErro());
}

} // namespace
