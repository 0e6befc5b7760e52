/*
 * Tests the simple register screens for cities, states, CFOP and payment plans, and the use of a
 * new plan in expense entry. Each form is driven with keys while ModalStub scripts the modal
 * dialogs and records message texts, with nested stubs for dialogs opened from inside other
 * dialogs. RegistrosSimples logs in before every test; PlanoNaDespesa also registers the register
 * screens and runs each test between AbrirDespesas and FecharDespesas. Checks read the datasets of
 * Dm() and DmMovimento() or count stored rows with contar, and some also check which transaction
 * holds pending work, since a dialog must commit or discard only its own rows.
 */
#include "data/tdm.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payables/abrirdespesas.h"
#include "payables/tfdespesasreceitas.h"
#include "payables/tfparcelasmov.h"
#include "platform/db/database.h"
#include "platform/db/queries.h"
#include "platform/db/statement.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "registers/telas_cadastros.h"
#include "registers/tfcfop.h"
#include "registers/tfcidades.h"
#include "registers/tflocforn.h"
#include "registers/tfpesqcfop.h"
#include "registers/tfpesqcidades.h"
#include "registers/tfpesqpgto.h"
#include "registers/tfplanopgto.h"
#include "registers/tfuf.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr auto digitar = testing_support::escrever;
using ui::ModalRequest;
using ui::ModalStub;

class RegistrosSimples : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    }
    // Shows the widget and processes events so focus is in place before the first key is sent.
    template <typename T> void mostrar(T& w) {
        w.show();
        QApplication::processEvents();
    }
    void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { testing_support::tecla(w, k, m); }
};

TEST_F(RegistrosSimples, CitySearchTakesAnApostropheAsTextAndClosingListsEveryCity) {
    // A city with an apostrophe, its code taken from the generator, committed so the list can find
    // it.
    db::executeSql(Dm()->TsCadSimples,
                   QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CODUF, DESCRICAO, STATUS, LIXEIRA) "
                                  "VALUES (GEN_ID(GEN_CIDADES, 1), 1, 'Pau-d''Alho', 'A', 'N')"));
    Dm()->TsCadSimples->commitRetaining();
    ModalStub stub;
    db::Dataset* cidades = Dm()->QCidades;
    {
        TFPesqCidades lista;
        mostrar(lista);
        EXPECT_EQ(lista.focusWidget(), lista.EdPesquisa);
        // The apostrophe in the search must be matched as text, giving exactly that one city.
        digitar(lista.EdPesquisa, QStringLiteral("pau-d'"));
        tecla(&lista, Qt::Key_Return);
        ASSERT_EQ(cidades->recordCount(), 1);
        EXPECT_EQ(cidades->field(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("Pau-d'Alho"));
        EXPECT_EQ(lista.focusWidget(), lista.EdPesquisa);
        // Nothing found: F4 and F5 do nothing.
        lista.EdPesquisa->setText(QStringLiteral("xyz"));
        tecla(&lista, Qt::Key_F3);
        EXPECT_TRUE(cidades->isEmpty());
        tecla(&lista, Qt::Key_F4);
        tecla(&lista, Qt::Key_F5);
        EXPECT_FALSE(cidades->editing());
        EXPECT_TRUE(stub.shown().empty());
        lista.close();
    }
    // Closing the list restores the full city list, 8 records in this database.
    EXPECT_EQ(cidades->recordCount(), 8);
    EXPECT_FALSE(stub.houveErro());
}

