/*
 * Registers the expense entry and the movement detail windows with the screen registry, then calls
 * the other expense registrations. Each registered function builds its window, runs it modally,
 * and returns the modal result.
 */
#include "payables/telas_despesas.h"

#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "payables/abrirdespesas.h"
#include "payables/tfcontaspagas.h"
#include "payables/tflocdesprec.h"
#include "payables/tfmostradadosmov.h"
#include "payables/tfpesqcontaspagaragrupada.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"

#include <QVariant>

void registrarTelasDespesas() {
    telas::registrar(telas::nomes::TFDespesasReceitas, [](QWidget* p, QObject*) { return AbrirEFecharDespesas(p); });
    // The context is a list standing on the movement's row (the main screen's installments), or the movement's
    // code.
    telas::registrar(telas::nomes::TFMostraDadosMov, [](QWidget* p, QObject* contexto) {
        int cod = 0;
        // A dataset context counts only when it is open and has a row; its current row's movement
        // code is used. Otherwise an int delivered through entregas is used. With neither, the
        // code stays 0.
        if (auto* d = qobject_cast<db::Dataset*>(contexto); d && d->active() && !d->isEmpty())
            cod = d->field(QStringLiteral("CODMOVIMENTO"))->asInteger();
        else if (const int* codigo = entregas::de<int>(contexto))
            cod = *codigo;
        TFMostraDadosMov f(cod, p);
        return execModal(&f);
    });
    registrarPesquisaAgrupada();
    registrarContasPagas();
    registrarPesquisasDespesas();
}
