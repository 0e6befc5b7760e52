#include "payment/telas_pagamento.h"

#include "dialogs/telas.h"
#include "payment/tfpagamento.h"
#include "payment/tfpagamentoemconta.h"
#include "payment/tfpagamentovarias.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/ui/modal.h"

void registrarTelasPagamento() {
    telas::registrar(QStringLiteral("TFPagamento"), [](QWidget* p, QObject*) {
        TFPagamento f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPagamentoVarias"), [](QWidget* p, QObject* contexto) {
        // The main screen hands over the total of the selection as its list showed it.
        TFPagamentoVarias f(contexto ? contexto->property("EdTotalPagar").toDouble() : 0.0, p);
        if (contexto)
            f.Parcelas = contexto->property("Parcelas").toString();
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPagamentoEmConta"), [](QWidget* p, QObject* contexto) {
        TFPagamentoEmConta f(contexto ? contexto->property("EdTotalPagar").toDouble() : 0.0, p);
        if (contexto)
            f.Parcelas = contexto->property("Parcelas").toString();
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPesqCHCarteiraPPgto"), [](QWidget* p, QObject*) {
        TFPesqCHCarteiraPPgto f(p);
        return execModal(&f);
    });
}