TEST_F(RegistrosSimples, TypingInTheCityGridFindsTheFirstCityBeginningSoAndAnArrowStartsAgain) {
    ModalStub stub;
    TFPesqCidades lista;
    mostrar(lista);
    lista.Grid->setFocus();
    db::Dataset* cidades = Dm()->QCidades;
    // Each step types one more letter into the grid: "r" and "ri" stay on the first city starting
    // so, and "rio" moves on to the next match.
    struct Passo {
        const char* texto;
        const char* cidade;
    } passos[] = {{"r", "Ribeirão Preto"}, {"i", "Ribeirão Preto"}, {"o", "Rio de Janeiro"}};
    for (const Passo& p : passos) {
        digitar(lista.Grid, QString::fromLatin1(p.texto));
        EXPECT_EQ(cidades->field(QStringLiteral("DESCRICAO"))->asString(), QString::fromUtf8(p.cidade)) << p.texto;
    }
    // The typed letters build up in upper case; an arrow key clears them, so "c" then starts a new
    // search.
    EXPECT_EQ(lista.textoBusca(), QStringLiteral("RIO"));
    QTest::keyClick(lista.Grid, Qt::Key_Up);
    EXPECT_TRUE(lista.textoBusca().isEmpty());
    digitar(lista.Grid, QStringLiteral("c"));
    EXPECT_EQ(cidades->field(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("Campinas"));
}

TEST_F(RegistrosSimples, NewCityWithANewStateChosenAtOnce) {
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFCidades*>(r.dialog);
        EXPECT_EQ(f->focusWidget(), f->EdDescricao);
        digitar(f->EdDescricao, QStringLiteral("Florianópolis"));
        QTest::keyClick(f->EdDescricao, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), f->CbUF);
        // A nested stub answers only the state dialog opened by Ctrl+U on the state combo; once
        // that state is saved, its sigla is already in the combo.
        ModalStub estado;
        estado.then([](ModalRequest& e) {
            auto* uf = static_cast<TFUF*>(e.dialog);
            digitar(uf->EdDescricao, QStringLiteral("Santa Catarina"));
            QTest::keyClick(uf->EdDescricao, Qt::Key_Tab);
            digitar(uf->EdSigla, QStringLiteral("SC"));
            QTest::keyClick(uf->EdSigla, Qt::Key_Return); // Enter saves the state
        });
        QTest::keyClick(f->CbUF, Qt::Key_U, Qt::ControlModifier);
        const int i = f->CbUF->findText(QStringLiteral("SC"));
        ASSERT_GE(i, 0);
        f->CbUF->setCurrentIndex(i);
        emit f->CbUF->activated(i);
        // F6 saves the city; the count also checks the stored defaults, status A and LIXEIRA N.
        QTest::keyClick(f->CbUF, Qt::Key_F6);
    });
    TFPesqCidades lista;
    mostrar(lista);
    tecla(&lista, Qt::Key_F2);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CIDADES C JOIN UF U ON U.CODUF = C.CODUF WHERE C.DESCRICAO = "
                                    "'Florianópolis' AND U.SIGLA = 'SC' AND C.STATUS = 'A' AND C.LIXEIRA = 'N'")),
              1);
}

