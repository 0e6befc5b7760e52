/*
 * Registers two dialogs in telas under their names, so other code opens them by name; each factory
 * runs its dialog modally and returns the dialog's result code.
 */
#include "app/telas_configuracoes.h"

#include "app/tfmenuconfiguracoes.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfconfiggrids.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modal.h"

void registrarTelasConfiguracoes() {
    telas::registrar(telas::nomes::TFMenuConfiguracoes, [](QWidget* p, QObject*) {
        TFMenuConfiguracoes f(p);
        return execModal(&f);
    });
    // The context is the grid whose columns are shown or hidden.
    telas::registrar(telas::nomes::TFConfigGrids, [](QWidget* p, QObject* contexto) {
        // Any context that is not a DbGrid, null included, returns Rejected without building the
        // dialog.
        auto* grade = qobject_cast<DbGrid*>(contexto);
        if (!grade)
            return int(QDialog::Rejected);
        TFConfigGrids f(grade, p);
        return execModal(&f);
    });
}
