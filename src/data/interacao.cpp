/*
 * Holds one process-wide Interacao, created on first use, and the aviso wrappers that call its
 * installed callbacks or do nothing when a callback is not installed.
 */
#include "data/interacao.h"

Interacao& interacao() {
    static Interacao i;
    return i;
}

namespace aviso {

void Mensagem(const QString& texto) {
    if (interacao().mensagem)
        interacao().mensagem(texto);
}

bool MensagemSimNao(const QString& texto) {
    // With no callback installed, the question is answered "no".
    return interacao().mensagemSimNao ? interacao().mensagemSimNao(texto) : false;
}

void CaixaInformacao(const QString& texto) {
    if (interacao().caixaInformacao)
        interacao().caixaInformacao(texto);
}

void CaixaErro(const QString& texto) {
    if (interacao().caixaErro)
        interacao().caixaErro(texto);
}

} // namespace aviso
