#pragma once

#include "platform/ui/application.h"

#include <functional>

namespace ui {

// Runs a handler's work as the event loop would: a silently abandoned post just stops it, any other error is
// shown in the error box. Handlers called straight from a signal use it, so nothing escapes into Qt.
inline void protegido(const std::function<void()>& acao) {
    runGuarded([&] {
        acao();
        return true;
    });
}

} // namespace ui
