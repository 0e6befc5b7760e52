#include "dialogs/telas.h"
#include "support/ambiente.h"
#include "app/tfcontaspagar.h"
#include "data/tdmconf.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "platform/ui/valoredit.h"
#include "support/telas.h"
#include "platform/report/render.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelchpagar.h"
#include "reports/tfrelcontaspagar.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pictures of the main screen with the sample data, to look at: CP_RENDER_DIR=<folder> cp_ui_tests
// --gtest_filter='*.Render*'. (The suite "Telas" already has another fixture class in access/.)
class TelasContasPagar : public testing_support::TelaTest {
protected:
    void SetUp() override {
        pasta = qEnvironmentVariable("CP_RENDER_DIR");
        if (pasta.isEmpty())
            GTEST_SKIP() << "CP_RENDER_DIR not set";
        QDir().mkpath(pasta);
        TelaTest::SetUp();
    }
    void salvar(QWidget* w, const QString& nome) {
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(pasta).filePath(nome)));
    }

    QString pasta;
};

TEST_F(TelasContasPagar, RenderContasPagar) {
    TFContasPagar w(false);
    w.AtualizarUsuario();
    // A few rows selected, as when paying several at once.
    w.show();
    QApplication::processEvents();
    w.Grid->selectionModel()->select(w.Grid->model()->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.Grid->selectionModel()->select(w.Grid->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.EdTotalSelecionado->setValue(w.TotalSelecionado());
    salvar(&w, QStringLiteral("tfcontaspagar.png"));
    // All open installments, with the supplier panel hidden as when started by the suite.
    TFContasPagar s(true);
    s.AtualizarUsuario();
    s.BtnTodosClick();
    salvar(&s, QStringLiteral("tfcontaspagar_todos.png"));
}

} // namespace

namespace {

// The print screens of the main screen's lists and a page of each of their reports.
TEST_F(TelasContasPagar, RenderImprimirListas) {
    qputenv("CONTASPAGAR_RELATORIOS", QByteArray(CP_MODELOS_DIR));
    TFContasPagar w(false);
    w.AtualizarUsuario();
    w.BtnTodosClick();
    {
        TFRelContasPagar f;
        salvar(&f, QStringLiteral("tfrelcontaspagar.png"));
        f.PrepararRelatorio();
        report::renderPageImage(f.host->Report->layout().at(0), 100)
            .save(QDir(pasta).filePath(QStringLiteral("tfrelcontaspagar_pagina.png")));
    }
    TFRelChPagar c;
    salvar(&c, QStringLiteral("tfrelchpagar.png"));
    c.PrepararRelatorio();
    report::renderPageImage(c.host->Report->layout().at(0), 100)
        .save(QDir(pasta).filePath(QStringLiteral("tfrelchpagar_pagina.png")));
    testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
}

} // namespace
