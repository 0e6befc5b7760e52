#pragma once

#include <QString>

#include <functional>

class QObject;

// How headless code talks to the person at the screen. The widget layer installs the real windows at start-up;
// tests install answers. Without an installation messages go nowhere and questions answer "no".
struct Interacao {
    std::function<void(const QString&)> mensagem;        // timed information window
    std::function<bool(const QString&)> mensagemSimNao;  // Yes/No question
    std::function<void(const QString&)> caixaInformacao; // standard box, caption "Atenção", information icon
    std::function<void(const QString&)> caixaErro;       // standard error box
    // Opens a named dialog of a later screen (for operations that ask something through a window);
    // returns the dialog's result.
    std::function<int(const QString& nome, QObject* contexto)> abrirDialogo;
};

Interacao& interacao();

// The data modules' way to the screen; the widget layer's functions of the same names show the windows.
namespace aviso {
void Mensagem(const QString& texto);
bool MensagemSimNao(const QString& texto);
void CaixaInformacao(const QString& texto);
void CaixaErro(const QString& texto);
} // namespace aviso
