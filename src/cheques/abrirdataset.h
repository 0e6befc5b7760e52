#pragma once

#include "platform/db/dataset.h"

// Opening a list only when it is closed (a detail takes its parameters from its master as it opens).
namespace cheques {

inline void abrirSeFechado(db::Dataset* d) {
    if (!d->active())
        d->open();
}

inline void reabrir(db::Dataset* d) {
    d->close();
    abrirSeFechado(d);
}

} // namespace cheques
