#pragma once

#include "dialogs/pesquisacadastro.h"

// The employees (users are linked to them); opened from the users screen. Each action asks its right first.
class TFPesqFuncionario : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFPesqFuncionario(QWidget* parent = nullptr);

protected:
    void abrirEdicao() override;
    void novoRegistro() override;
    void restaurar() override;
};
