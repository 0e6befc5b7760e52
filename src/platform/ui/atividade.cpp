/*
 * Keeps the single activity registry and the scope guards that push and pop modal dialogs or count
 * handlers, emitting terminou as each scope ends.
 */
#include "platform/ui/atividade.h"

namespace ui {

Atividade* Atividade::instancia() {
    static Atividade* a = new Atividade;
    return a;
}

Atividade::Modal::Modal(QDialog* dialogo) { instancia()->modais_.append(dialogo); }

Atividade::Modal::~Modal() {
    Atividade* a = instancia();
    a->modais_.removeLast();
    emit a->terminou();
}

Atividade::Acao::Acao() { ++instancia()->acoes_; }

Atividade::Acao::~Acao() {
    Atividade* a = instancia();
    --a->acoes_;
    emit a->terminou();
}

} // namespace ui
