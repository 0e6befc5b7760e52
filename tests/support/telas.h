#pragma once

#include "common/raiztemporaria.h"
#include "platform/ui/modalstub.h"
#include "support/modulos.h"

#include <QTemporaryDir>

#include <memory>

class TFContasPagar;

namespace testing_support {

// A screen test as the program starts for a person: fresh data modules with ADMIN logged in, the settings root and
// the saved grid layouts in scratch folders, an empty screen registry (the test registers the screens it opens) and
// every modal window answered through `stub`.
class TelaTest : public ModulosTest {
protected:
    TelaTest();
    ~TelaTest() override;
    void SetUp() override;
    void TearDown() override;
    // Windows asked for by data-module operations open through the screen registry, as at start-up.
    void dialogosPeloRegistro();
    // The main window, shown with the logged user; closed at the end of the test.
    TFContasPagar* abrirPrincipal();

    RaizTemporaria raiz;
    QTemporaryDir configuracoes;
    ui::ModalStub stub;
    std::unique_ptr<TFContasPagar> janela;
};

} // namespace testing_support
