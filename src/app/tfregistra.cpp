/*
 * Edits where the database lives and how to log in to it, reading and writing the "DADOS" section
 * of the settings file. The fields can be refilled from the file after a failed connection.
 * `CaminhoDoBanco` composes the path exactly as "Confirmar" would store it, so the path can be
 * checked before anything is written. The window has no close button and ignores close requests:
 * it ends only through Confirmar, which accepts after writing, or Cancelar, which ends the
 * program. Keyboard use is handled by a key filter: Enter moves through the fields or confirms, F6
 * confirms and Esc cancels.
 */
#include "app/tfregistra.h"

#include "platform/ui/acaoprotegida.h"
#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "platform/ui/application.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSecao = QStringLiteral("DADOS");
const QString kDirWindows = QStringLiteral("\\talimar");

// Editable combos with `NoInsert`: typed text can be used but is never added to the list.
// `setCurrentText` on an editable combo also accepts a value missing from the list.
QComboBox* lista(const QString& nome, const QStringList& itens, const QString& inicial, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(itens);
    c->setCurrentText(inicial);
    return c;
}
} // namespace

TFRegistra::TFRegistra(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FRegistra"));
    setWindowTitle(QStringLiteral("Instalação do Sistema"));

    EdModo = lista(QStringLiteral("EdModo"), {QStringLiteral("CLIENTE"), QStringLiteral("SERVIDOR")},
                   QStringLiteral("SERVIDOR"), this);
    QStringList letras;
    for (char c = 'A'; c <= 'Z'; ++c)
        letras << QString(QLatin1Char(c));
    EdUnidade = lista(QStringLiteral("EdUnidade"), letras, QStringLiteral("C"), this);
    EdIP = new QLineEdit(this);
    EdIP->setObjectName(QStringLiteral("EdIP"));
    EdUsuario = new QLineEdit(QStringLiteral("SYSDBA"), this);
    EdUsuario->setObjectName(QStringLiteral("EdUsuario"));
    EdUsuario->setToolTip(QStringLiteral("SYSDBA, ou o usuário que \"--criar-banco --usuario\" criou no servidor "
                                         "só para este banco"));
    EdSenha = new QLineEdit(QStringLiteral("vortexjam"), this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    CbWindows = new QRadioButton(QStringLiteral("Windows"), this);
    CbWindows->setObjectName(QStringLiteral("CbWindows"));
    CbWindows->setChecked(true);
    CbLinux = new QRadioButton(QStringLiteral("Linux"), this);
    CbLinux->setObjectName(QStringLiteral("CbLinux"));
    EdDir = new QLineEdit(kDirWindows, this);
    EdDir->setObjectName(QStringLiteral("EdDir"));
    EdBanco = new QLineEdit(this);
    EdBanco->setObjectName(QStringLiteral("EdBanco"));
    EdBanco->setPlaceholderText(QStringLiteral("vazio: montado pelos campos acima"));
    EdBanco->setToolTip(QStringLiteral("Arquivo desta estação (/caminho/talimar.fdb) ou servidor:caminho "
                                       "(192.168.0.10:/var/lib/firebird/3.0/data/talimar.fdb)"));
    BtnGravar = new ui::GradButton(QStringLiteral("Confirmar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("F6"));
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Esc"));
    // Without auto-default, Enter reaches the key filter below instead of pressing a focused
    // button.
    for (QPushButton* b : {BtnGravar, BtnCancelar})
        b->setAutoDefault(false);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Servidor"), this);
    auto* tipoLay = new QHBoxLayout(tipo);
    tipoLay->addWidget(CbWindows);
    tipoLay->addWidget(CbLinux);
    tipoLay->addStretch();
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(CbWindows);
    grupo->addButton(CbLinux);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Modo"), EdModo);
    form->addRow(QStringLiteral("Unidade"), EdUnidade);
    form->addRow(QStringLiteral("IP do Servidor"), EdIP);
    form->addRow(QStringLiteral("Senha do Banco de Dados"), EdSenha);
    form->addRow(tipo);
    form->addRow(QStringLiteral("Diretório"), EdDir);
    form->addRow(QStringLiteral("Banco de Dados"), EdBanco);
    form->addRow(QStringLiteral("Usuário do Banco de Dados"), EdUsuario);
    EdIP->setMinimumWidth(240);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 16, 18, 14);
    lay->addLayout(form);
    lay->addSpacing(8);
    lay->addLayout(botoes);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(EdModo, EdUnidade);
    setTabOrder(EdUnidade, EdIP);
    setTabOrder(EdIP, EdSenha);
    setTabOrder(EdSenha, CbWindows);
    setTabOrder(CbWindows, CbLinux);
    setTabOrder(CbLinux, EdDir);
    setTabOrder(EdDir, EdBanco);
    setTabOrder(EdBanco, EdUsuario);
    setTabOrder(EdUsuario, BtnGravar);
    setTabOrder(BtnGravar, BtnCancelar);

    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFRegistra::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFRegistra::BtnCancelarClick);
    ui::ligar(CbLinux, &QRadioButton::clicked, this, &TFRegistra::CbLinuxClick);
    ui::ligar(CbWindows, &QRadioButton::clicked, this, &TFRegistra::CbWindowsClick);

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The fields from the password onward, and Confirmar itself, confirm on Enter. Mode,
            // unit, IP and the radio buttons only move the focus forward.
            if (ui::within(foco, EdSenha) || ui::within(foco, EdDir) || ui::within(foco, EdBanco) ||
                ui::within(foco, EdUsuario) || foco == BtnGravar)
                BtnGravar->click();
            else if (foco == BtnCancelar)
                BtnCancelar->click();
            else
                ui::focusNext(foco);
            return true;
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_Escape:
            // Esc goes through Cancelar, so it ends the program like the button does.
            BtnCancelar->click();
            return true;
        default:
            return false;
        }
    });
}

