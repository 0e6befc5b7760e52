#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// "Novo Relatório": the new model's name, paper size and orientation. One window lives for the whole run,
// so the size and orientation chosen stay selected for the next new model; the name starts empty each time.
class TFModeloNovoRel : public QDialog {
    Q_OBJECT
public:
    explicit TFModeloNovoRel(QWidget* parent = nullptr);
    // The window of the run.
    static TFModeloNovoRel* instancia();

    QString nome() const;
    // The standard template that the choice gives ("RELPADRAO A4.rtm" ...).
    QString modeloPadrao() const;

    QLineEdit* EdNome;
    QRadioButton* RbA4;
    QRadioButton* RbContinuo;
    QRadioButton* RbRazao;
    QRadioButton* RbRetrato;
    QRadioButton* RbPaisagem;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
