// Two workstations on the server: what one commits shows on the other's open lists by itself.

#include "app/tfcontaspagar.h"
#include "support/ambiente.h"
#include "common/raiztemporaria.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "payables/tfcontaspagas.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/releitura.h"
#include "platform/ui/valoredit.h"
#include "support/modulos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using testing_support::esperar;

} // namespace

// Fixture with two sets of data modules on one fresh server database, one for each workstation;
// the tests read the lists of esta while outra writes.
class TelasOutraEstacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        CP_REQUIRE_TEST_SERVER(server);
        // Settings go to a temporary folder through the environment; TearDown restores that
        // variable.
        qputenv("CONTASPAGAR_CONFIGURACOES", configuracoes.path().toUtf8());
        ui::clearTerminateRequest();
        telas::limpar();
        remoto = testing_support::freshServerSchemaDatabase(server, true);
        tela = std::make_unique<testing_support::Tela>();
        // The other workstation first: the screens work on the modules made last.
        outra = estacao();
        esta = estacao();
        ASSERT_TRUE(esta->dmconf->QUsuarioLogado->locate(u"LOGIN"_s, u"ADMIN"_s));
        // Waits until this workstation listens for the other ones, so a commit made by outra right
        // afterwards is not missed.
        ASSERT_TRUE(esperar([&] { return esta->dm->escutandoOutrasEstacoes(); }));
    }
    void TearDown() override {
        // Teardown goes from the window down: window, screens, then this workstation's modules and
        // finally the other's, the reverse of creation.
        janela.reset();
        telas::limpar();
        esta.reset();
        outra.reset();
        testing_support::restaurarPasta("CONTASPAGAR_CONFIGURACOES");
    }

    std::unique_ptr<DataModules> estacao() { return testing_support::estacaoNoServidor(server, remoto); }

    TFContasPagar* abrir() {
        janela = std::make_unique<TFContasPagar>(false);
        janela->show();
        QApplication::processEvents();
        return janela.get();
    }

    // The other workstation pays part of an installment (settling it when told) and confirms.
    void pagarNaOutra(int parcela, double valor, bool quitar = false) {
        TDmMovimento* mv = outra->dmMovimento;
        // Narrows outra's own list to one installment through the :COD parameter, which must be
        // set before open.
        mv->FiltrarContasPagar(u"AND PC.CODPARCELA = :COD"_s, {});
        mv->QContasPagar->paramByName(u"COD"_s).setValue(parcela);
        mv->QContasPagar->open();
        mv->PagarEmDinheiro(valor);
        ASSERT_TRUE(mv->ConfirmarPagamento(quitar));
    }

    db::Dataset* parcelas() const { return esta->dmMovimento->QContasPagar; }
    // Compares whole QVariants, so passing QVariant() finds the first row whose value is null.
    int linhaDe(db::Dataset* d, const QString& campo, const QVariant& valor) const {
        const int i = d->field(campo)->index();
        for (int r = 0; r < d->recordCount(); ++r)
            if (d->rowValue(r, i) == valor)
                return r;
        return -1;
    }
    // Gives -1 when the installment is no longer listed, which the tests use to detect a settled
    // one.
    double restante(int parcela) const {
        const int r = linhaDe(parcelas(), u"CODPARCELA"_s, parcela);
        return r < 0 ? -1 : parcelas()->rowValue(r, parcelas()->field(u"RESTANTE"_s)->index()).toDouble();
    }
    double soma(db::Dataset* d, const QString& campo) const {
        double t = 0;
        for (int r = 0; r < d->recordCount(); ++r)
            t += d->rowValue(r, d->field(campo)->index()).toDouble();
        return t;
    }
    // Picks the key column from the grid's dataset, CODPARCELA for installments and CODCHEQUE
    // otherwise; values follow the order linhasSelecionadas returns.
    QVariantList selecionadas(DbGrid* g) const {
        QVariantList v;
        db::Dataset* d = g->dataset();
        const int i = d->field(d == parcelas() ? u"CODPARCELA"_s : u"CODCHEQUE"_s)->index();
        for (int r : g->linhasSelecionadas())
            v << d->rowValue(r, i);
        return v;
    }

    RaizTemporaria raiz;
    QTemporaryDir configuracoes;
    testing_support::Server server;
    QString remoto;
    std::unique_ptr<testing_support::Tela> tela;
    std::unique_ptr<DataModules> outra, esta;
    std::unique_ptr<TFContasPagar> janela;
};

