#pragma once

#include "access/tfcadtabela.h"

// The name of a kind of action, saved in its own transaction.
class TFCadAcao : public TFCadTabela {
    Q_OBJECT
public:
    explicit TFCadAcao(QWidget* parent = nullptr) : TFCadTabela(true, parent) {}
};
