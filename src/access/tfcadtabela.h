#pragma once

#include "dialogs/edicaocadastro.h"

class QLineEdit;

// The name of a table (an area that rights refer to) or of an action: one box, saved in its own transaction.
class TFCadTabela : public EdicaoCadastro {
    Q_OBJECT
public:
    // Tables, or actions when acao is true.
    explicit TFCadTabela(bool acao, QWidget* parent = nullptr);
    QLineEdit* EdDescricao;
};
