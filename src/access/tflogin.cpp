/*
 * Login window. The login typed in the first box is looked up in Dmconf()->QUsuarioLogado. Enter
 * in the password box calls close(), and the checks happen in closeEvent. The dialog is accepted
 * only when the password, scrambled with the found user's code, equals that row's SENHA, so the
 * dataset's current row is the logged user. Esc and the Sair button ask before requesting program
 * termination, and existente() lets other code find an open instance.
 */
#include "access/tflogin.h"

#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/application.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>

namespace {
// A QPointer goes back to null when the dialog is destroyed, so existente() never hands out a
// dangling pointer.
QPointer<TFLogin> g_existente;

// setText would leave the cursor at the end, so the position is put back. setText does not emit
// textEdited, so this handler does not call itself again.
void maiusculas(QLineEdit* ed) {
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString& t) {
        const int pos = ed->cursorPosition();
        ed->setText(t.toUpper());
        ed->setCursorPosition(pos);
    });
}
} // namespace

TFLogin* TFLogin::existente() { return g_existente; }

TFLogin::TFLogin(QWidget* parent) : ui::BorderlessDialog(parent, Qt::white) {
    g_existente = this;
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // Closing only hides the dialog, so whoever created it can still read it afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // An opacity of 235 out of 255, so the dialog is slightly see-through.
    setWindowOpacity(235.0 / 255.0);

    auto* titulo = new QLabel(QStringLiteral("Contas a Pagar"), this);
    ui::aplicarFonte(titulo, ui::Fonte::TituloLogin);
    ui::aplicar(titulo, ui::Aparencia::Marca);

    EdLogin = new QLineEdit(this);
    EdLogin->setObjectName(QStringLiteral("EdLogin"));
    EdLogin->setMaxLength(10);
    maiusculas(EdLogin);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    EdSenha->setMaxLength(10);
    maiusculas(EdSenha);
    EdAjuda = new QLabel(this);
    EdAjuda->setObjectName(QStringLiteral("EdAjuda"));
    EdAjuda->setMinimumWidth(280);
    BtnSair = new ui::GradButton(QStringLiteral("Sair-Esc"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setFocusPolicy(Qt::NoFocus);

    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(28, 22, 28, 18);
    lay->setVerticalSpacing(10);
    lay->addWidget(titulo, 0, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Usuário"), this), 1, 0);
    lay->addWidget(EdLogin, 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
    lay->addWidget(EdSenha, 2, 1);
    lay->addWidget(EdAjuda, 3, 0, 1, 2);
    lay->addWidget(BtnSair, 4, 1, Qt::AlignRight);

    ui::ligar(BtnSair, &QPushButton::clicked, this, &TFLogin::BtnSairClick);
    EdLogin->installEventFilter(this);
    // Enter in the login box looks the login up. Enter in the password box goes through close(),
    // where the password is checked. F5 reloads the user list.
    new ui::KeyPreview(this, [this](QWidget* focus, QKeyEvent* k) {
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && focus == EdLogin) {
            EdLoginKeyEnter();
            return true;
        }
        if (enter && focus == EdSenha) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_F5) {
            Atualizar();
            return true;
        }
        return false;
    });
    // The help line follows focus moves between the two boxes, whether they come from the mouse,
    // Tab or code.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == EdLogin)
            EdLoginEnter();
        else if (now == EdSenha)
            EdSenhaEnter();
    });

    // On creation the list of active users is there, with all its rows.
    db::Dataset* q = Dmconf()->QUsuarioLogado;
    if (!q->active())
        q->open();
}

void TFLogin::ajuda(const QString& texto, bool erro) {
    EdAjuda->setText(texto);
    ui::aplicar(EdAjuda, erro ? ui::Aparencia::Erro : ui::Aparencia::Normal);
}

void TFLogin::EdLoginEnter() { ajuda(QStringLiteral("Digite o usuário e pressione enter"), false); }
void TFLogin::EdSenhaEnter() { ajuda(QStringLiteral("Digite a senha e pressione enter"), false); }

