/*
 * Saves PNG pictures of the splash, login and grouped payables search windows for a person to
 * inspect, and skips unless CP_RENDER_DIR names a folder. TelasInicio builds on ModulosTest for
 * the data modules. Its salvar method shows a widget, lets pending events and a 200 ms wait pass
 * so layout and painting finish, then grabs the widget into <folder>/<name>.png.
 */
#include "access/tflogin.h"
#include "app/tfsplash.h"
#include "data/tdmlk.h"
#include "payables/tfpesqcontaspagaragrupada.h"
#include "support/modulos.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

// Pictures of the start-up windows for a person to look at: CP_RENDER_DIR=<folder> cp_ui_tests --gtest_filter=*.Render*
class TelasInicio : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        pasta = qEnvironmentVariable("CP_RENDER_DIR");
        // The skip comes before the base SetUp, so no data modules are loaded when no pictures are
        // wanted.
        if (pasta.isEmpty())
            GTEST_SKIP() << "set CP_RENDER_DIR to render the screens";
        QDir().mkpath(pasta);
        ModulosTest::SetUp();
    }
    void salvar(QWidget* w, const QString& nome) {
        w->show();
        QApplication::processEvents();
        QTest::qWait(200);
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
    }
    QString pasta;
};

TEST_F(TelasInicio, RenderInicio) {
    TFSplash splash;
    splash.texto(QStringLiteral("Abrindo Filiais"));
    splash.Gauge1->setValue(8);
    salvar(&splash, QStringLiteral("splash"));
    TFLogin login;
    login.show();
    QApplication::processEvents();
    // An unknown login followed by Enter, so the picture shows the window after that lookup rather
    // than when it is empty.
    QTest::keyClicks(login.EdLogin, QStringLiteral("NINGUEM"));
    QTest::keyClick(login.EdLogin, Qt::Key_Return);
    salvar(&login, QStringLiteral("login"));
}

TEST_F(TelasInicio, RenderPesquisaAgrupada) {
    db::Dataset* forn = DmLk()->QLocFornecedores;
    forn->open();
    // The supplier dataset is open and on the Copel row when the form is built.
    forn->locate(QStringLiteral("NOME"), QStringLiteral("Copel"));
    TFPesqContasPagarAgrupada f;
    f.RbPeriodo->setChecked(true);
    salvar(&f, QStringLiteral("TFPesqContasPagarAgrupada"));
}