TEST_F(RegistrosSimples, DeletingACityInUseSaysWhyAndTheNextSavesWork) {
    ModalStub stub;
    TFPesqCidades lista;
    mostrar(lista);
    db::Dataset* cidades = Dm()->QCidades;
    ASSERT_TRUE(cidades->locate(QStringLiteral("CODCIDADE"), 5)); // Londrina: a supplier's address
    lista.Grid->setFocus();
    stub.answer(QMessageBox::Yes);
    // Ctrl+Delete asks first; after Yes the in-use message follows, and the city stays current and
    // stored.
    QTest::keyClick(lista.Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(stub.texts().contains(QStringLiteral("Excluir Arquivo?")));
    EXPECT_TRUE(stub.texts().join(QLatin1Char('|')).contains(QStringLiteral("em uso")))
        << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cidades->field(QStringLiteral("CODCIDADE"))->asInteger(), 5);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CODCIDADE = 5")), 1);
    // The status switch after it is permanent, and an unused city goes.
    QTest::keyClick(lista.Grid, Qt::Key_F5);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CODCIDADE = 5 AND STATUS = 'I'")), 1);
    ASSERT_TRUE(cidades->locate(QStringLiteral("CODCIDADE"), 7));
    stub.answer(QMessageBox::Yes);
    QTest::keyClick(lista.Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CODCIDADE = 7")), 0);
}

TEST_F(RegistrosSimples, CfopSavesAndCancelsOnlyItsOwnRow) {
    // Another screen's pending work in the main transaction: neither saved nor lost by the CFOP dialog.
    db::Dataset* forn = Dm()->QFornecedores;
    forn->open();
    ASSERT_TRUE(forn->locate(QStringLiteral("CODFORNECEDOR"), 2));
    // Supplier 2 is edited and posted but not committed; contar shows only committed rows, as 0
    // here and 1 after the final commit prove.
    forn->edit();
    forn->field(QStringLiteral("OBSERVACOES"))->setValue(QStringLiteral("pendente"));
    forn->post();
    const QString pendente = QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE OBSERVACOES = 'pendente'");
    ASSERT_EQ(contar(pendente), 0);

    // CFOP is opened ordered by DESCRICAO before the list uses it.
    db::AbrirTabela(DmMovimento()->QCFOP, QStringLiteral("CFOP"), QString(), QStringLiteral("DESCRICAO"));
    ModalStub stub;
    stub.then([](ModalRequest& r) {
        auto* f = static_cast<TFCFOP*>(r.dialog);
        digitar(f->EdDescricao, QStringLiteral("Devolução de compra"));
        QTest::keyClick(f->EdDescricao, Qt::Key_Return);
        digitar(f->EdAliquota, QStringLiteral("12"));
        f->EdNatureza->setFocus();
        digitar(f->EdNatureza, QStringLiteral("5202"));
        // Index 1 of the type combo is stored as S, which the reopen later shows as its word.
        f->CbTipo->setCurrentIndex(1);
        emit f->CbTipo->activated(1);
        QTest::keyClick(f->EdNatureza, Qt::Key_F6);
    });
    TFPesqCFOP lista;
    mostrar(lista);
    EXPECT_FALSE(lista.BtnAtivar->isEnabled());
    tecla(&lista, Qt::Key_F2);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CFOP WHERE DESCRICAO = 'Devolução de compra' AND TIPO = 'S' "
                                    "AND NATUREZA = '5202'")),
              1);
    // The CFOP row is stored while the supplier change is still pending and the main transaction
    // stays dirty.
    EXPECT_EQ(contar(pendente), 0);
    EXPECT_TRUE(Dm()->Transaction->dirty());

    // Reopening shows the stored letter as its word; Cancelar drops only the change typed here.
    db::Dataset* cfop = DmMovimento()->QCFOP;
    ASSERT_TRUE(cfop->locate(QStringLiteral("DESCRICAO"), QStringLiteral("Devolução de compra")));
    QString mostrado;
    stub.then([&mostrado](ModalRequest& r) {
        auto* f = static_cast<TFCFOP*>(r.dialog);
        mostrado = f->CbTipo->currentText();
        f->EdDescricao->selectAll();
        digitar(f->EdDescricao, QStringLiteral("Outra"));
        // Escape cancels: the typed description is dropped and the dataset leaves edit, while the
        // supplier change survives until the commit below.
        QTest::keyClick(f->EdDescricao, Qt::Key_Escape);
    });
    lista.Grid->setFocus();
    QTest::keyClick(lista.Grid, Qt::Key_Return);
    EXPECT_EQ(mostrado, QStringLiteral("Saída"));
    EXPECT_FALSE(cfop->editing());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CFOP WHERE DESCRICAO = 'Outra'")), 0);
    ASSERT_TRUE(Dm()->Transaction->dirty());
    Dm()->Transaction->commitRetaining();
    EXPECT_EQ(contar(pendente), 1);
}