void TFRegistra::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs on every show; Brazilian Portuguese becomes the default locale for the rest of the
    // program.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EdModo->setFocus();
}

void TFRegistra::closeEvent(QCloseEvent* e) {
    // No system buttons: the window closes only through its two buttons.
    e->ignore();
}

void TFRegistra::PreencherDasConfiguracoes() {
    EdModo->setCurrentText(LerIni(kSecao, QStringLiteral("MODO")));
    QString unidade = LerIni(kSecao, QStringLiteral("UNIDADE"));
    // The file keeps the unit with its suffix, as `BtnGravarClick` writes it: "C:\" becomes "C".
    if (unidade.endsWith(QLatin1String(":\\")))
        unidade.chop(2);
    EdUnidade->setCurrentText(unidade);
    QString ip = LerIni(kSecao, QStringLiteral("IP"));
    // The stored client IP ends in ':', which is dropped for display: "host:" becomes "host".
    if (ip.endsWith(QLatin1Char(':')))
        ip.chop(1);
    EdIP->setText(ip);
    const QString usuario = LerIni(kSecao, QStringLiteral("USUARIO")).trimmed();
    // An empty or missing user shows as SYSDBA, which is the value that `BtnGravarClick` turns
    // back into no key.
    EdUsuario->setText(usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario);
    EdSenha->setText(Decodificar(LerIni(kSecao, QStringLiteral("SENHA")), ChaveConfiguracao));
    EdDir->setText(LerIni(kSecao, QStringLiteral("DIR")));
    // The type the file holds: left at "Windows", confirming an unchanged Linux set-up would break its path.
    const QString tipo = LerIni(kSecao, QStringLiteral("TIPOSERVIDOR"));
    // Any other value, an empty one included, leaves the radio buttons and the enabled state as
    // they are. Linux disables mode and unit as `CbLinuxClick` does, but here mode and directory
    // are not overwritten.
    if (tipo == QLatin1String("L") || tipo == QLatin1String("W")) {
        const bool ehLinux = tipo == QLatin1String("L");
        (ehLinux ? CbLinux : CbWindows)->setChecked(true);
        EdModo->setEnabled(!ehLinux);
        EdUnidade->setEnabled(!ehLinux);
    }
    EdBanco->setText(LerIni(kSecao, QStringLiteral("DATABASE")));
}

