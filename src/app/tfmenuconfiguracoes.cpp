/*
 * Builds the settings menu: a left column of entries, and on the right the panel of whichever page
 * was chosen, taken from another window and reparented into the menu. The general and company
 * pages exist from the start; the users and backup pages are created on first use and then kept,
 * only hidden when another page is picked. A key filter sends keys to the page on show, and
 * closing asks the pages in a fixed order, any of which can keep the menu open. While a backup or
 * restore is running, Esc cancels it and closing is refused.
 */
#include "app/tfmenuconfiguracoes.h"

#include "access/tfusuarios.h"
#include "app/tfconfiguracoes.h"
#include "app/tfcopiaseguranca.h"
#include "data/tdmauxiliar.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/keypreview.h"
#include "registers/tfempresa.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Flat entries without auto-default, so Enter is never taken by a menu entry acting as the
// dialog's default button.
QPushButton* entrada(const char* nome, const char* texto, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(texto), parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFMenuConfiguracoes::TFMenuConfiguracoes(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FMenuConfiguracoes"));
    setWindowTitle(u"Configurações"_s);
    configuracoes_ = new TFConfiguracoes(this);
    empresa_ = new TFEmpresa(this);

    auto* coluna = new QWidget(this);
    coluna->setObjectName(QStringLiteral("PnEsquerda"));
    ui::aplicar(coluna, ui::Aparencia::ColunaMenu);
    coluna->setFixedWidth(170);
    BtnGeral = entrada("BtnGeral", "Geral", coluna);
    BtnUsuarios = entrada("BtnUsuarios", "Usuários", coluna);
    BtnEmpresa = entrada("BtnEmpresa", "Empresa", coluna);
    BtnCopia = entrada("BtnCopia", "Cópia de Segurança", coluna);
    BtnSair = entrada("BtnSair", "Sair  (Esc)", coluna);
    auto* col = new QVBoxLayout(coluna);
    col->setContentsMargins(0, 12, 0, 12);
    // "Sair" is left out of this list and sits below the stretch, at the bottom of the column.
    for (QPushButton* b : {BtnGeral, BtnUsuarios, BtnEmpresa, BtnCopia})
        col->addWidget(b);
    col->addStretch(1);
    col->addWidget(BtnSair);
    ui::aplicar(BtnSair, ui::Aparencia::SairMenu);
    // With no page this only styles every entry as not chosen and returns early. That matters
    // because `PnDireita` and `area_` are not built yet, and passing a page here would use them.
    mostrar(nullptr, nullptr);

    auto* titulo = new QLabel(u"CONFIGURAÇÕES DO SISTEMA"_s, this);
    titulo->setObjectName(QStringLiteral("LbTitulo"));
    ui::aplicar(titulo, ui::Aparencia::TituloMenu);
    PnDireita = new QWidget(this);
    PnDireita->setObjectName(QStringLiteral("PnDireita"));
    area_ = new QVBoxLayout(PnDireita);
    area_->setContentsMargins(0, 0, 0, 0);
    auto* direita = new QVBoxLayout;
    direita->addWidget(titulo);
    direita->addWidget(PnDireita, 1);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 8, 8);
    lay->addWidget(coluna);
    lay->addLayout(direita, 1);
    resize(980, 620);

    ui::ligar(BtnGeral, &QPushButton::clicked, this, &TFMenuConfiguracoes::GeralClick);
    ui::ligar(BtnUsuarios, &QPushButton::clicked, this, &TFMenuConfiguracoes::UsuariosClick);
    ui::ligar(BtnEmpresa, &QPushButton::clicked, this, &TFMenuConfiguracoes::EmpresaClick);
    ui::ligar(BtnCopia, &QPushButton::clicked, this, &TFMenuConfiguracoes::CopiaClick);
    connect(BtnSair, &QPushButton::clicked, this, &QWidget::close);
    // Returning true consumes the key. The busy check must come before the plain Esc case, or Esc
    // would try to close during a backup.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        const bool usuarios = atual_ && usuarios_ && atual_ == usuarios_->Panel1;
        if (k->key() == Qt::Key_Escape && copia_ && copia_->ocupado()) {
            // Esc while a backup runs stops it; the menu stays.
            copia_->BtnCancelarClick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Esc inside the users page while a user is edited belongs to that page.
            if (!(usuarios && usuarios_->editando()))
                close();
            return true;
        }
        // The page's own keys, as in its own window.
        if (usuarios)
            return usuarios_->Teclas(foco, k);
        if (atual_ && empresa_ && atual_ == empresa_->PnGeral)
            return empresa_->Teclas(foco, k);
        return false;
    });
}