// The days of a plan typed as a person does: a number, the down arrow for the next row. A number of days that
// cannot be (digits run together) is refused with the rule and the cell stays for it to be mended.
TEST_F(RegistrosSimples, PlanDaysAreTypedRowByRowAndChecked) {
    db::AbrirTabela(Dm()->QPlanosPgto, QStringLiteral("PLANOSPAGAMENTO"), QString(), QStringLiteral("DESCRICAO"));
    ModalStub stub;
    QStringList avisos;
    stub.then([&avisos](ModalRequest& r) {
        auto* f = static_cast<TFPlanoPgto*>(r.dialog);
        digitar(f->EdDescricao, QStringLiteral("Trimestral"));
        QTest::keyClick(f->EdDescricao, Qt::Key_Return);
        ui::GradeEditavel* g = f->GridDias;
        g->setFocus(); // entering the days writes the new plan first
        QApplication::processEvents();
        ModalStub mensagens;
        // Types each character into whichever widget has focus, then the closing key; Down moves
        // to a new row.
        const auto teclar = [f](const QString& texto, Qt::Key fim) {
            for (QChar c : texto)
                QTest::keyClick(f->focusWidget(), c.toLatin1());
            QTest::keyClick(f->focusWidget(), fim);
        };
        teclar(QStringLiteral("30"), Qt::Key_Down);
        teclar(QStringLiteral("60"), Qt::Key_Down);
        // 306090 is out of range, so it is refused with one message, the cell stays in edit and
        // the grid keeps 3 rows; typing 90 then lets F6 save.
        teclar(QStringLiteral("306090"), Qt::Key_Down);
        EXPECT_TRUE(g->editandoCelula());
        EXPECT_EQ(g->model()->rowCount(), 3);
        teclar(QStringLiteral("90"), Qt::Key_F6);
        // Copied out while the inner stub still exists, since it ends with the lambda.
        avisos = mensagens.texts();
    });
    TFPesqPgto lista;
    mostrar(lista);
    tecla(&lista, Qt::Key_F2);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("digite um número inteiro de 0 a 3.650")))
        << avisos.front().toStdString();
    QList<int> dias;
    // Days read in CODDIA order must be 30, 60 and 90, with the refused value never stored.
    for (const auto& r : db::selectSql(
             Dm()->TsCadSimples, QStringLiteral("SELECT D.DIAS FROM DIAS D JOIN PLANOSPAGAMENTO P ON P.CODPLANOPGTO = "
                                                "D.CODPLANOPGTO WHERE P.DESCRICAO = 'Trimestral' ORDER BY D.CODDIA")))
        dias << r.at(0).toInt();
    EXPECT_EQ(dias, (QList<int>{30, 60, 90}));
}

class PlanoNaDespesa : public RegistrosSimples {
protected:
    void SetUp() override {
        RegistrosSimples::SetUp();
        registrarTelasCadastros();
        AbrirDespesas();
    }
    void TearDown() override {
        FecharDespesas();
        RegistrosSimples::TearDown();
    }
    // The plan dialog: description, days typed in the grid, then the given key.
    static void preencherPlano(ModalRequest& r, const QString& nome, const QList<int>& dias, Qt::Key teclaFinal) {
        auto* f = static_cast<TFPlanoPgto*>(r.dialog);
        digitar(f->EdDescricao, nome);
        QTest::keyClick(f->EdDescricao, Qt::Key_Return);
        ui::GradeEditavel* g = f->GridDias;
        g->setFocus(); // entering the days writes the new plan first
        QApplication::processEvents();
        // Each day is appended as the last row and set through the model, as in the company tests.
        for (int d : dias) {
            QTest::keyClick(g, Qt::Key_Insert);
            const int linha = g->model()->rowCount() - 1;
            g->setCurrentIndex(g->model()->index(linha, 0));
            g->model()->setData(g->model()->index(linha, 0), d);
        }
        QTest::keyClick(g, teclaFinal);
    }
};

