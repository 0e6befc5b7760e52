/*
 * Loads the single RECIBO row chosen by CodRecibo into the print screen's master query, names its
 * pipeline "Recibo" and then loads the chosen model.
 */
#include "receipts/tfrelrecibo.h"

#include "platform/db/dataset.h"
#include "platform/db/queries.h"
#include "dialogs/impressao/tfbuilder.h"

TFRelRecibo::TFRelRecibo(QWidget* parent)
    : TelaImpressao(tipoModelo(), {modeloPadrao()}, QStringLiteral("Imprimir Recibo"), parent) {
    setWindowTitle(QStringLiteral("Imprimir Recibo"));
}

bool TFRelRecibo::PrepararRelatorio() {
    db::BusyCursor cursor;
    db::Dataset* q = host->QMaster;
    // Closed first so the new SQL and parameter take effect on the next open.
    q->close();
    q->setSql(QStringList{QStringLiteral("SELECT * FROM RECIBO"), QStringLiteral("WHERE CODRECIBO=:CODRECIBO")});
    q->paramByName(QStringLiteral("CODRECIBO")).setValue(CodRecibo);
    host->PipeMaster->setName(QStringLiteral("Recibo"));
    q->open();
    carregarModelo();
    return true;
}
