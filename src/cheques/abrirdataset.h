#pragma once

#include "platform/db/dataset.h"

// Opening a detail list on its own: it takes its parameters from where its master stands, as the link would.
namespace cheques {

inline void abrirSeFechado(db::Dataset* d) {
    if (d->active())
        return;
    if (db::Dataset* m = d->master(); m && m->active()) {
        for (const QString& p : d->paramNames())
            if (db::Field* f = m->findField(p); f && f->index() >= 0)
                d->paramByName(p).setValue(m->isEmpty() && !m->editing() ? QVariant() : f->value());
    }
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
