#include "receipts/tfimprimerecibopagamento.h"

#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/queries.h"
#include "dialogs/impressao/tfbuilder.h"

TFImprimeReciboPagamento::TFImprimeReciboPagamento(QWidget* parent)
    : TelaImpressao(tipoModelo(), {modeloPadrao()}, QStringLiteral("Recibo de Pagamento"), parent) {
    setWindowTitle(QStringLiteral("Imprimir"));
}

bool TFImprimeReciboPagamento::PrepararRelatorio() {
    db::BusyCursor cursor;
    // No selection cannot happen; an empty list still gives a valid statement, with no rows.
    const QString lista = Parcelas.isEmpty() ? QStringLiteral("NULL") : Parcelas;
    const auto preparar = &TelaImpressao::prepararSlot;
    preparar(host->QMaster, host->PipeMaster,
             {QStringLiteral("SELECT * FROM SPCONTASPAGAS"), QStringLiteral("WHERE PAGO = 'S'"),
              QStringLiteral("AND CODPARCELA IN (") + lista + QLatin1Char(')')},
             QStringLiteral("PARCELAS"));
    preparar(host->Q1, host->Pipe1,
             {QStringLiteral("SELECT PG.* FROM PARCELASPGTO PG"),
              QStringLiteral("WHERE PG.CODPARCELAPGTO NOT IN(SELECT CHP.CODPARCELAPGTO FROM  CHPARCELAS CHP)"),
              QStringLiteral("AND PG.CODPARCELA IN (") + lista + QLatin1Char(')')},
             QStringLiteral("Dinheiro"));
    // A cheque that paid several of the installments is one cheque handed over: listed once, so that the
    // receipt adds up to what was paid.
    preparar(host->Q2, host->Pipe2,
             {QStringLiteral("SELECT CH.* FROM CHEQUES CH"),
              QStringLiteral("WHERE CH.CODCHEQUE IN (SELECT CHP.CODCHEQUE FROM PARCELASPGTO PG"),
              QStringLiteral("JOIN CHPARCELAS CHP ON (CHP.CODPARCELAPGTO = PG.CODPARCELAPGTO)"),
              QStringLiteral("AND PG.CODPARCELA IN (") + lista + QStringLiteral("))"),
              QStringLiteral("ORDER BY CH.CODCHEQUE")},
             QStringLiteral("CHEQUES"));
    // The several-installments payment links every payment row to every cheque and writes no row of its own
    // for the cash, so the cash part is what was paid less the cheques; discounts were not paid.
    const QString emLista = QStringLiteral("PG.CODPARCELA IN (") + lista + QLatin1Char(')');
    const QString pagos =
        QStringLiteral("COALESCE((SELECT SUM(PG.VALOR) FROM PARCELASPGTO PG WHERE %1), 0) - "
                       "COALESCE((SELECT SUM(D.VALOR) FROM DESCONTOPARCELA D WHERE D.CODDESCONTOPARCELA IN "
                       "(SELECT L.CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON "
                       "(PG.CODPARCELAPGTO = L.CODPARCELAPGTO) WHERE %1)), 0)")
            .arg(emLista);
    const QString cheques =
        QStringLiteral("COALESCE((SELECT SUM(CH.VALOR) FROM CHEQUES CH WHERE CH.CODCHEQUE IN (SELECT CHP.CODCHEQUE "
                       "FROM PARCELASPGTO PG JOIN CHPARCELAS CHP ON (CHP.CODPARCELAPGTO = PG.CODPARCELAPGTO) "
                       "WHERE %1)), 0)")
            .arg(emLista);
    preparar(
        host->QID1, host->PipeId1,
        {QStringLiteral("SELECT ROUND(%1, 2) AS PAGO, ROUND(%2, 2) AS CHEQUES, ROUND(%1, 2) - ROUND(%2, 2) AS DINHEIRO")
             .arg(pagos, cheques),
         QStringLiteral("FROM RDB$DATABASE")},
        QStringLiteral("TOTAIS"));
    carregarModelo();
    return true;
}