TEST_F(PlanoNaDespesa, ANewPlan30_60_90IsUsedAtOnceAndGivesThreeInstallments) {
    ModalStub stub;
    TFDespesasReceitas tela;
    mostrar(tela);
    // Menu "Formas de Pagamentos": the list, F2, the plan.
    stub.then([](ModalRequest& r) {
        // The payment forms menu opens the plan list as a dialog; inside it, F2 opens the plan
        // dialog answered by its own stub, and the list is then rejected.
        auto* lista = static_cast<TFPesqPgto*>(r.dialog);
        ModalStub plano;
        plano.then([](ModalRequest& p) { preencherPlano(p, QStringLiteral("Trimestral"), {30, 60, 90}, Qt::Key_F6); });
        QTest::keyClick(lista->EdPesquisa, Qt::Key_F2);
        EXPECT_FALSE(plano.houveErro()) << plano.texts().join(QLatin1Char('|')).toStdString();
        lista->reject();
    });
    tela.MnFormasPgtoClick();
    // The new plan is stored active, with all three days.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAS D JOIN PLANOSPAGAMENTO P ON P.CODPLANOPGTO = "
                                    "D.CODPLANOPGTO WHERE P.DESCRICAO = 'Trimestral' AND P.STATUS = 'A'")),
              3);

    // The expense entry offers it at once: value, description, supplier, the new plan, installments.
    QTest::keyClick(tela.focusWidget() ? tela.focusWidget() : &tela, Qt::Key_F2);
    // F2 must leave the movement dataset in edit before the fields are typed.
    ASSERT_TRUE(DmMovimento()->QMovimentos->editing());
    tela.EdValor->setFocus();
    tela.EdValor->selectAll();
    digitar(tela.EdValor, QStringLiteral("300"));
    QTest::keyClick(tela.EdValor, Qt::Key_Return);
    digitar(tela.EdDescricao, QStringLiteral("Aluguel"));
    // The supplier lookup opened by F3: typing a name and Return searches, and Return in the grid
    // picks the row.
    stub.then([](ModalRequest& r) {
        auto* p = static_cast<TFLocForn*>(r.dialog);
        digitar(p->EdNome, QStringLiteral("Imobiliária Central"));
        QTest::keyClick(p->EdNome, Qt::Key_Return);
        QTest::keyClick(p->Grid, Qt::Key_Return);
    });
    QTest::keyClick(tela.focusWidget(), Qt::Key_F3);
    // The new plan must already be offered by CbFormaPgto without reopening the window.
    const int i = tela.CbFormaPgto->findText(QStringLiteral("Trimestral"));
    ASSERT_GE(i, 0);
    tela.CbFormaPgto->setFocus();
    tela.CbFormaPgto->setCurrentIndex(i);
    emit tela.CbFormaPgto->activated(i);
    int parcelas = -1;
    // F8 opens the installments dialog; its row count, 3 for the days 30, 60 and 90, is kept
    // before Escape closes it.
    stub.then([&parcelas](ModalRequest& r) {
        auto* p = static_cast<TFParcelasMov*>(r.dialog);
        parcelas = p->Grid->model()->rowCount();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    QTest::keyClick(tela.focusWidget(), Qt::Key_F8);
    EXPECT_EQ(parcelas, 3);
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    // Cancels the expense so nothing from it is stored.
    tela.BtnCancelar->click();
}

TEST_F(PlanoNaDespesa, F7LeavesThePlanAndItsDaysUnsaved) {
    ModalStub stub;
    // F7 in the plan dialog cancels both the plan and its days, so the record count stays as it
    // was.
    stub.then([](ModalRequest& p) { preencherPlano(p, QStringLiteral("Quinzenal"), {15, 30}, Qt::Key_F7); });
    db::AbrirTabela(Dm()->QPlanosPgto, QStringLiteral("PLANOSPAGAMENTO"), QString(), QStringLiteral("DESCRICAO"));
    const int antes = Dm()->QPlanosPgto->recordCount();
    {
        TFPesqPgto lista;
        mostrar(lista);
        tecla(&lista, Qt::Key_F2);
        EXPECT_EQ(Dm()->QPlanosPgto->recordCount(), antes);
        // The search runs as the box changes.
        digitar(lista.EdPesquisa, QStringLiteral("30/6"));
        // No key is pressed: the 3 plans matching the typed text come from the search alone.
        EXPECT_EQ(Dm()->QPlanosPgto->recordCount(), 3);
        lista.close();
    }
    EXPECT_FALSE(stub.houveErro()) << stub.texts().join(QLatin1Char('|')).toStdString();
    // Neither the plan nor its day 15 was stored.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PLANOSPAGAMENTO WHERE DESCRICAO = 'Quinzenal'")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAS WHERE DIAS = 15")), 0);
}

} // namespace