// The list is reloaded first, so users saved since the dialog opened can be found. An empty list
// counts as found, so a system with no users can be entered.
void TFLogin::EdLoginKeyEnter() {
    db::BusyCursor busy;
    db::Dataset* q = Dmconf()->QUsuarioLogado;
    q->close();
    q->open();
    if (q->isEmpty()) {
        loginEncontrado_ = true;
        EdSenha->setFocus();
        return;
    }
    // locate moves the current row to the matching user, and closeEvent later reads CODUSUARIO and
    // SENHA from that row.
    loginEncontrado_ = q->locate(QStringLiteral("LOGIN"), EdLogin->text());
    if (loginEncontrado_) {
        EdSenha->setFocus();
    } else {
        EdLogin->setFocus();
        EdLogin->selectAll();
        ajuda(QStringLiteral("Usuário não cadastrado"), true);
    }
}

void TFLogin::Atualizar() {
    db::Dataset* q = Dmconf()->QUsuarioLogado;
    q->close();
    q->open();
    // After a reload the current row is no longer the user that was found, so the login has to be
    // confirmed again.
    loginEncontrado_ = false;
}

void TFLogin::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    EdLogin->setFocus();
    EdLoginEnter();
    // Grows from its centre.
    const QRect fim = geometry();
    // The geometry is animated from a 1x1 rectangle at the centre of the final rectangle out to
    // its full size. DeleteWhenStopped frees the animation after 150 ms.
    auto* anim = new QPropertyAnimation(this, "geometry", this);
    anim->setDuration(150);
    anim->setStartValue(QRect(fim.center(), QSize(1, 1)));
    anim->setEndValue(fim);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFLogin::FormCloseQuery() {}

void TFLogin::closeEvent(QCloseEvent* e) {
    // Once termination has been requested, the dialog closes with no checks.
    if (ui::terminateRequested()) {
        e->accept();
        return;
    }
    db::Dataset* q = Dmconf()->QUsuarioLogado;
    // With no users at all, anyone is let in.
    if (q->isEmpty()) {
        e->accept();
        accept();
        return;
    }
    // A password is only ever compared with the user whose login was typed: without a login found, nobody
    // is let in (the list stands on its first user, who was not asked for).
    if (!loginEncontrado_) {
        e->ignore();
        EdSenha->clear();
        EdLogin->setFocus();
        EdLogin->selectAll();
        ajuda(QStringLiteral("Usuário não cadastrado"), true);
        return;
    }
    // Stored passwords are scrambled together with the user's code, so the typed text goes through
    // the same Codificar before the comparison.
    const QString digitada = Codificar(EdSenha->text(), q->field(QStringLiteral("CODUSUARIO"))->asInteger());
    // This check runs before the password comparison. When it fails the dialog just stays open,
    // and no help text is set here.
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Financeiro"), QStringLiteral("Contas a Pagar"), true)) {
        e->ignore();
        return;
    }
    // A wrong password clears only the password box. The found login stays, so the user can try
    // again at once.
    if (q->field(QStringLiteral("SENHA"))->asString() != digitada) {
        e->ignore();
        EdSenha->clear();
        EdSenha->setFocus();
        ajuda(QStringLiteral("Senha Inválida!"), true);
        return;
    }
    e->accept();
    accept();
}

// Only a Yes answer requests termination. The flag is set before done(), so reject and closeEvent
// then let the dialog go.
void TFLogin::BtnSairClick() {
    if (Pergunta(QStringLiteral("Sair do sistema?")) == QMessageBox::Yes) {
        ui::requestTerminate();
        done(QDialog::Rejected);
    }
}

// Esc asks before leaving the program; it never just closes the dialog.
void TFLogin::reject() {
    // Here the dialog is already leaving because termination was requested, so it is rejected
    // without asking again.
    if (ui::terminateRequested()) {
        QDialog::reject();
        return;
    }
    BtnSairClick();
}
