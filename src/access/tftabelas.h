#pragma once

#include "dialogs/pesquisacadastro.h"

class TFUsuarios;

// Companion list of the users screen: the tables that rights refer to. A double click gives the user being
// edited a right on the table.
class TFTabelas : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFTabelas(TFUsuarios* usuarios);

protected:
    void abrirEdicao() override;
    void duploClique() override;
    void restaurar() override {}
    void showEvent(QShowEvent* e) override;

private:
    TFUsuarios* usuarios_;
};
