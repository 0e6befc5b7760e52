/*
 * Prepares each screen test and tears it down. The settings variable points at the scratch folder
 * before the base set-up runs. The main window is destroyed before the data modules are.
 */
#include "support/telas.h"
#include "support/ambiente.h"

#include "app/tfcontaspagar.h"
#include "dialogs/telas.h"
#include "platform/ui/application.h"

#include <QApplication>

namespace testing_support {

TelaTest::TelaTest() = default;
TelaTest::~TelaTest() = default;

void TelaTest::SetUp() {
    qputenv("CONTASPAGAR_CONFIGURACOES", configuracoes.path().toUtf8());
    ModulosTest::SetUp();
    ui::clearTerminateRequest();
    telas::limpar();
    ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
}

void TelaTest::TearDown() {
    janela.reset();
    telas::limpar();
    ModulosTest::TearDown();
    testing_support::restaurarPasta("CONTASPAGAR_CONFIGURACOES");
}

void TelaTest::dialogosPeloRegistro() {
    // Opens the screen registered under that name, with no parent window.
    tela->dialogo = [](const QString& nome, QObject* ctx) { return telas::abrir(nome, nullptr, ctx); };
}

TFContasPagar* TelaTest::abrirPrincipal() {
    janela = std::make_unique<TFContasPagar>(false);
    janela->AtualizarUsuario();
    janela->show();
    // Runs the pending events, so the window has handled its showing before the test inspects it.
    QApplication::processEvents();
    return janela.get();
}

} // namespace testing_support
