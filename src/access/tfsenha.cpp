/*
 * Small tool window that asks for a password. The box forces capitals and keeps the cursor where
 * it was. F6, or Enter in the box, confirms with accept(), and Cancelar rejects. The box is
 * emptied each time the dialog is shown, so a reused dialog never shows an earlier password.
 */
#include "access/tfsenha.h"

#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFSenha::TFSenha(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FSenha"));
    setWindowTitle(QStringLiteral("Senha"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Digite a Senha"), this));
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    EdSenha->setMaxLength(10);
    // Passwords are kept in upper case.
    connect(EdSenha, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its place is saved first. setText does not emit
        // textEdited, so no loop follows.
        const int pos = EdSenha->cursorPosition();
        EdSenha->setText(t.toUpper());
        EdSenha->setCursorPosition(pos);
    });
    lay->addWidget(EdSenha);
    BtnGravar = new ui::GradButton(QStringLiteral("Confirmar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("F6"));
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("esc"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    connect(BtnGravar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // F6 from anywhere, or Enter only while the box has focus, clicks Confirmar, so both routes
    // end in accept().
    new ui::KeyPreview(this, [this](QWidget* focus, QKeyEvent* k) {
        if (k->key() == Qt::Key_F6 || ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && focus == EdSenha)) {
            BtnGravar->click();
            return true;
        }
        return false;
    });
    setMinimumWidth(260);
}

// Emptied on every show, so a reused dialog starts blank with the cursor in the box.
void TFSenha::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EdSenha->clear();
    EdSenha->setFocus();
}
