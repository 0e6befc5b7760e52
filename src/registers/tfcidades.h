#pragma once

#include "dialogs/edicaocadastro.h"

class QComboBox;
class QLineEdit;
class QMenu;
namespace ui {
class ComboVinculado;
}

// A city: its name and state. Ctrl+U registers a new state, which can then be chosen at once.
class TFCidades : public EdicaoCadastro {
    Q_OBJECT
public:
    explicit TFCidades(QWidget* parent = nullptr);
    QLineEdit* EdDescricao;
    QComboBox* CbUF;
    QAction* MnEstados;

    void MnEstadosClick();

protected:
    bool tecla(QWidget* foco, QKeyEvent* k) override;

private:
    ui::ComboVinculado* uf_;
};
