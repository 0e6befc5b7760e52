/*
 * Registers a factory for each cheque screen with the screen registry. Each factory builds its
 * dialog on the stack over the given parent and returns execModal's result, so the dialog lives
 * only while it is modal. The returned-cheques warning differs: it is shown without waiting and
 * returns 1 at once. Only the print screen reads the context object.
 */
#include "cheques/telas_cheques.h"

#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "cheques/tfcheque.h"
#include "cheques/tfchpagarid.h"
#include "cheques/tforigemcheque.h"
#include "cheques/tfpesqchpagar.h"
#include "cheques/tfchequemov.h"
#include "cheques/tfdevolvecheque.h"
#include "cheques/tfdevolvidos.h"
#include "cheques/tfimprimecheque.h"
#include "data/tdmmovimento.h"
#include "platform/ui/modal.h"

#include <QApplication>

void registrarTelasCheques() {
    telas::registrar(telas::nomes::TFCheque, [](QWidget* p, QObject*) {
        TFCheque f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFChPagarID, [](QWidget* p, QObject*) {
        TFChPagarID f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFPesqChPagar, [](QWidget* p, QObject*) {
        TFPesqChPagar f(p);
        // The total is worked out before the modal loop starts.
        f.AtualizarTotal();
        return execModal(&f);
    });
    registrarJanelasOrigem();
    telas::registrar(telas::nomes::TFImprimeCheque, [](QWidget* p, QObject* c) {
        TFImprimeCheque f(p);
        // The context is whatever the caller passed, e.g. the code and amount from TFChequeMov or
        // the QCheques dataset from TFChPagarID.
        f.lerCheque(c);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFChequeMov, [](QWidget* p, QObject*) {
        TFChequeMov f(p);
        return execModal(&f);
    });
    telas::registrar(TDmMovimento::dialogoDevolveCheque(), [](QWidget* p, QObject*) {
        // With no parent given, the active window becomes the parent so the dialog opens over it.
        TFDevolveCheque f(p ? p : QApplication::activeWindow());
        return execModal(&f);
    });
    // A warning: shown without waiting.
    telas::registrar(TDmMovimento::dialogoDevolvidos(), [](QWidget* p, QObject*) {
        TFDevolvidos::mostrar(p ? p : QApplication::activeWindow());
        // Returns at once; the window stays open after the factory ends.
        return 1;
    });
}
