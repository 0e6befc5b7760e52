#include "reports/telas_relatorios.h"
#include "reports/tffluxocaixa.h"

#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/ui/modal.h"
#include "reports/tfrelchpagar.h"
#include "reports/tfrelcompra.h"
#include "reports/tfrelcontaspagar.h"
#include "reports/tfrelpesquisa.h"

void registrarTelasRelatorios() {
    // Both read the lists where the main screen and the cheque search left them.
    telas::registrar(telas::nomes::TFRelContasPagar, [](QWidget* p, QObject*) {
        TFRelContasPagar f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFRelChPagar, [](QWidget* p, QObject*) {
        TFRelChPagar f(p);
        return execModal(&f);
    });
    // The entry screen stands QMovimentos on the expense to print.
    telas::registrar(telas::nomes::TFRelCompra, [](QWidget* p, QObject*) {
        TFRelCompra f(p);
        return execModal(&f);
    });
    // A search screen's live list, handed over with its name.
    registrarRelPesquisa();
    registrarFluxoCaixa();
}