TFMenuConfiguracoes::~TFMenuConfiguracoes() = default;

TFConfiguracoes* TFMenuConfiguracoes::configuracoes() const { return configuracoes_; }
TFEmpresa* TFMenuConfiguracoes::empresa() const { return empresa_; }
TFUsuarios* TFMenuConfiguracoes::usuarios() const { return usuarios_; }
TFCopiaSeguranca* TFMenuConfiguracoes::copiaSeguranca() const { return copia_; }

// The page's window keeps the object; only its panel moves into `PnDireita`, and only on the first
// time it is shown. A page that is chosen again is just shown again, with its state kept.
void TFMenuConfiguracoes::mostrar(QWidget* pagina, QPushButton* escolhida) {
    for (QPushButton* b : {BtnGeral, BtnUsuarios, BtnEmpresa, BtnCopia})
        ui::aplicar(b, b == escolhida ? ui::Aparencia::EntradaMenuAtual : ui::Aparencia::EntradaMenu);
    if (!pagina)
        return;
    // Hidden, not removed, so switching back does not rebuild the page.
    if (atual_ && atual_ != pagina)
        atual_->hide();
    if (pagina->parentWidget() != PnDireita) {
        pagina->setParent(PnDireita);
        area_->addWidget(pagina);
    }
    pagina->show();
    atual_ = pagina;
}

void TFMenuConfiguracoes::GeralClick() { mostrar(configuracoes_->PnGeral, BtnGeral); }

void TFMenuConfiguracoes::EmpresaClick() {
    // The same right the main screen asks before the company screen.
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Empresa"), QStringLiteral("Acessar"), true))
        return;
    mostrar(empresa_->PnGeral, BtnEmpresa);
}

void TFMenuConfiguracoes::UsuariosClick() {
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true))
        return;
    // Created lazily and only after the access check passes, so a refused user never builds the
    // page.
    if (!usuarios_)
        usuarios_ = new TFUsuarios(this);
    mostrar(usuarios_->Panel1, BtnUsuarios);
    // Called every time the users page is chosen, not only when it is created.
    usuarios_->Habilitar();
}

void TFMenuConfiguracoes::CopiaClick() {
    // The menu itself is the right to settings; the page needs no other.
    if (!copia_)
        copia_ = new TFCopiaSeguranca(this);
    mostrar(copia_->PnGeral, BtnCopia);
}

// Routing reject (Esc from the dialog itself) through `close()` makes it pass the same page
// questions in `closeEvent`.
void TFMenuConfiguracoes::reject() { close(); }

void TFMenuConfiguracoes::closeEvent(QCloseEvent* e) {
    // A backup or restore runs until it ends or is cancelled.
    if (copia_ && copia_->ocupado())
        return e->ignore();
    // The users page first (its lists, then its own question), then the company, whose answer may roll back
    // the main transaction, then the configuration page, which only writes its own row.
    if (usuarios_) {
        // Its lists close before the page's own close, whose question may leave a user still being
        // edited; in that case the menu stays open.
        usuarios_->fecharListas();
        usuarios_->close();
        if (usuarios_->editando())
            return e->ignore();
    }
    if (empresa_ && !empresa_->fechou()) {
        empresa_->close();
        // The menu stays open only if the page refused to close and still reports changes.
        if (!empresa_->fechou() && empresa_->alterado())
            return e->ignore();
    }
    if (configuracoes_ && !configuracoes_->fechou()) {
        configuracoes_->close();
        if (!configuracoes_->fechou() && configuracoes_->alterado())
            return e->ignore();
    }
    e->accept();
    // The menu always finishes as Accepted, whichever way it was closed.
    QDialog::done(QDialog::Accepted);
}
