#pragma once

#include "dialogs/edicaocadastro.h"

class QComboBox;
class QLineEdit;

// A fiscal operation code. Its row lives in the movement transaction, which the expense entry may hold
// pending work in: saving or cancelling here touches this row only.
class TFCFOP : public EdicaoCadastro {
    Q_OBJECT
public:
    explicit TFCFOP(QWidget* parent = nullptr);
    QLineEdit* EdDescricao;
    QLineEdit* EdAliquota;
    QLineEdit* EdNatureza;
    QComboBox* CbTipo;

protected:
    void gravar() override;
    void cancelar() override;
    void showEvent(QShowEvent* e) override;

private:
    void mostrarTipo();
};
