#include "reports/telas_relatorios.h"

#include "dialogs/telas.h"
#include "platform/ui/modal.h"
#include "reports/tfrelcompra.h"

void registrarTelasRelatorios() {
    // The entry screen stands QMovimentos on the expense to print.
    telas::registrar(QStringLiteral("TFRelCompra"), [](QWidget* p, QObject*) {
        TFRelCompra f(p);
        return execModal(&f);
    });
}
