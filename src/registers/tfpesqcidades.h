#pragma once

#include "dialogs/pesquisacadastro.h"

// The city list; opened from the supplier and company screens.
class TFPesqCidades : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFPesqCidades(QWidget* parent = nullptr);

protected:
    void abrirEdicao() override;
};
