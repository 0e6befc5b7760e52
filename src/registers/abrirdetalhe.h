#pragma once

#include "platform/db/dataset.h"

// Opens a list only when it is closed (a detail takes its parameters from its master as it opens).
inline void abrirDetalhe(db::Dataset* d) {
    if (!d->active())
        d->open();
}
