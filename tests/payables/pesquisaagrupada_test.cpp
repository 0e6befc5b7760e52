#include "app/inicio.h"
#include "dialogs/telas.h"
#include "app/tfcontaspagar.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payables/tfpesqcontaspagaragrupada.h"
#include "platform/ui/modalstub.h"
#include "support/modulos.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class PesquisaAgrupadaTest : public testing_support::ModulosTest {
protected:
    void TearDown() override {
        telas::limpar();
        ModulosTest::TearDown();
    }
};

// The main screen's grouped search: a supplier chosen with F3 and a period, both applied to the list.
TEST_F(PesquisaAgrupadaTest, FornecedorEPeriodoFiltramALista) {
    ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    inicio::RegistrarTelas();
    // The supplier search stands the look-up list on "Copel" (a stand-in for the person's choice).
    telas::registrar(QStringLiteral("TFLocForn"), [](QWidget*, QObject*) {
        db::Dataset* forn = DmLk()->QLocFornecedores;
        if (!forn->active())
            forn->open();
        return forn->locate(QStringLiteral("NOME"), QStringLiteral("Copel")) ? QDialog::Accepted : QDialog::Rejected;
    });
    TFContasPagar principal(false);
    ui::ModalStub stub;
    stub.then([](ui::ModalRequest& r) {
        auto* f = static_cast<TFPesqContasPagarAgrupada*>(r.dialog);
        // Keys go where a person's keys go: to the control that has the focus.
        const auto tecla = [f](Qt::Key k) { QTest::keyClick(f->focusWidget() ? f->focusWidget() : f, k); };
        tecla(Qt::Key_F3);
        EXPECT_EQ(f->EdFornecedor->text(), QStringLiteral("Copel"));
        f->RbPeriodo->setChecked(true);
        f->EdDataI->setText(QDate::currentDate().addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
        f->EdDataF->setText(QDate::currentDate().addDays(60).toString(QStringLiteral("dd/MM/yyyy")));
        tecla(Qt::Key_F6);
    });
    principal.MnPesquisaAgrupadaClick();
    db::Dataset* lista = DmMovimento()->QContasPagar;
    ASSERT_TRUE(lista->active());
    ASSERT_FALSE(lista->isEmpty());
    for (lista->first(); !lista->eof(); lista->next())
        EXPECT_EQ(lista->field(QStringLiteral("FORNECEDOR"))->asString(), QStringLiteral("Copel"));
    EXPECT_EQ(stub.unanswered(), 0);
}
