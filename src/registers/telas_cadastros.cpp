#include "registers/telas_cadastros.h"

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
    telas::registrar(QStringLiteral("TFPesqForncedor"), [](QWidget* p, QObject*) {
        TFPesqForncedor f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFLocForn"), [](QWidget* p, QObject*) {
        TFLocForn f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFEscolhaPlano"),
                     [](QWidget*, QObject*) { return execModal(TFEscolhaPlano::instancia()); });
    telas::registrar(QStringLiteral("TFPesqCidades"), [](QWidget* p, QObject*) {
        TFPesqCidades f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPesqPgto"), [](QWidget* p, QObject*) {
        TFPesqPgto f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPesqCFOP"), [](QWidget* p, QObject*) {
        TFPesqCFOP f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFPesqFuncionario"), [](QWidget* p, QObject*) {
        TFPesqFuncionario f(p);
        return execModal(&f);
    });
    telas::registrar(QStringLiteral("TFEmpresa"), [](QWidget* p, QObject*) {
        TFEmpresa f(p);
        return execModal(&f);
    });
}
