/*
 * Renders the register and expense screens to PNG files in the folder named by CP_RENDER_DIR, and
 * skips when that variable is unset. The local Ambiente wraps the module fixture so that one plain
 * TEST can set up and tear down the sample database itself. Each screen is shown, its pending
 * events are processed, and the widget is grabbed into a file named after the screen. The expense
 * form is filled through focus changes and key presses before its capture, and a ModalStub answers
 * or captures the dialogs opened along the way.
 */
#include "data/tdm.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payables/abrirdespesas.h"
#include "payables/tfajuda.h"
#include "payables/tfdespesasreceitas.h"
#include "payables/tfmostradadosmov.h"
#include "payables/tfmostrapgtoparcelas.h"
#include "payables/tfparcelasmov.h"
#include "platform/db/statement.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "registers/telas_cadastros.h"
#include "registers/tfescolhaplano.h"
#include "registers/tffornecedores.h"
#include "registers/tflocforn.h"
#include "registers/tfpesqforncedor.h"
#include "support/modulos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The data modules over the sample database, outside a fixture so the test keeps the suite name "Telas".
struct Ambiente : testing_support::ModulosTest {
    // An empty body lets the fixture be built directly; subir and descer only expose SetUp and
    // TearDown, which testing::Test keeps protected.
    void TestBody() override {}
    void subir() { SetUp(); }
    void descer() { TearDown(); }
    bool entrar(const QString& login) { return logar(login); }
};

// Showing the widget and processing events first lets layout and painting finish before grab; the
// file is written as pasta/nome.png.
void salvar(QWidget* w, const QString& pasta, const QString& nome) {
    w->show();
    QApplication::processEvents();
    w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

TEST(Telas, RenderCadastrosEDespesas) {
    const QString pasta = qEnvironmentVariable("CP_RENDER_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CP_RENDER_DIR not set";
    // mkpath also creates any missing parent folders, so a nested CP_RENDER_DIR works.
    QDir().mkpath(pasta);
    Ambiente amb;
    amb.subir();
    ASSERT_TRUE(amb.entrar(QStringLiteral("ADMIN")));
    registrarTelasCadastros();
    ui::ModalStub stub;
    {
        TFPesqForncedor lista;
        salvar(&lista, pasta, QStringLiteral("TFPesqForncedor"));
        // Supplier 1 is put in edit so the edit form shows that record; cancel afterwards discards
        // the edit instead of posting it.
        Dm()->QFornecedores->locate(QStringLiteral("CODFORNECEDOR"), 1);
        Dm()->QFornecedores->edit();
        TFFornecedores edicao;
        salvar(&edicao, pasta, QStringLiteral("TFFornecedores"));
        Dm()->QFornecedores->cancel();
    }
    {
        TFLocForn picker;
        salvar(&picker, pasta, QStringLiteral("TFLocForn"));
        DmLk()->FiltrarPlanos(QString());
        // The chooser is not owned here, so after the capture it is hidden rather than deleted.
        TFEscolhaPlano* plano = TFEscolhaPlano::instancia();
        salvar(plano, pasta, QStringLiteral("TFEscolhaPlano"));
        plano->hide();
    }
    AbrirDespesas();
    {
        TFDespesasReceitas f;
        f.show();
        QApplication::processEvents();
        // F2 goes to the focused control, or to the form when nothing has focus, as a person's key
        // press would.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2);
        f.EdValor->setFocus();
        f.EdValor->setText(QStringLiteral("1250,40"));
        f.EdDescricao->setFocus();
        f.EdDescricao->setText(QStringLiteral("Aluguel do galpão - março"));
        // The filter leaves only supplier 3, so the supplier dialog accepted by the queued answer
        // takes that one.
        DmLk()->FiltrarFornecedores(QStringLiteral("AND CODFORNECEDOR = '3'"));
        stub.answer(QDialog::Accepted);
        f.BtnFornecedor->click();
        f.EdNrDocumento->setFocus();
        f.EdNrDocumento->setText(QStringLiteral("NF 004512"));
        f.CbFormaPgto->setFocus();
        const int i = f.CbFormaPgto->findText(QStringLiteral("30/60/90 dias"));
        f.CbFormaPgto->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt reserves for user interaction,
        // so the signal is emitted by hand for the form to react as to a choice.
        emit f.CbFormaPgto->activated(i);
        // The installments dialog is grabbed from inside its handler, while it is still open, and
        // then rejected.
        stub.then(
            [&pasta](ui::ModalRequest& r) {
                r.dialog->grab().save(QDir(pasta).filePath(QStringLiteral("TFParcelasMov.png")));
            },
            QDialog::Rejected);
        f.BtnParcelas->click();
        f.EdValor->setFocus();
        salvar(&f, pasta, QStringLiteral("TFDespesasReceitas"));
        TFAjuda* ajuda = TFAjuda::instancia();
        ajuda->preparar({QStringLiteral("DP - DESPESAS"), QStringLiteral("RE - RECEITA"),
                         QStringLiteral("DF - DESPESAS COM FUNCIONARIOS")});
        salvar(ajuda, pasta, QStringLiteral("TFAjuda"));
        ajuda->hide();
    }
    FecharDespesas();
    {
        // A sample movement whose installments have payments.
        const auto r =
            db::executeSql(Dm()->Transaction,
                           QStringLiteral("SELECT FIRST 1 C.CODMOVIMENTO FROM PARCELASPGTO PG JOIN PARCELASCONTAS P ON "
                                          "P.CODPARCELA = PG.CODPARCELA JOIN CONTASPAGARRECEBER C ON C.CODCONTA = "
                                          "P.CODCONTA ORDER BY 1"));
        // The sample must hold at least one movement whose installments have payments, or the
        // payments window has nothing to show.
        ASSERT_FALSE(r.empty());
        TFMostraDadosMov detalhes(r.at(0).toInt());
        salvar(&detalhes, pasta, QStringLiteral("TFMostraDadosMov"));
        // Stops on the first installment with at least one payment row, so the payments window is
        // opened on a row that lists something.
        detalhes.QParcelas->first();
        for (; !detalhes.QParcelas->eof(); detalhes.QParcelas->next())
            if (db::executeSql(Dm()->Transaction,
                               QStringLiteral("SELECT COUNT(*) FROM PARCELASPGTO WHERE CODPARCELA = ?"),
                               {detalhes.QParcelas->value(QStringLiteral("CODPARCELA"))})
                    .at(0)
                    .toInt() > 0)
                break;
        TFMostraPgtoParcelas* pg = TFMostraPgtoParcelas::mostrar(detalhes.QParcelas, &detalhes);
        salvar(pg, pasta, QStringLiteral("TFMostraPgtoParcelas"));
        // processEvents lets the close take effect before the details form leaves scope.
        TFMostraPgtoParcelas::fechar();
        QApplication::processEvents();
    }
    // Zero pending means every queued answer and action was used by some dialog.
    EXPECT_EQ(stub.pending(), 0u);
    amb.descer();
}

} // namespace
