/*
 * Declares the employee form, an EdicaoCadastro with the single box EdNome.
 */
#pragma once

#include "dialogs/edicaocadastro.h"

class QLineEdit;

// An employee's name.
class TFFuncionario : public EdicaoCadastro {
    Q_OBJECT
public:
    explicit TFFuncionario(QWidget* parent = nullptr);
    QLineEdit* EdNome;
};
