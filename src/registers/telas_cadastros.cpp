/*
 * Maps each screen name to a factory that builds the dialog on the stack with the caller's parent,
 * shows it through execModal and returns that result. Each call gets a fresh dialog, which is
 * destroyed when the factory returns.
 */
#include "registers/telas_cadastros.h"

#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/ui/modal.h"
#include "registers/tfempresa.h"
#include "registers/tfescolhaplano.h"
#include "registers/tflocforn.h"
#include "registers/tfpesqcfop.h"
#include "registers/tfpesqcidades.h"
#include "registers/tfpesqforncedor.h"
#include "registers/tfpesqfuncionario.h"
#include "registers/tfpesqpgto.h"

void registrarTelasCadastros() {
    // The QObject* argument is ignored by each factory here.
    telas::registrar(telas::nomes::TFPesqForncedor, [](QWidget* p, QObject*) {
        TFPesqForncedor f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFLocForn, [](QWidget* p, QObject*) {
        TFLocForn f(p);
        return execModal(&f);
    });
    // The plan chooser is not built here: its shared instance from TFEscolhaPlano::instancia() is
    // shown, and the parent passed in is ignored.
    telas::registrar(telas::nomes::TFEscolhaPlano,
                     [](QWidget*, QObject*) { return execModal(TFEscolhaPlano::instancia()); });
    telas::registrar(telas::nomes::TFPesqCidades, [](QWidget* p, QObject*) {
        TFPesqCidades f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPesqPgto, [](QWidget* p, QObject*) {
        TFPesqPgto f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPesqCFOP, [](QWidget* p, QObject*) {
        TFPesqCFOP f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPesqFuncionario, [](QWidget* p, QObject*) {
        TFPesqFuncionario f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFEmpresa, [](QWidget* p, QObject*) {
        TFEmpresa f(p);
        return execModal(&f);
    });
}
