#include "registers/telas_cadastros.h"

#include "dialogs/telas.h"
#include "platform/ui/modal.h"
#include "registers/tfescolhaplano.h"
#include "registers/tflocforn.h"
#include "registers/tfpesqforncedor.h"

void registrarTelasCadastros() {
    telas::registrar(QStringLiteral("TFPesqForncedor"), [](QWidget* p, QObject*) {
        TFPesqForncedor f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFLocForn"), [](QWidget* p, QObject*) {
        TFLocForn f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFEscolhaPlano"), [](QWidget*, QObject*) {
        return execModal(TFEscolhaPlano::instancia());
    });
}
