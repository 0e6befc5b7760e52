/*
 * Prints the payables list. DmMovimento's open installments go to the master slot as
 * "CONTAS_PAGAR" and its cheque search to the ID1 slot as "CHEQUES", then the user's chosen model
 * is loaded.
 */
#include "reports/tfrelcontaspagar.h"

#include "data/datamodules.h"
#include "data/tdmmovimento.h"
#include "platform/db/queries.h"
#include "dialogs/impressao/tfbuilder.h"

TFRelContasPagar::TFRelContasPagar(QWidget* parent)
    : TelaImpressao(tipoModelo(), modelosPadrao(), QStringLiteral("Imprimir"), parent) {
    setWindowTitle(QStringLiteral("Imprimir"));
}

bool TFRelContasPagar::PrepararRelatorio() {
    db::BusyCursor cursor;
    TDmMovimento* m = DmMovimento();
    copiarLista(m->QContasPagar, host->QMaster, host->PipeMaster, QStringLiteral("CONTAS_PAGAR"));
    copiarLista(m->QPesquisaChPagar, host->QID1, host->PipeId1, QStringLiteral("CHEQUES"));
    carregarModelo();
    nomearDocumento(QStringLiteral("Imprimir"));
    return true;
}
