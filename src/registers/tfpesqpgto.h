#pragma once

#include "dialogs/pesquisacadastro.h"

// The payment-plan list; opened from the expense entry and the installments screen.
class TFPesqPgto : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFPesqPgto(QWidget* parent = nullptr);

protected:
    void abrirEdicao() override;
};
