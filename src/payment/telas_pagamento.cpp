#include "payment/telas_pagamento.h"

#include "dialogs/telas.h"
#include "payment/tfpagamento.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/ui/modal.h"

void registrarTelasPagamento() {
    telas::registrar(QStringLiteral("TFPagamento"), [](QWidget* p, QObject*) {
        TFPagamento f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPesqCHCarteiraPPgto"), [](QWidget* p, QObject*) {
        TFPesqCHCarteiraPPgto f(p);
        return execModal(&f);
    });
}
