/*
 * Builds the cheques-to-pay printout. DmMovimento's cheque search goes to the host's master slot
 * under the name "Cheques", then the matrix or other template is loaded according to the printer
 * radio.
 */
#include "reports/tfrelchpagar.h"

#include "data/datamodules.h"
#include "data/tdmmovimento.h"
#include "platform/db/queries.h"
#include "dialogs/impressao/tfbuilder.h"

#include <QRadioButton>

TFRelChPagar::TFRelChPagar(QWidget* parent)
    : TelaImpressao(QStringLiteral("FRelChPagar"), QStringLiteral("Cheques a Pagar"), parent, ModelosFixos{}) {
    setWindowTitle(QStringLiteral("Cheques a Pagar"));
}

bool TFRelChPagar::PrepararRelatorio() {
    db::BusyCursor cursor;
    // The slot name is the one the templates read.
    copiarLista(DmMovimento()->QPesquisaChPagar, host->QMaster, host->PipeMaster, QStringLiteral("Cheques"));
    carregarArquivo(RbMatricial->isChecked() ? modeloMatricial() : modeloOutros());
    nomearDocumento(QStringLiteral("Cheques a Pagar"));
    return true;
}
