#include "app/tfcontaspagar.h"

#include "access/tflogin.h"
#include "data/tdmconf.h"
#include "platform/ui/application.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/modal.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

void EmProximaVersao(const QString& funcao) {
    Mensagem(QStringLiteral("%1: esta função estará disponível em uma próxima versão.").arg(funcao));
}

TFContasPagar::TFContasPagar(bool iniciadoComArgumento, QWidget* parent)
    : QMainWindow(parent), iniciadoComArgumento_(iniciadoComArgumento) {
    setObjectName(QStringLiteral("FContasPagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);

    PnMenu = new QFrame(central);
    PnMenu->setObjectName(QStringLiteral("PnMenu"));
    PnMenu->setStyleSheet(QStringLiteral("#PnMenu { background: #1d4e89; } QLabel { color: white; }"));
    auto* menuLay = new QHBoxLayout(PnMenu);
    for (const char* item : {"Fornecedores", "Despesas", "Pesq. Cheque", "Cad. Cheque"}) {
        auto* b = new ui::GradButton(QString::fromUtf8(item), PnMenu);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [item] { EmProximaVersao(QString::fromUtf8(item)); });
        menuLay->addWidget(b);
    }
    menuLay->addStretch();
    PnConf = new QFrame(PnMenu);
    PnConf->setObjectName(QStringLiteral("PnConf"));
    auto* confLay = new QHBoxLayout(PnConf);
    confLay->setContentsMargins(0, 0, 0, 0);
    for (const char* item : {"Empresa", "Usuários", "configurações"}) {
        auto* b = new ui::GradButton(QString::fromUtf8(item), PnConf);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [item] { EmProximaVersao(QString::fromUtf8(item)); });
        confLay->addWidget(b);
    }
    menuLay->addWidget(PnConf);
    lay->addWidget(PnMenu);

    auto* vazio = new QLabel(QStringLiteral("Parcelas em aberto"), central);
    vazio->setAlignment(Qt::AlignCenter);
    vazio->setStyleSheet(QStringLiteral("color: #8090a0;"));
    lay->addWidget(vazio, 1);

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(8, 4, 8, 6);
    LbUsuario = new QLabel(central);
    LbUsuario->setObjectName(QStringLiteral("LbUsuario"));
    rodape->addWidget(LbUsuario);
    rodape->addStretch();
    auto* sair = new ui::GradButton(QStringLiteral("Sair"), central);
    sair->setObjectName(QStringLiteral("BtnSair"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    rodape->addWidget(sair);
    lay->addLayout(rodape);
    setCentralWidget(central);

    Menu = new QMenu(this);
    MnTrocarUsuario = acao(QStringLiteral("Trocar de Usuário"), QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(MnTrocarUsuario, &QAction::triggered, this, &TFContasPagar::MnTrocarUsuarioClick);
    MnConfiguracoes = acao(QStringLiteral("Configurações"), QKeySequence(Qt::Key_F11));
    MnUsuario = acao(QStringLiteral("Usuários"));
    MnEmpresa = acao(QStringLiteral("Empresa"), QKeySequence(Qt::Key_F9));
    for (QAction* a : {MnConfiguracoes, MnUsuario, MnEmpresa})
        connect(a, &QAction::triggered, this, [a] { EmProximaVersao(a->text()); });

    PnMenu->setVisible(!iniciadoComArgumento_);
    AjustarMenus();
    resize(1000, 640);
}

QAction* TFContasPagar::acao(const QString& texto, const QKeySequence& tecla) {
    QAction* a = Menu->addAction(texto);
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    return a;
}

void TFContasPagar::AjustarMenus() {
    const bool mostrar = !iniciadoComArgumento_;
    PnConf->setVisible(mostrar);
    for (QAction* a : {MnConfiguracoes, MnUsuario, MnEmpresa})
        a->setVisible(mostrar);
}

void TFContasPagar::AtualizarUsuario() {
    TDmconf* conf = Dmconf();
    LbUsuario->setText(conf && conf->temUsuarioLogado()
                           ? QStringLiteral("Usuário: %1").arg(conf->QUsuarioLogado->field(QStringLiteral("LOGIN"))->asString())
                           : QString());
}

void TFContasPagar::MnTrocarUsuarioClick() {
    if (TFLogin::existente())
        return;
    TFLogin login(this);
    execModal(&login);
    AtualizarUsuario();
    if (ui::terminateRequested())
        close();
}

void TFContasPagar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F10) {
        PnMenu->setVisible(!PnMenu->isVisible());
        AjustarMenus();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFContasPagar::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

void TFContasPagar::closeEvent(QCloseEvent* e) {
    if (!ui::terminateRequested() && Pergunta(QStringLiteral("Fechar Contas a Pagar?")) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    e->accept();
}
