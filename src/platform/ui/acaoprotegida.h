#pragma once

#include "platform/ui/application.h"
#include "platform/ui/atividade.h"

#include <QObject>

#include <functional>

namespace ui {

// Runs a handler's work as the event loop would: a silently abandoned post just stops it, any other error is
// shown in the error box. Handlers called straight from a signal use it, so nothing escapes into Qt.
inline void protegido(const std::function<void()>& acao) {
    Atividade::Acao emCurso;
    runGuarded([&] {
        acao();
        return true;
    });
}

// Connects a signal to a screen's handler so that an error ends in the error box instead of leaving the slot.
template <typename Sender, typename Signal, typename Receiver, typename Owner>
QMetaObject::Connection ligar(Sender* origem, Signal sinal, Receiver* tela, void (Owner::*handler)()) {
    return QObject::connect(origem, sinal, tela, [tela, handler] { protegido([&] { (tela->*handler)(); }); });
}

// Same, for a handler written in place.
template <typename Sender, typename Signal, typename Receiver, typename F>
QMetaObject::Connection ligar(Sender* origem, Signal sinal, Receiver* tela, F acao) {
    return QObject::connect(origem, sinal, tela, [acao] { protegido(acao); });
}

} // namespace ui
