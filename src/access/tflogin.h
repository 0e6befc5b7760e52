#pragma once

#include "platform/ui/borderlessdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Chooses the logged user: the row of the active-users list on which it leaves the list.
class TFLogin : public ui::BorderlessDialog {
    Q_OBJECT
public:
    explicit TFLogin(QWidget* parent = nullptr);

    QLineEdit* EdLogin;
    QLineEdit* EdSenha;
    QLabel* EdAjuda;
    QPushButton* BtnSair;

    // The dialog that exists, if any (a change of user opens one only when none is open).
    static TFLogin* existente();

    void EdLoginEnter();
    void EdSenhaEnter();
    void EdLoginKeyEnter();
    void Atualizar(); // F5
    void FormCloseQuery();
    void BtnSairClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void ajuda(const QString& texto, bool erro);
    bool loginEncontrado_ = false;
};
