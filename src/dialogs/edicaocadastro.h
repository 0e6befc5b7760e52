#pragma once

#include <QDialog>

class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace db {
class Dataset;
class Transaction;
} // namespace db

// The edit dialog of one register row, opened by its list with the row already appended or in edit:
// "Gravar" (F6) posts and commits, "Cancelar" cancels and rolls back, Enter moves to the next control,
// closing otherwise with unsaved changes asks whether to save.
class EdicaoCadastro : public QDialog {
    Q_OBJECT
public:
    EdicaoCadastro(db::Dataset* dataset, const QString& objeto, const QString& titulo, QWidget* parent);

    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;

    void BtnGravarClick();
    void BtnCancelarClick();

protected:
    // The row's fields go in Campos; the buttons are added below.
    QFormLayout* Campos;
    QVBoxLayout* Corpo;
    // The control that takes the focus on show.
    QWidget* primeiro = nullptr;
    // Esc cancels (F7 always does); Enter in the last box saves.
    bool escCancela = true;
    bool enterGrava = false;

    // Defaults: start the dataset's transaction if needed, post and commit / cancel and roll back.
    virtual void gravar();
    virtual void cancelar();
    virtual bool alterado() const;
    // Keys of the register itself; true when used.
    virtual bool tecla(QWidget*, QKeyEvent*) { return false; }

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    db::Dataset* dataset_;

private:
    bool fechando_ = false;
};
