#include "receipts/telas_recibos.h"

#include "data/datamodules.h"
#include "data/tdmmovimento.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "data/sqltexto.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "receipts/tfimprimerecibopagamento.h"
#include "receipts/tfrelrecibo.h"
#include "receipts/tfrecibo.h"
#include "data/tdmauxiliar.h"

namespace {

// The installments the payment worked on, as the payment hands them over, or the open list's current one.
QString parcelasDoPagamento(QObject* contexto) {
    if (const entregas::Selecao* s = entregas::de<entregas::Selecao>(contexto); s && !s->parcelas.isEmpty())
        return s->parcelas;
    db::Dataset* d = DmMovimento()->QContasPagar;
    if (!d->active() || d->isEmpty())
        return {};
    return sqltexto::Aspas(d->value(QStringLiteral("CODPARCELA")).toString());
}

} // namespace

void registrarTelasRecibos() {
    telas::registrar(telas::nomes::TFImprimeReciboPagamento, [](QWidget* p, QObject* contexto) {
        TFImprimeReciboPagamento f(p);
        f.Parcelas = parcelasDoPagamento(contexto);
        return execModal(&f);
    });
    // The caller has appended the receipt to QRecibo.
    telas::registrar(telas::nomes::TFRecibo, [](QWidget* p, QObject*) {
        TFRecibo f(p);
        return execModal(&f);
    });
    // The receipt just saved on the receipt screen.
    telas::registrar(telas::nomes::TFRelRecibo, [](QWidget* p, QObject*) {
        TFRelRecibo f(p);
        db::Dataset* r = DmAuxiliar()->QRecibo;
        f.CodRecibo = r->active() && !r->isEmpty() ? r->value(QStringLiteral("CODRECIBO")).toInt() : 0;
        return execModal(&f);
    });
}
