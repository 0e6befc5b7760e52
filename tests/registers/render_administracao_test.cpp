/*
 * Renders administration and registration screens, with the fixture's sample data, as PNG files in
 * the folder named by CP_RENDER_DIR, and skips every test when it is unset. Each block places the
 * dataset behind a screen on a record, builds the list or edit form only after that, grabs it, and
 * cancels any pending edit so the next block starts from a browsing dataset. The sub-screens of
 * users, company and settings are reached by calling their button handlers directly before
 * grabbing.
 */
#include "access/tfacoes.h"
#include "access/tftabelas.h"
#include "access/tfusuarios.h"
#include "app/tfcontaspagar.h"
#include "app/tfmenuconfiguracoes.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "dialogs/telas.h"
#include "dialogs/tfconfiggrids.h"
#include "platform/db/queries.h"
#include "platform/ui/modalstub.h"
#include "registers/tfcfop.h"
#include "registers/tfcidades.h"
#include "registers/tfempresa.h"
#include "registers/tffilial.h"
#include "registers/tfpesqcfop.h"
#include "registers/tfpesqcidades.h"
#include "registers/tfpesqfuncionario.h"
#include "registers/tfpesqpgto.h"
#include "registers/tfplanopgto.h"
#include "support/telas.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Pictures of the administration screens with the sample data, to look at:
// CP_RENDER_DIR=<folder> cp_ui_tests --gtest_filter='*.Render*'.
class TelasAdministracao : public testing_support::TelaTest {
protected:
    void SetUp() override {
        // The folder is read and the test skipped before the base SetUp, so no fixture work is
        // done when no pictures are wanted.
        pasta = qEnvironmentVariable("CP_RENDER_DIR");
        if (pasta.isEmpty())
            GTEST_SKIP() << "CP_RENDER_DIR not set";
        // Creates the whole path if needed and does nothing if it already exists.
        QDir().mkpath(pasta);
        TelaTest::SetUp();
    }
    // Shows the widget and runs pending events so layout and painting are finished before the
    // grab. It uses EXPECT, so one failed save does not stop the remaining pictures.
    void salvar(QWidget* w, const QString& nome) {
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png"))));
    }
    QString pasta;
};

TEST_F(TelasAdministracao, RenderRegistrosSimples) {
    {
        TFPesqCidades l;
        db::Dataset* c = Dm()->QCidades;
        // Record 5 is marked inactive and posted, so the list shows an inactive city. This change
        // is kept, not cancelled.
        c->locate(QStringLiteral("CODCIDADE"), 5);
        c->edit();
        c->field(QStringLiteral("STATUS"))->setValue(QStringLiteral("I"));
        c->post();
        salvar(&l, QStringLiteral("TFPesqCidades"));
        // A second edit is opened before the edit form is built, and the cancel below discards
        // only that edit.
        c->edit();
        TFCidades e;
        salvar(&e, QStringLiteral("TFCidades"));
        c->cancel();
    }
    {
        // The plans table is opened, ordered by description, before the list that shows it is
        // built.
        db::AbrirTabela(Dm()->QPlanosPgto, QStringLiteral("PLANOSPAGAMENTO"), QString(), QStringLiteral("DESCRICAO"));
        TFPesqPgto l;
        salvar(&l, QStringLiteral("TFPesqPgto"));
        Dm()->QPlanosPgto->locate(QStringLiteral("CODPLANOPGTO"), 6);
        Dm()->QPlanosPgto->edit();
        TFPlanoPgto e;
        salvar(&e, QStringLiteral("TFPlanoPgto"));
        Dm()->QPlanosPgto->cancel();
    }
    {
        db::AbrirTabela(DmMovimento()->QCFOP, QStringLiteral("CFOP"), QString(), QStringLiteral("DESCRICAO"));
        TFPesqCFOP l;
        salvar(&l, QStringLiteral("TFPesqCFOP"));
        DmMovimento()->QCFOP->first();
        DmMovimento()->QCFOP->edit();
        TFCFOP e;
        salvar(&e, QStringLiteral("TFCFOP"));
        DmMovimento()->QCFOP->cancel();
    }
}

TEST_F(TelasAdministracao, RenderUsuariosEmpresa) {
    {
        TFUsuarios u;
        Dmconf()->QUsuarios->locate(QStringLiteral("LOGIN"), QStringLiteral("MARIA"));
        salvar(&u, QStringLiteral("TFUsuarios"));
        // The two handlers open the tables and actions sub-screens, which are then reached through
        // tabelas() and acoes().
        u.BtnTabelasClick();
        u.BtnAcoesClick();
        salvar(u.tabelas(), QStringLiteral("TFTabelas"));
        salvar(u.acoes(), QStringLiteral("TFAcoes"));
    }
    {
        TFPesqFuncionario f;
        salvar(&f, QStringLiteral("TFPesqFuncionario"));
    }
    {
        TFEmpresa e;
        salvar(&e, QStringLiteral("TFEmpresa"));
        Dmconf()->QFiliais->first();
        TFFilial f;
        salvar(&f, QStringLiteral("TFFilial"));
        // The branch form is cancelled before the company form that was opened first.
        f.BtnCancelarClick();
        e.BtnCancelarClick();
    }
    {
        TFMenuConfiguracoes m;
        salvar(&m, QStringLiteral("TFMenuConfiguracoes"));
        m.GeralClick();
        salvar(&m, QStringLiteral("TFMenuConfiguracoes_Geral"));
        m.EmpresaClick();
        salvar(&m, QStringLiteral("TFMenuConfiguracoes_Empresa"));
        m.UsuariosClick();
        salvar(&m, QStringLiteral("TFMenuConfiguracoes_Usuarios"));
        m.CopiaClick();
        salvar(&m, QStringLiteral("TFMenuConfiguracoes_Copia"));
        // Two No answers are queued for the modal questions that closing the settings menu may
        // raise.
        stub.answer(QMessageBox::No).answer(QMessageBox::No);
        m.close();
    }
    {
        // The payables screen is shown first, so its Grid exists on screen when the grid settings
        // dialog is built on it.
        TFContasPagar w(false);
        w.show();
        TFConfigGrids g(w.Grid, &w);
        salvar(&g, QStringLiteral("TFConfigGrids"));
    }
}

} // namespace
