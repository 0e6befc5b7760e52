#include "access/telas_acesso.h"

#include "access/tfusuarios.h"
#include "dialogs/telas.h"
#include "platform/ui/modal.h"

void registrarTelasAcesso() {
    telas::registrar(QStringLiteral("TFUsuarios"), [](QWidget* p, QObject*) {
        TFUsuarios f(p);
        return execModal(&f);
    });
}
