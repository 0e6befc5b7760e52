#pragma once

#include "dialogs/edicaocadastro.h"

class QLineEdit;

// A state, opened from the city dialog with the state already appended.
class TFUF : public EdicaoCadastro {
    Q_OBJECT
public:
    explicit TFUF(QWidget* parent = nullptr);
    QLineEdit* EdDescricao;
    QLineEdit* EdSigla;
};
