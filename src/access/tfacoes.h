#pragma once

#include "dialogs/pesquisacadastro.h"

class TFUsuarios;

// Companion list of the users screen: the kinds of action. A double click gives the table right chosen in the
// users screen a right on the action.
class TFAcoes : public PesquisaCadastro {
    Q_OBJECT
public:
    explicit TFAcoes(TFUsuarios* usuarios);

protected:
    void abrirEdicao() override;
    void duploClique() override;
    void restaurar() override {}
    void showEvent(QShowEvent* e) override;

private:
    TFUsuarios* usuarios_;
};
