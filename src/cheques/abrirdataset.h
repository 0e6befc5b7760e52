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

inline void formatoDinheiro(db::Dataset* d, const char* campo = "VALOR") {
    if (db::Field* f = d->findField(QString::fromLatin1(campo)); f && f->displayFormat.isEmpty())
        f->displayFormat = QStringLiteral("#,##0.00");
}

} // namespace cheques
