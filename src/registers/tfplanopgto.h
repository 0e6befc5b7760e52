#pragma once

#include "dialogs/edicaocadastro.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui {
class GradeEditavel;
}

// A payment plan and its days: each day row is one installment, due that many days after the movement.
class TFPlanoPgto : public EdicaoCadastro {
    Q_OBJECT
public:
    explicit TFPlanoPgto(QWidget* parent = nullptr);
    QLineEdit* EdDescricao;
    QComboBox* CbTipo;
    QLabel* LbTipoTexto;
    QLineEdit* EdAcrescimo;
    ui::GradeEditavel* GridDias;

protected:
    void gravar() override;
    void cancelar() override;
    bool alterado() const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void gradeEntrando();
    void mostrarTipo();
};
