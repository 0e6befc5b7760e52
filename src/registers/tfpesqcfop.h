#pragma once

#include "dialogs/pesquisacadastro.h"

// The fiscal operation codes; opened from the expense entry. Codes are not switched off.
class TFPesqCFOP : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFPesqCFOP(QWidget* parent = nullptr);

protected:
    void abrirEdicao() override;
};