QString TFRegistra::CaminhoDoBanco() const {
    // The keys as "Confirmar" will write them.
    DadosConexao d;
    d.modo = EdModo->currentText();
    // Mirrors `BtnGravarClick`: an empty IP field clears the key, a client takes the field plus
    // ':', and any other mode keeps the IP the file already holds.
    d.ip = EdIP->text().isEmpty() ? QString() : LerIni(kSecao, QStringLiteral("IP"));
    if (d.modo.compare(QLatin1String("CLIENTE"), Qt::CaseInsensitive) == 0)
        d.ip = EdIP->text() + QLatin1Char(':');
    // The unit gets the same ":\" suffix that is written to the file, so "C" becomes "C:\".
    d.unidade = EdUnidade->currentText() + QStringLiteral(":\\");
    d.tipoServidor = CbLinux->isChecked() ? QStringLiteral("L") : QStringLiteral("W");
    d.dir = EdDir->text();
    // A filled, trimmed database field takes the place of the composed path; otherwise
    // `MontarConexao` builds it from these keys and `CaminhoPadraoBanco`.
    return MontarConexao(d, EdBanco->text().trimmed(), CaminhoPadraoBanco).caminho;
}

void TFRegistra::CbLinuxClick() {
    // A Linux server forces client mode and locks mode and unit; the directory restarts at the
    // root.
    EdModo->setCurrentText(QStringLiteral("CLIENTE"));
    EdModo->setEnabled(false);
    EdUnidade->setEnabled(false);
    EdDir->setText(QStringLiteral("/"));
}

void TFRegistra::CbWindowsClick() {
    EdModo->setEnabled(true);
    EdUnidade->setEnabled(true);
    EdDir->setText(kDirWindows);
}

void TFRegistra::BtnGravarClick() {
    // Checked first, so an empty password stops before the path is built or checked.
    if (EdSenha->text().isEmpty()) {
        Mensagem(QStringLiteral("Senha Obrigatória"));
        EdSenha->setFocus();
        return;
    }
    const QString caminho = CaminhoDoBanco();
    // The path is checked before any key is written, so an invalid path leaves the file untouched.
    if (ClassificarCaminho(caminho) == TipoCaminho::Invalido) {
        Aviso(MensagemCaminhoInvalido(caminho));
        EdBanco->setFocus();
        return;
    }
    try {
        GravarIni(kSecao, QStringLiteral("MODO"), EdModo->currentText());
        // An empty IP clears the key. In client mode the next write sets the IP again with its
        // ':'. In server mode a filled IP leaves the stored key alone.
        if (EdIP->text().isEmpty())
            GravarIni(kSecao, QStringLiteral("IP"), QString());
        if (EdModo->currentText().compare(QLatin1String("CLIENTE"), Qt::CaseInsensitive) == 0)
            GravarIni(kSecao, QStringLiteral("IP"), EdIP->text() + QLatin1Char(':'));
        GravarIni(kSecao, QStringLiteral("UNIDADE"), EdUnidade->currentText() + QStringLiteral(":\\"));
        GravarIni(kSecao, QStringLiteral("SENHA"), Codificar(EdSenha->text(), ChaveConfiguracao));
        GravarIni(kSecao, QStringLiteral("TIPOSERVIDOR"),
                  CbLinux->isChecked() ? QStringLiteral("L") : QStringLiteral("W"));
        GravarIni(kSecao, QStringLiteral("DIR"), EdDir->text());
        // SYSDBA is what the suite's other modules expect: the key is written only for another user, or to
        // go back from one.
        QString usuario = EdUsuario->text().trimmed().toUpper();
        if (usuario == QLatin1String("SYSDBA"))
            usuario.clear();
        if (!usuario.isEmpty() || !LerIni(kSecao, QStringLiteral("USUARIO")).isEmpty())
            GravarIni(kSecao, QStringLiteral("USUARIO"), usuario);
        // Written only when there is something to set or to clear, so a file without it stays without it.
        const QString banco = EdBanco->text().trimmed();
        if (!banco.isEmpty() || !LerIni(kSecao, QStringLiteral("DATABASE")).isEmpty())
            GravarIni(kSecao, QStringLiteral("DATABASE"), banco);
    } catch (const std::exception& e) {
        // The dialog stays open on a failed write, so the user can try again or cancel.
        Erro(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TFRegistra::BtnCancelarClick() {
    // Ends the program, as the header says for Cancelar, then closes the dialog as Rejected.
    ui::requestTerminate();
    reject();
}
