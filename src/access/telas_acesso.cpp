/*
 * Maps the users screen's registered name to a factory that runs TFUsuarios as a modal dialog.
 */
#include "access/telas_acesso.h"

#include "access/tfusuarios.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/ui/modal.h"

void registrarTelasAcesso() {
    telas::registrar(telas::nomes::TFUsuarios, [](QWidget* p, QObject*) {
        TFUsuarios f(p);
        return execModal(&f);
    });
}
