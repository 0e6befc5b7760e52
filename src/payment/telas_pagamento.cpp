/*
 * Registers the four payment screens by name; each factory builds its dialog on the stack and
 * returns the execModal result. The two multi-installment screens take an optional Selecao from
 * the context. Its total goes to the constructor and its installments into Parcelas before the
 * dialog runs. Without a Selecao, the total is zero and Parcelas stays as constructed.
 */
#include "payment/telas_pagamento.h"

#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "payment/tfpagamento.h"
#include "payment/tfpagamentoemconta.h"
#include "payment/tfpagamentovarias.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/ui/modal.h"

void registrarTelasPagamento() {
    telas::registrar(telas::nomes::TFPagamento, [](QWidget* p, QObject*) {
        TFPagamento f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPagamentoVarias, [](QWidget* p, QObject* contexto) {
        // The main screen hands over the total of the selection as its list showed it.
        const entregas::Selecao* s = entregas::de<entregas::Selecao>(contexto);
        TFPagamentoVarias f(s ? s->total : 0.0, p);
        // Parcelas is assigned after construction but before execModal, so the dialog sees it only
        // once it starts running.
        if (s)
            f.Parcelas = s->parcelas;
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPagamentoEmConta, [](QWidget* p, QObject* contexto) {
        const entregas::Selecao* s = entregas::de<entregas::Selecao>(contexto);
        TFPagamentoEmConta f(s ? s->total : 0.0, p);
        if (s)
            f.Parcelas = s->parcelas;
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPesqCHCarteiraPPgto, [](QWidget* p, QObject*) {
        TFPesqCHCarteiraPPgto f(p);
        return execModal(&f);
    });
}