TEST_F(TelasOutraEstacaoTest, APaymentOnTheOtherWorkstationShowsOnTheOpenList) {
    TFContasPagar* w = abrir();
    // Installment 5 starts with 3.500,00 to pay.
    ASSERT_DOUBLE_EQ(restante(5), 3500.0);
    const double total = w->Edtotal->value();

    pagarNaOutra(5, 800);
    // esperar polls until the list is read again by itself; 3.500,00 − 800,00 = 2.700,00.
    ASSERT_TRUE(esperar([&] { return restante(5) == 2700.0; })) << "the list kept 3.500,00 to pay";
    EXPECT_NEAR(w->Edtotal->value(), total - 800, 0.005);
    // After the reread the total still equals the sum of RESTANTE over the rows now listed.
    EXPECT_NEAR(w->Edtotal->value(), soma(parcelas(), u"RESTANTE"_s), 0.005);

    // Settled there: gone from here.
    pagarNaOutra(5, 2700, true);
    ASSERT_TRUE(esperar([&] { return restante(5) < 0; }));
    EXPECT_NEAR(w->Edtotal->value(), total - 3500, 0.005);
}

TEST_F(TelasOutraEstacaoTest, TheListReadAgainKeepsTheCurrentRowAndTheSelection) {
    TFContasPagar* w = abrir();
    const int r9 = linhaDe(parcelas(), u"CODPARCELA"_s, 9), r5 = linhaDe(parcelas(), u"CODPARCELA"_s, 5),
              r4 = linhaDe(parcelas(), u"CODPARCELA"_s, 4);
    ASSERT_GE(r9, 0);
    ASSERT_GE(r5, 0);
    ASSERT_GE(r4, 0);
    // Since 4 sits above 5 and 9, its removal moves their rows up by one, so keeping the row
    // number alone would land on a different installment.
    ASSERT_LT(r4, r5) << "4 is due earlier: its row goes from above the others";
    // The user selects 5, then 9, standing on 5, and asks for the selection's total.
    QItemSelectionModel* sel = w->Grid->selectionModel();
    w->Grid->setCurrentIndex(w->Grid->model()->index(r5, 1));
    sel->select(w->Grid->model()->index(r9, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Enter computes the total of the selected rows.
    QTest::keyClick(w->Grid, Qt::Key_Return);
    ASSERT_NEAR(w->EdTotalSelecionado->value(), restante(5) + restante(9), 0.005);
    ASSERT_EQ(w->ParcelasSelecionadas(), u"'5','9'"_s);

    // The other workstation settles 4 and pays part of 9.
    pagarNaOutra(4, 1250.8, true);
    pagarNaOutra(9, 50);
    // 9 starts at 1.050,00; waiting for a drop of more than 1 means the 50,00 paid on outra has
    // arrived.
    const double antes9 = 1050;
    ASSERT_TRUE(esperar([&] { return linhaDe(parcelas(), u"CODPARCELA"_s, 4) < 0 && restante(9) < antes9 - 1; }));

    EXPECT_EQ(parcelas()->field(u"CODPARCELA"_s)->asInteger(), 5) << "the current row stays on its installment";
    EXPECT_EQ(w->Grid->currentIndex().row(), parcelas()->recNo());
    // The grid's selection comes back in row order, 9 before 5, while ParcelasSelecionadas keeps
    // the order of selection.
    EXPECT_EQ(selecionadas(w->Grid), (QVariantList{9, 5}));
    EXPECT_EQ(w->ParcelasSelecionadas(), u"'5','9'"_s) << "in the order they were selected";
    EXPECT_NEAR(w->Edtotal->value(), soma(parcelas(), u"RESTANTE"_s), 0.005);
    EXPECT_NEAR(w->EdTotalSelecionado->value(), restante(5) + restante(9), 0.005);
}

TEST_F(TelasOutraEstacaoTest, NotReadUnderADialogButRightAfterItCloses) {
    TFContasPagar* w = abrir();
    ui::ModalStub stub;
    bool adiada = false;
    // The date dialog of "Data" is open while the other workstation pays; then the user cancels it.
    stub.then(
        [&](ui::ModalRequest&) {
            pagarNaOutra(5, 800);
            adiada = esperar([&] { return w->releitura()->aguardando(); });
            EXPECT_DOUBLE_EQ(restante(5), 3500.0) << "read under the dialog";
        },
        QDialog::Rejected);
    w->BtnDataClick();
    ASSERT_TRUE(adiada);
    // Once the dialog is rejected and closed the waiting reread runs and the new amount shows up.
    ASSERT_TRUE(esperar([&] { return restante(5) == 2700.0; }));
    EXPECT_FALSE(w->releitura()->aguardando());
}

TEST_F(TelasOutraEstacaoTest, ADepositConfirmedOnTheOtherWorkstationLeavesTheChequesPanel) {
    TFContasPagar* w = abrir();
    db::Dataset* cheques = esta->dmMovimento->QPesquisaChPagar;
    ASSERT_TRUE(cheques->active());
    // One not deposited yet (a returned one is listed although it has its deposit).
    const int linha = linhaDe(cheques, u"ALINEA"_s, QVariant());
    ASSERT_GE(linha, 0);
    const int cheque = cheques->rowValue(linha, cheques->field(u"CODCHEQUE"_s)->index()).toInt();
    const double valor = cheques->rowValue(linha, cheques->field(u"VALOR"_s)->index()).toDouble();
    const int antes = cheques->recordCount();

    outra->dmMovimento->ConfirmarDepositos({cheque}, QDate::currentDate());
    ASSERT_TRUE(esperar([&] { return cheques->recordCount() == antes - 1; }));
    EXPECT_LT(linhaDe(cheques, u"CODCHEQUE"_s, cheque), 0);
    // The label is recomputed from the cheques still listed, with the same number format the
    // screen uses.
    EXPECT_EQ(w->LbTotalCh->text(), db::formatFloat(u"###,##0.00"_s, soma(cheques, u"VALOR"_s)));
    EXPECT_GT(valor, 0);
}

TEST_F(TelasOutraEstacaoTest, AReversalOnTheOtherWorkstationLeavesContasPagas) {
    // The payment is made before TFContasPagas opens, so its first read already lists it.
    pagarNaOutra(5, 800);
    int pagamento = 0;
    {
        // Short-lived connection only to find the id of the payment just made; it closes when the
        // block ends.
        auto c = testing_support::connectServer(server, remoto);
        db::Transaction t(c.get());
        pagamento =
            db::executeSql(&t, u"SELECT MAX(CODPARCELAPGTO) FROM PARCELASPGTO WHERE CODPARCELA = 5"_s).at(0).toInt();
    }
    TFContasPagas f;
    f.show();
    db::Dataset* pagas = esta->dmAuxiliar->QContasPagas;
    ASSERT_GE(linhaDe(pagas, u"CODPARCELAPGTO"_s, pagamento), 0) << "today's payments";

    outra->dmAuxiliar->AbrirPagamento(pagamento);
    outra->dmAuxiliar->EstornarPagamento(false);
    ASSERT_TRUE(esperar([&] { return linhaDe(pagas, u"CODPARCELAPGTO"_s, pagamento) < 0; }))
        << "Contas Pagas kept a payment reversed elsewhere";
    // The label's payment count follows the rows left after the reversal.
    EXPECT_TRUE(f.LbTotal->text().contains(u"%1 pagamento(s)"_s.arg(pagas->recordCount())));
}
