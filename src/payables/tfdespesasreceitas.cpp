/*
 * Runs the expense entry dialog, in which a movement header, its supplier, fiscal document, cash
 * part and payment plan with installments and cheques are typed in and saved together. The
 * constructor builds each group with the montar* helpers; line edits and combos are bound to
 * fields of the movement data module's datasets, and the bindings are kept in campos_ and combos_.
 * Whether the dialog is editing is read only from QMovimentos, and Habilitar derives button
 * visibility and read-only state from that after each action. When focus passes from one field
 * group to another, eventFilter leaves the old group and enters the new one, posting a freshly
 * inserted movement and opening the group's dataset for editing before it is typed into. Saving
 * and cancelling end the movement transaction, with commitRetaining or rollbackRetaining.
 */
#include "payables/tfdespesasreceitas.h"

#include "payables/importarnfe.h"

#include "common/utilitarios.h"
#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payables/importarnfe.h"
#include "payables/tfajuda.h"
#include "payables/tfparcelasmov.h"
#include "platform/db/transactionguard.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Labels get the highlight appearance and are owned by the given parent, so they are freed with
// their panel.
QLabel* rotulo(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    ui::aplicar(l, ui::Aparencia::Destaque);
    return l;
}

// Minimum width is the width of the digit zero times the character count plus 18 pixels of
// padding; with a 7-pixel zero, 10 characters give 88 pixels.
int largura(QWidget* w, int caracteres) {
    return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 18;
}

} // namespace

// Panels are styled frames owned by the dialog; the object name is what the layout code and styles
// tell them apart by.
QFrame* TFDespesasReceitas::painel(const QString& nome) {
    auto* p = new QFrame(this);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// Each bound edit's CampoVinculado goes into campos_, so Habilitar can switch it to read-only and
// BtnSalvarClick can write the one that has focus; autoEdit is passed to the binding unchanged.
QLineEdit* TFDespesasReceitas::caixa(const char* nome, db::Dataset* d, const char* campo, int tamanho, bool autoEdit) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMinimumWidth(largura(e, tamanho));
    campos_ << new ui::CampoVinculado(e, d, QString::fromLatin1(campo), autoEdit);
    return e;
}

// Same as caixa but with a ValorEdit and a fixed width of 14 characters.
ui::ValorEdit* TFDespesasReceitas::caixaValor(const char* nome, db::Dataset* d, const char* campo, bool autoEdit) {
    auto* e = new ui::ValorEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMinimumWidth(largura(e, 14));
    campos_ << new ui::CampoVinculado(e, d, QString::fromLatin1(campo), autoEdit);
    return e;
}

// Combos are created unbound; the caller wraps them in a ComboVinculado and appends it to combos_.
QComboBox* TFDespesasReceitas::caixaCombo(const char* nome, int tamanho) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMinimumWidth(largura(c, tamanho));
    return c;
}

// The branch list is opened first, because the branch combo built in montarCabecalho takes its
// rows from it.
TFDespesasReceitas::TFDespesasReceitas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDespesasReceitas"));
    setWindowTitle(u"Despesas\\Receitas"_s);
    db::Dataset* filiais = Dmconf()->QFiliais;
    if (!filiais->active())
        filiais->open();

    LbBanner = new QLabel(u"Despesas\\Contas a Pagar"_s, this);
    LbBanner->setObjectName(QStringLiteral("LbBanner"));
    ui::aplicar(LbBanner, ui::Aparencia::Faixa);

    // The order matters: ligarAcoes connects buttons and actions created by the builders before
    // it, and montarLayout places widgets from all of them, so both come last.
    QGridLayout* cab = montarCabecalho();
    montarFornecedor();
    montarDocumento();
    montarDinheiro();
    montarPgto();
    QFrame* tabelas = montarTabelas();
    montarBotoes();
    montarMenu();
    ligarAcoes();
    montarLayout(cab, tabelas);

    // Tab order follows the form from top to bottom.
    QWidget* ordem[] = {EdData, CbTipo,     CbPlanoContas, CbFilial,   EdValor,     EdDescricao, BtnFornecedor,
                        CbCFOP, CbNatureza, EdNrDocumento, EdDinheiro, CbFormaPgto, BtnParcelas, BtnCheques};
    // Chains each widget to the one before it, giving 13 links for the 14 widgets, e.g. EdData to
    // CbTipo, then CbTipo to CbPlanoContas.
    for (size_t k = 1; k < std::size(ordem); ++k)
        setTabOrder(ordem[k - 1], ordem[k]);
    // The filter is what turns focus changes into group entry and exit, and CbTipo losing focus
    // into a type reconfiguration.
    for (QWidget* w : ordem)
        w->installEventFilter(this);

    // The key handler clicks buttons and focuses fields, so it is installed after all of them
    // exist.
    montarTeclas();
    resize(980, 560);
}

// Value and description are bound to QDespesasReceitas while the rest of the header goes to
// QMovimentos, which is why entering the value group posts the movement first (see entrar).
QGridLayout* TFDespesasReceitas::montarCabecalho() {
    TDmMovimento* mov = DmMovimento();
    db::Dataset* filiais = Dmconf()->QFiliais;
    // Heading.
    EdCodigo = caixa("EdCodigo", mov->QMovimentos, "CODMOVIMENTO", 8);
    EdCodigo->setFocusPolicy(Qt::NoFocus);
    // campos_.last() is EdCodigo's binding because caixa appended it on the line above; the code
    // is never typed in.
    campos_.last()->setSomenteLeitura(true);
    EdData = caixa("EdData", mov->QMovimentos, "DATA", 10);
    CbTipo = caixaCombo("CbTipo", 5);
    // The type combo offers "DP" as its only entry.
    combos_ << new ui::ComboVinculado(CbTipo, mov->QMovimentos, QStringLiteral("TIPO"),
                                      QStringList{QStringLiteral("DP")});
    CbPlanoContas = caixaCombo("CbPlanoContas", 30);
    combos_ << new ui::ComboVinculado(CbPlanoContas, mov->QMovimentos, QStringLiteral("CODIGOCONTABIL"),
                                      mov->QPlanosDeContas, QStringLiteral("CODIGOCONTABIL"),
                                      QStringLiteral("DESCRICAO"));
    CbFilial = caixaCombo("CbFilial", 24);
    combos_ << new ui::ComboVinculado(CbFilial, mov->QMovimentos, QStringLiteral("CODFILIAL"), filiais,
                                      QStringLiteral("CODFILIAL"), QStringLiteral("NOME"));
    EdValor = caixaValor("EdValor", mov->QDespesasReceitas, "VALOR");
    EdDescricao = caixa("EdDescricao", mov->QDespesasReceitas, "DESCRICAO", 40);

    auto* cab = new QGridLayout;
    cab->addWidget(rotulo(u"Código"_s, this), 0, 0);
    cab->addWidget(rotulo(u"Data"_s, this), 0, 1);
    QLabel* lbTipo = rotulo(u"&Tipo"_s, this);
    lbTipo->setBuddy(CbTipo);
    cab->addWidget(lbTipo, 0, 2);
    cab->addWidget(rotulo(u"Plano de Contas"_s, this), 0, 3);
    cab->addWidget(rotulo(u"Filial"_s, this), 0, 4);
    cab->addWidget(EdCodigo, 1, 0);
    cab->addWidget(EdData, 1, 1);
    cab->addWidget(CbTipo, 1, 2);
    cab->addWidget(CbPlanoContas, 1, 3);
    cab->addWidget(CbFilial, 1, 4);
    cab->addWidget(rotulo(u"Valor"_s, this), 2, 0, 1, 2);
    cab->addWidget(rotulo(u"Descrição"_s, this), 2, 2, 1, 3);
    cab->addWidget(EdValor, 3, 0, 1, 2);
    cab->addWidget(EdDescricao, 3, 2, 1, 3);
    // Extra width goes to the plan of accounts and the branch in a ratio of two to one.
    cab->setColumnStretch(3, 2);
    cab->setColumnStretch(4, 1);
    return cab;
}

// The supplier name is shown in an unbound, unfocusable edit; only BtnFornecedorClick,
// BtnPesquisarClick and clearing code write it.
void TFDespesasReceitas::montarFornecedor() {
    // Supplier.
    PnFornecedor = painel(QStringLiteral("PnFornecedor"));
    // The "#" link exists only so the label emits linkActivated when clicked.
    LbForn = new QLabel(u"<a href=\"#\">Fornecedor</a>"_s, PnFornecedor);
    LbForn->setObjectName(QStringLiteral("LbForn"));
    LbForn->setToolTip(u"Escolher o fornecedor (F3); fora da edição, o cadastro de fornecedores"_s);
    EdFornecedor = new QLineEdit(PnFornecedor);
    EdFornecedor->setObjectName(QStringLiteral("EdFornecedor"));
    EdFornecedor->setReadOnly(true);
    EdFornecedor->setFocusPolicy(Qt::NoFocus);
    BtnFornecedor = new ui::GradButton(QStringLiteral("F3"), PnFornecedor);
    BtnFornecedor->setObjectName(QStringLiteral("BtnFornecedor"));
    BtnFornecedor->setToolTip(u"Escolher o fornecedor"_s);
    BtnFornecedor->setAutoDefault(false);
    auto* lf = new QGridLayout(PnFornecedor);
    lf->addWidget(LbForn, 0, 0);
    lf->addWidget(EdFornecedor, 1, 0);
    lf->addWidget(BtnFornecedor, 1, 1);
}

// Both combos write CODCFOP of QDocumentoMov from QCFOP, one showing the description and the other
// the nature, so choosing in either sets the same field.
void TFDespesasReceitas::montarDocumento() {
    TDmMovimento* mov = DmMovimento();
    // Document.
    PnDocumento = painel(QStringLiteral("PnDocumento"));
    CbCFOP = caixaCombo("CbCFOP", 30);
    // caixaCombo parents to the dialog; moving the widget into the panel keeps it inside the
    // panel's frame.
    CbCFOP->setParent(PnDocumento);
    combos_ << new ui::ComboVinculado(CbCFOP, mov->QDocumentoMov, QStringLiteral("CODCFOP"), mov->QCFOP,
                                      QStringLiteral("CODCFOP"), QStringLiteral("DESCRICAO"));
    CbNatureza = caixaCombo("CbNatureza", 8);
    CbNatureza->setParent(PnDocumento);
    combos_ << new ui::ComboVinculado(CbNatureza, mov->QDocumentoMov, QStringLiteral("CODCFOP"), mov->QCFOP,
                                      QStringLiteral("CODCFOP"), QStringLiteral("NATUREZA"));
    EdNrDocumento = caixa("EdNrDocumento", mov->QDocumentoMov, "NRDOCUMENTO", 14);
    EdNrDocumento->setParent(PnDocumento);
    auto* ld = new QGridLayout(PnDocumento);
    ld->addWidget(rotulo(u"CFOP"_s, PnDocumento), 0, 0, 1, 2);
    ld->addWidget(rotulo(u"Nr Documento"_s, PnDocumento), 0, 2);
    ld->addWidget(CbCFOP, 1, 0);
    ld->addWidget(CbNatureza, 1, 1);
    ld->addWidget(EdNrDocumento, 1, 2);
    ld->setColumnStretch(0, 1);
}

// The cash edit is bound with autoEdit false; entrar puts QDinheiro in edit when the cash group
// gains focus, and sair posts it when focus leaves.
void TFDespesasReceitas::montarDinheiro() {
    TDmMovimento* mov = DmMovimento();
    // Cash part.
    Panel1 = painel(QStringLiteral("Panel1"));
    EdDinheiro = caixaValor("EdDinheiro", mov->QDinheiro, "VALOR", false);
    EdDinheiro->setParent(Panel1);
    auto* lc = new QVBoxLayout(Panel1);
    QLabel* lbDinheiro = rotulo(u"Em &Dinheiro F5"_s, Panel1);
    lbDinheiro->setBuddy(EdDinheiro);
    lc->addWidget(lbDinheiro);
    lc->addWidget(EdDinheiro);
    lc->addStretch();
}

// The payment plan combo binds CODPLANOPGTO of QContasPagarReceber to the plans in QPlanosPgto.
void TFDespesasReceitas::montarPgto() {
    TDmMovimento* mov = DmMovimento();
    TDm* dm = Dm();
    // Payment plan, installments, cheques.
    PnPgto = painel(QStringLiteral("PnPgto"));
    CbFormaPgto = caixaCombo("CbFormaPgto", 26);
    CbFormaPgto->setParent(PnPgto);
    auto* planos = new ui::ComboVinculado(CbFormaPgto, mov->QContasPagarReceber, QStringLiteral("CODPLANOPGTO"),
                                          dm->QPlanosPgto, QStringLiteral("CODPLANOPGTO"), QStringLiteral("DESCRICAO"));
    combos_ << planos;
    // The plan chosen is the one whose days the installments follow.
    connect(planos, &ui::ComboVinculado::escolhido, this,
            [](const QVariant& v) { Dm()->QPlanosPgto->locate(QStringLiteral("CODPLANOPGTO"), v); });
    BtnParcelas = new ui::GradButton(u"Parcelas  F8"_s, PnPgto);
    BtnParcelas->setObjectName(QStringLiteral("BtnParcelas"));
    BtnParcelas->setToolTip(u"Gerar Parcelas"_s);
    // The installment and cheque totals are read from QTotalMov, which reabrirTotais rereads after
    // the dialogs that change them.
    EdTotParcelas = caixa("EdTotParcelas", mov->QTotalMov, "PARCELAS", 14, false);
    EdTotParcelas->setParent(PnPgto);
    BtnCheques = new ui::GradButton(u"Cheques    F11"_s, PnPgto);
    BtnCheques->setObjectName(QStringLiteral("BtnCheques"));
    BtnCheques->setToolTip(u"Cadastrar Cheques"_s);
    EdTotCheques = caixa("EdTotCheques", mov->QTotalMov, "CHEQUE", 14, false);
    EdTotCheques->setParent(PnPgto);
    // Totals are display only: they take no focus, and Habilitar never makes them writable.
    for (QLineEdit* e : {EdTotParcelas, EdTotCheques}) {
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
    }
    for (QPushButton* b : {BtnParcelas, BtnCheques})
        b->setAutoDefault(false);
    auto* lp = new QGridLayout(PnPgto);
    lp->addWidget(rotulo(u"Forma de Pgto"_s, PnPgto), 0, 0);
    lp->addWidget(CbFormaPgto, 1, 0, 1, 2);
    lp->addWidget(BtnParcelas, 2, 0);
    lp->addWidget(EdTotParcelas, 2, 1);
    lp->addWidget(BtnCheques, 3, 0);
    lp->addWidget(EdTotCheques, 3, 1);
}

// Buttons in the register panel take no focus, so clicking them does not move the focus group.
QFrame* TFDespesasReceitas::montarTabelas() {
    // Side panel of registers.
    auto* tabelas = painel(QStringLiteral("PnTabelas"));
    auto* lt = new QVBoxLayout(tabelas);
    lt->addWidget(rotulo(u"Tabelas"_s, tabelas));
    BtnFormaPgto = new ui::GradButton(u"Forma Pgto"_s, tabelas);
    BtnCFOP = new ui::GradButton(u"CFOP"_s, tabelas);
    BtnFornecedores = new ui::GradButton(u"Fornecedores"_s, tabelas);
    BtnCalculadora = new ui::GradButton(u"Calculadora  F12"_s, tabelas);
    // The name array runs parallel to the button list, and i steps once per button.
    const char* nomesTab[] = {"BtnFormaPgto", "BtnCFOP", "BtnFornecedores", "BtnCalculadora"};
    int i = 0;
    for (QPushButton* b : {BtnFormaPgto, BtnCFOP, BtnFornecedores, BtnCalculadora}) {
        b->setObjectName(QString::fromLatin1(nomesTab[i++]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        lt->addWidget(b);
    }
    lt->addStretch();
    return tabelas;
}

// Action buttons take no focus; if they did, a click would move focus to a group of Nenhum and run
// the group exit logic, e.g. posting the cash part. The function keys reach them through the key
// handler.
void TFDespesasReceitas::montarBotoes() {
    // Action panels.
    BtnNovo = dialogos::botao(QStringLiteral("BtnNovo"), u"Novo"_s, u"F2"_s, this);
    BtnAlterar = dialogos::botao(QStringLiteral("BtnAlterar"), u"Alterar"_s, u"F4"_s, this);
    BtnSalvar = dialogos::botao(QStringLiteral("BtnSalvar"), u"Salvar"_s, u"F6"_s, this);
    BtnCancelar = dialogos::botao(QStringLiteral("BtnCancelar"), u"Cancelar"_s, u"F7"_s, this);
    BtnPesquisar = dialogos::botao(QStringLiteral("BtnPesquisar"), u"Pesquisar"_s, u"F3"_s, this);
    BtnImprimir = new ui::GradButton(u"Imprimir"_s, this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), u"Sair"_s, u"Esc"_s, this);
    for (QPushButton* b : {BtnNovo, BtnAlterar, BtnSalvar, BtnCancelar, BtnPesquisar, BtnImprimir, BtnSair})
        b->setFocusPolicy(Qt::NoFocus);
}

// Adding the actions to the dialog as well as to the menu makes their shortcuts work while the
// popup is closed.
void TFDespesasReceitas::montarMenu() {
    Menu = new QMenu(this);
    MnCFOP = Menu->addAction(u"C.F.O.P."_s);
    MnCFOP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MnFormasPgto = Menu->addAction(u"Formas de Pagamentos"_s);
    MnFormasPgto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    MnCalculadora = Menu->addAction(u"Calculadora"_s);
    MnCalculadora->setShortcut(QKeySequence(Qt::Key_F12));
    MnExcluir = Menu->addAction(u"Excluir Movimentação"_s);
    MnExcluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MnImportarNFe = Menu->addAction(u"Importar NF-e"_s);
    MnImportarNFe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction* a : {MnCFOP, MnFormasPgto, MnCalculadora, MnExcluir, MnImportarNFe}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

// ligar runs each member handler inside ui::protegido.
void TFDespesasReceitas::ligarAcoes() {
    const auto ligar = [this](QPushButton* b, void (TFDespesasReceitas::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::protegido([this, f] { (this->*f)(); }); });
    };
    ligar(BtnNovo, &TFDespesasReceitas::BtnNovoClick);
    ligar(BtnAlterar, &TFDespesasReceitas::BtnAlterarClick);
    ligar(BtnSalvar, &TFDespesasReceitas::BtnSalvarClick);
    ligar(BtnCancelar, &TFDespesasReceitas::BtnCancelarClick);
    ligar(BtnPesquisar, &TFDespesasReceitas::BtnPesquisarClick);
    ligar(BtnImprimir, &TFDespesasReceitas::BtnImprimirClick);
    ligar(BtnFornecedor, &TFDespesasReceitas::BtnFornecedorClick);
    ligar(BtnParcelas, &TFDespesasReceitas::BtnParcelasClick);
    ligar(BtnCheques, &TFDespesasReceitas::BtnChequesClick);
    ligar(BtnFormaPgto, &TFDespesasReceitas::MnFormasPgtoClick);
    ligar(BtnCFOP, &TFDespesasReceitas::MnCFOPClick);
    ligar(BtnFornecedores, &TFDespesasReceitas::LbFornClick);
    // Sair goes through reject and so through done, which cancels an entry in progress first.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // While entering, the supplier's label chooses one like F3 (what a new user tries first); otherwise it opens
    // the register, which the "Fornecedores" button opens at any time.
    ui::ligar(LbForn, &QLabel::linkActivated, this, [this] { editando() ? BtnFornecedorClick() : LbFornClick(); });
    // Button and menu share one lambda, so both open the same calculator screen.
    const auto calculadora = [this] { telas::abrir(telas::nomes::TFCalculadora, this); };
    connect(BtnCalculadora, &QPushButton::clicked, this, calculadora);
    connect(MnCalculadora, &QAction::triggered, this, calculadora);
    ui::ligar(MnCFOP, &QAction::triggered, this, [this] { MnCFOPClick(); });
    ui::ligar(MnFormasPgto, &QAction::triggered, this, [this] { MnFormasPgtoClick(); });
    ui::ligar(MnExcluir, &QAction::triggered, this, [this] { MnExcluirClick(); });
    ui::ligar(MnImportarNFe, &QAction::triggered, this, [this] { ImportarNFe(this); });
    // activated fires only on a user's choice, not when the binding sets the index.
    ui::ligar(CbTipo, &QComboBox::activated, this, [this] { ConfigurarTipo(); });
}

// The form column takes all extra width and the register panel keeps its natural width; the
// stretch pushes Sair to the right end.
void TFDespesasReceitas::montarLayout(QGridLayout* cab, QFrame* tabelas) {
    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(cab);
    esquerda->addWidget(PnFornecedor);
    esquerda->addWidget(PnDocumento);
    auto* pg = new QHBoxLayout;
    pg->addWidget(Panel1);
    pg->addWidget(PnPgto, 1);
    esquerda->addLayout(pg);
    esquerda->addStretch();
    meio->addLayout(esquerda, 1);
    meio->addWidget(tabelas);

    auto* acoes = new QHBoxLayout;
    for (QPushButton* b : {BtnNovo, BtnAlterar, BtnSalvar, BtnCancelar, BtnPesquisar, BtnImprimir})
        acoes->addWidget(b);
    acoes->addStretch();
    acoes->addWidget(BtnSair);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LbBanner);
    lay->addLayout(meio, 1);
    lay->addLayout(acoes);
}

// Returning true consumes the key. Control combinations go straight to the shortcut dispatcher, so
// menu shortcuts win over the cases below.
void TFDespesasReceitas::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        const bool ed = editando();
        if (k->modifiers() & Qt::ControlModifier)
            return ui::dispararAtalho(this, k);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on a focused enabled button clicks it instead of moving on.
            if (auto* b = qobject_cast<QPushButton*>(foco); b && b->isEnabled()) {
                b->click();
                return true;
            }
            // Enter in the type combo applies the type before focus moves on, like leaving the
            // combo does.
            if (ui::within(foco, CbTipo))
                ui::protegido([this] { ConfigurarTipo(); });
            ui::focusNext(foco);
            return true;
        case Qt::Key_F1:
            if (ui::within(foco, CbTipo)) {
                CbTipoHelp();
                return true;
            }
            return false;
        // Function keys check visibility or enabled state because Habilitar hides or disables
        // whatever is not valid in the current state; the key is consumed either way.
        case Qt::Key_F2:
            if (BtnNovo->isVisible())
                BtnNovo->click();
            return true;
        // F3 picks a supplier while editing and opens the search otherwise.
        case Qt::Key_F3:
            if (ed && BtnFornecedor->isEnabled())
                BtnFornecedor->click();
            else if (!ed && BtnPesquisar->isVisible())
                BtnPesquisar->click();
            return true;
        case Qt::Key_F4:
            if (BtnAlterar->isVisible())
                BtnAlterar->click();
            return true;
        case Qt::Key_F5:
            EdDinheiro->setFocus();
            return true;
        case Qt::Key_F6:
            if (BtnSalvar->isVisible())
                BtnSalvar->click();
            return true;
        case Qt::Key_F7:
            if (BtnCancelar->isVisible())
                BtnCancelar->click();
            return true;
        case Qt::Key_F8:
            if (BtnParcelas->isEnabled())
                BtnParcelas->click();
            return true;
        case Qt::Key_F11:
            if (BtnCheques->isEnabled())
                BtnCheques->click();
            return true;
        // Escape closes only when Sair is shown, that is, when not editing.
        case Qt::Key_Escape:
            if (BtnSair->isVisible())
                reject();
            return true;
        default:
            return ui::dispararAtalho(this, k);
        }
    });
}

// The editing state of QMovimentos is the single flag the whole dialog reads.
bool TFDespesasReceitas::editando() const { return DmMovimento()->QMovimentos->editing(); }

// novo_ is reset on each show, so a default account is never written into a movement that is only
// being viewed.
void TFDespesasReceitas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    novo_ = false;
    ui::protegido([this] { ConfigurarTipo(); });
    Habilitar();
}

void TFDespesasReceitas::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

// All action buttons are hidden first and then shown by state. Editing shows Cancelar and Salvar;
// not editing shows Sair, Novo and Pesquisar, plus Alterar and Imprimir when a movement is loaded.
// Parcelas and Cheques stay enabled while viewing a saved movement.
void TFDespesasReceitas::Habilitar() {
    db::Dataset* mov = DmMovimento()->QMovimentos;
    const bool ed = mov->editing();
    const bool temMov = mov->active() && !mov->isEmpty();
    for (QPushButton* b : {BtnNovo, BtnAlterar, BtnSalvar, BtnCancelar, BtnPesquisar, BtnImprimir, BtnSair})
        b->setVisible(false);
    BtnCancelar->setVisible(ed);
    BtnSalvar->setVisible(ed);
    BtnSair->setVisible(!ed);
    BtnNovo->setVisible(!ed);
    BtnPesquisar->setVisible(!ed);
    BtnAlterar->setVisible(!ed && temMov);
    BtnImprimir->setVisible(!ed && temMov);
    BtnFornecedor->setEnabled(ed);
    MnExcluir->setEnabled(!ed && temMov);
    BtnParcelas->setEnabled(ed || temMov);
    BtnCheques->setEnabled(ed || temMov);
    // Viewing a movement does not change it.
    for (ui::CampoVinculado* c : campos_)
        if (c->edit() != EdCodigo && c->edit() != EdTotParcelas && c->edit() != EdTotCheques)
            c->setSomenteLeitura(!ed);
    for (ui::ComboVinculado* c : combos_)
        c->setSomenteLeitura(!ed);
}

// A row counts even when it is empty but being appended. The rest runs only when the row's TIPO is
// DP or the type combo is at its first entry.
void TFDespesasReceitas::ConfigurarTipo() {
    TDmMovimento* m = DmMovimento();
    db::Dataset* mov = m->QMovimentos;
    const bool temLinha = mov->active() && (!mov->isEmpty() || mov->editing());
    const QString tipo = temLinha ? mov->field(QStringLiteral("TIPO"))->asString() : QString();
    if (tipo != QLatin1String("DP") && CbTipo->currentIndex() != 0)
        return;
    PnFornecedor->setVisible(true);
    // Lists only the P plans of accounts and the S CFOPs, sorted by description.
    db::AbrirTabela(m->QPlanosDeContas, QStringLiteral("PLANOSDECONTAS"), QStringLiteral("WHERE  TIPO ='P'"),
                    QStringLiteral("DESCRICAO"));
    db::AbrirTabela(m->QCFOP, QStringLiteral("CFOP"), QStringLiteral("WHERE TIPO ='S'"), QStringLiteral("DESCRICAO"));
    // Only a new movement being edited gets the configured expense account; with no configuration
    // row, the field is set to a null value.
    if (novo_ && mov->editing()) {
        db::Dataset* conf = Dmconf()->QConf;
        const QVariant conta =
            conf->active() && !conf->isEmpty() ? conf->value(QStringLiteral("CONTADESPESA")) : QVariant();
        mov->field(QStringLiteral("CODIGOCONTABIL"))->setValue(conta);
    }
}

// The visibility check guards the F2 path and any other direct call.
void TFDespesasReceitas::BtnNovoClick() {
    if (!BtnNovo->isVisible())
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* mov = m->QMovimentos;
    novo_ = true;
    mov->append();
    EdFornecedor->clear();
    // The type is set before ConfigurarTipo so that the DP branch runs and, with novo_ set, fills
    // in the default account.
    mov->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("DP"));
    ConfigurarTipo();
    // The new movement is posted at once and reopened for editing, and the expense row is put in
    // edit for the value and description.
    m->Gravar(mov);
    mov->editOrAppend();
    m->QDespesasReceitas->editOrAppend();
    Habilitar();
    EdData->setFocus();
}

// novo_ is cleared so ConfigurarTipo does not overwrite the account of an existing movement.
void TFDespesasReceitas::BtnAlterarClick() {
    if (!BtnAlterar->isVisible())
        return;
    novo_ = false;
    DmMovimento()->QMovimentos->editOrAppend();
    Habilitar();
    EdData->setFocus();
}

// Totals are read again after anything that changes payments.
void TFDespesasReceitas::reabrirTotais() { DmMovimento()->QTotalMov->reopen(); }

void TFDespesasReceitas::BtnSalvarClick() {
    if (!BtnSalvar->isVisible())
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* mov = m->QMovimentos;
    // The value being typed counts.
    for (ui::CampoVinculado* c : campos_)
        if (c->edit()->hasFocus())
            c->gravar();
    reabrirTotais();
    db::Dataset* tot = m->QTotalMov;
    const auto total = [tot](const char* c) {
        // Sums are rounded to four decimals, and an empty total row counts as zero.
        return tot->isEmpty() ? 0.0 : Arredondar(4, tot->field(QString::fromLatin1(c))->asFloat());
    };
    // Written as !(x > 0), the check also stops a total of zero, a negative total or NaN.
    if (!(total("SOMAPAGAMENTOS") > 0)) {
        Informacao(u"Antes de finalizar é necessário informar um pagamento! Dinheiro, cheque ou parcela"_s);
        return;
    }
    // A transaction is started only if one is not already open.
    if (!m->TsMovimento->inTransaction())
        m->TsMovimento->startTransaction();
    // Totalling runs before the divergence check, which compares against VALORTOTAL.
    m->TotalizarMovimento();
    db::Dataset* desp = m->QDespesasReceitas;
    const bool temDespesa = desp->active() && (!desp->isEmpty() || desp->editing());
    // What the installments miss of the expense would leave the payables without a word.
    if (temDespesa) {
        const QString divergencia = m->DivergenciaDosPagamentos(mov->field(QStringLiteral("VALORTOTAL"))->asFloat());
        // A no to either warning returns while still editing and with the transaction still open.
        if (!divergencia.isEmpty() && !MensagemSimNao(divergencia + u"\nGravar assim mesmo?"_s))
            return;
    }
    // The same bill entered twice would be paid twice.
    if (const QString repetida = m->ContaRepetida();
        !repetida.isEmpty() && !MensagemSimNao(repetida + u"\nGravar assim mesmo?"_s))
        return;
    m->Gravar(mov);
    // Commits with retaining, then Habilitar shows the viewing buttons.
    m->TsMovimento->commitRetaining();
    Habilitar();
    novo_ = false;
}

// Cancelling rolls back everything posted since the transaction began, including the movement
// posted by BtnNovoClick and any groups posted by entrar.
void TFDespesasReceitas::BtnCancelarClick() {
    if (!BtnCancelar->isVisible())
        return;
    if (!MensagemSimNao(u"Cancelar Operação?"_s))
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* mov = m->QMovimentos;
    if (!m->TsMovimento->inTransaction())
        m->TsMovimento->startTransaction();
    mov->cancel();
    m->TsMovimento->rollbackRetaining();
    Habilitar();
    // Nothing of the cancelled entry is left on the server: the lists are read again.
    mov->close();
    mov->open();
    // After the reread, the last movement is shown, and each dependent dataset that is open is
    // reopened to follow it.
    mov->last();
    for (db::Dataset* d : {m->QDespesasReceitas, m->QFornMov, m->QDocumentoMov, m->QContasPagarReceber, m->QTotalMov})
        if (d->active())
            d->reopen();
    // The supplier name is unbound, so it is cleared only when no movement is left to show.
    if (mov->isEmpty())
        EdFornecedor->clear();
    novo_ = false;
    Habilitar();
}

// Every way of closing passes here. If the user declines to cancel, or the cancel fails, editing
// is still true and the dialog stays open.
void TFDespesasReceitas::done(int r) {
    if (editando()) {
        ui::protegido([this] { BtnCancelarClick(); });
        if (editando())
            return;
    }
    QDialog::done(r);
}

// The search screen leaves its choice in QLocDESPREC; the movements are filtered to that one code,
// and the supplier name is copied from the search row because EdFornecedor is unbound.
void TFDespesasReceitas::BtnPesquisarClick() {
    if (!BtnPesquisar->isVisible())
        return;
    if (telas::abrir(telas::nomes::TFLocDespRec, this) != QDialog::Accepted)
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* loc = m->QLocDESPREC;
    if (!loc->active() || loc->isEmpty())
        return;
    m->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO=") +
                         QString::number(loc->field(QStringLiteral("CODMOVIMENTO"))->asInteger()));
    m->QMovimentos->open();
    ConfigurarTipo();
    Habilitar();
    EdFornecedor->setText(loc->field(QStringLiteral("NOMEPESSOA"))->asString());
}

// Only DP movements print; an empty set or another type does nothing.
void TFDespesasReceitas::BtnImprimirClick() {
    db::Dataset* mov = DmMovimento()->QMovimentos;
    if (mov->isEmpty() || mov->field(QStringLiteral("TIPO"))->asString() != QLatin1String("DP"))
        return;
    telas::abrir(telas::nomes::TFRelCompra, this);
}

// The chosen supplier's code is written into QFornMov, which is opened and put in edit if needed;
// an empty or closed search result changes nothing.
void TFDespesasReceitas::BtnFornecedorClick() {
    if (!editando())
        return;
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    db::Dataset* loc = DmLk()->QLocFornecedores;
    if (!loc->active() || loc->isEmpty())
        return;
    db::Dataset* forn = DmMovimento()->QFornMov;
    forn->open();
    if (!forn->editing())
        forn->editOrAppend();
    forn->field(QStringLiteral("CODFORNECEDOR"))->setValue(loc->value(QStringLiteral("CODFORNECEDOR")));
    EdFornecedor->setText(loc->field(QStringLiteral("NOME"))->asString());
}

// While editing, a newly inserted payable is posted before the installments that refer to it;
// installments are generated only when there are none yet, so opening the dialog again keeps
// earlier changes. When not editing, the installments dialog only opens.
void TFDespesasReceitas::BtnParcelasClick() {
    TDmMovimento* m = DmMovimento();
    if (editando()) {
        if (!DmAuxiliar()->VerificaAcesso(u"Despesas e Receitas"_s, u"Parcelas"_s, true))
            return;
        db::Dataset* conta = m->QContasPagarReceber;
        conta->open();
        if (conta->state() == db::DatasetState::Insert) {
            m->Gravar(conta);
            conta->editOrAppend();
        }
        if (!conta->editing())
            conta->editOrAppend();
        m->QParcelasContas->open();
        if (m->QParcelasContas->isEmpty())
            m->GerarParcelas();
    }
    TFParcelasMov f(this);
    execModal(&f);
    reabrirTotais();
}

// Access is checked before the cheque screen opens, and the totals are read again afterwards.
void TFDespesasReceitas::BtnChequesClick() {
    if (!DmAuxiliar()->VerificaAcesso(u"Despesas e Receitas"_s, u"Cheques"_s, true))
        return;
    telas::abrir(telas::nomes::TFChequeMov, this);
    reabrirTotais();
}

// The question names receipt, employee expense or expense by TIPO; DP and any other type get the
// plain expense wording.
void TFDespesasReceitas::MnExcluirClick() {
    if (!MnExcluir->isEnabled())
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* mov = m->QMovimentos;
    const QString tipo = mov->isEmpty() ? QString() : mov->field(QStringLiteral("TIPO"))->asString();
    const QString pergunta = tipo == QLatin1String("RE")   ? u"Excluir Receita?"_s
                             : tipo == QLatin1String("DF") ? u"Excluir Despesa de Funcionário?"_s
                                                           : u"Excluir Despesa?"_s;
    if (Pergunta(pergunta) != QMessageBox::Yes)
        return;
    if (!DmAuxiliar()->VerificaAcesso(u"Movimentacao"_s, u"Excluir"_s, true))
        return;
    if (mov->isEmpty()) {
        Informacao(u"Não há movimentação para ser excluída!"_s);
        return;
    }
    reabrirTotais();
    // The log text is built before deleting, while the row's code, type and total can still be
    // read; e.g. code 57 of type DP gives "...CODIGO: 57 DO TIPO -DP- de valor" followed by the
    // formatted total.
    const double totalGeral =
        m->QTotalMov->isEmpty() ? 0.0 : m->QTotalMov->field(QStringLiteral("TOTALGERAL"))->asFloat();
    const QString log = u"EXCLUIU A MOVIMENTAÇÃO CODIGO: "_s + mov->field(QStringLiteral("CODMOVIMENTO"))->asString() +
                        u" DO TIPO -"_s + tipo + u"-"_s + u" de valor "_s +
                        db::formatFloat(u"###,##0.00"_s, totalGeral);
    {
        // A refused delete (an installment with payments) leaves the movement as it was and nothing pending.
        db::TransactionGuard exclusao(m->TsMovimento);
        mov->deleteRecord();
        exclusao.commit();
    }
    // Logged only once the deletion is permanent.
    Dmconf()->GravarLog(log);
    EdFornecedor->clear();
    Habilitar();
}

// The register screen gets every payment plan; afterwards the list is narrowed back to plans with
// status A for the combo.
void TFDespesasReceitas::MnFormasPgtoClick() {
    db::Dataset* planos = Dm()->QPlanosPgto;
    db::AbrirTabela(planos, QStringLiteral("PLANOSPAGAMENTO"), QString(), QStringLiteral("DESCRICAO"));
    telas::abrir(telas::nomes::TFPesqPgto, this);
    db::AbrirTabela(planos, QStringLiteral("PLANOSPAGAMENTO"), QStringLiteral("WHERE  STATUS ='A'"),
                    QStringLiteral("DESCRICAO"));
}

// The register screen gets every CFOP; ConfigurarTipo then reopens the list filtered to S, when
// its type check lets it run.
void TFDespesasReceitas::MnCFOPClick() {
    db::AbrirTabela(DmMovimento()->QCFOP, QStringLiteral("CFOP"), QString(), QStringLiteral("DESCRICAO"));
    telas::abrir(telas::nomes::TFPesqCFOP, this);
    ConfigurarTipo();
}

// Opens the supplier register after an access check, whatever the editing state.
void TFDespesasReceitas::LbFornClick() {
    if (!DmAuxiliar()->VerificaAcesso(u"Fornecedores"_s, u"Acessar"_s, true))
        return;
    telas::abrir(telas::nomes::TFPesqForncedor, this);
}

// The shared help popup lists the three type codes and opens just below the combo.
void TFDespesasReceitas::CbTipoHelp() {
    TFAjuda* ajuda = TFAjuda::instancia();
    ajuda->preparar({u"DP - DESPESAS"_s, u"RE - RECEITA"_s, u"DF - DESPESAS COM FUNCIONARIOS"_s});
    ajuda->move(CbTipo->mapToGlobal(QPoint(0, CbTipo->height())));
    execModal(ajuda);
}

// --- entering and leaving the field groups ------------------------------------------------------------------

TFDespesasReceitas::Grupo TFDespesasReceitas::grupoDe(QObject* o) const {
    // Widgets that are not listed, such as the date, type, account and branch, belong to group
    // Nenhum.
    if (o == BtnFornecedor)
        return Grupo::Fornecedor;
    if (o == EdValor || o == EdDescricao)
        return Grupo::Valor;
    if (o == CbCFOP || o == CbNatureza || o == EdNrDocumento)
        return Grupo::Documento;
    if (o == CbFormaPgto || o == BtnParcelas || o == BtnCheques)
        return Grupo::Pgto;
    if (o == EdDinheiro)
        return Grupo::Dinheiro;
    return Grupo::Nenhum;
}

// On a focus change between groups, the old group is left before the new one is entered.
// grupoAtual_ is updated first, so focus events fired by dialogs opened inside these calls see the
// new group. Each call is protected on its own, so a failure on leaving does not stop the entry.
// The event is always passed on.
bool TFDespesasReceitas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        const Grupo g = grupoDe(o);
        if (g != grupoAtual_) {
            const Grupo antes = grupoAtual_;
            grupoAtual_ = g;
            ui::protegido([&] { sair(antes); });
            ui::protegido([&] { entrar(g); });
        }
    } else if (e->type() == QEvent::FocusOut && o == CbTipo) {
        ui::protegido([this] { ConfigurarTipo(); });
    }
    return QDialog::eventFilter(o, e);
}

// Only a movement still in the insert state is posted and reopened for editing; an edited one is
// left as it is.
void TFDespesasReceitas::postarMovimentoSeInserindo() {
    db::Dataset* mov = DmMovimento()->QMovimentos;
    if (mov->state() != db::DatasetState::Insert)
        return;
    DmMovimento()->Gravar(mov);
    mov->editOrAppend();
}

// Nothing happens unless editing. The supplier, value and document groups need the movement posted
// first, while the payment group only opens its payable for editing.
void TFDespesasReceitas::entrar(Grupo g) {
    if (!editando())
        return;
    TDmMovimento* m = DmMovimento();
    switch (g) {
    case Grupo::Fornecedor:
    case Grupo::Valor:
        postarMovimentoSeInserindo();
        break;
    case Grupo::Documento:
        postarMovimentoSeInserindo();
        m->QDocumentoMov->open();
        if (!m->QDocumentoMov->editing())
            m->QDocumentoMov->editOrAppend();
        break;
    case Grupo::Pgto:
        m->QContasPagarReceber->open();
        if (!m->QContasPagarReceber->editing())
            m->QContasPagarReceber->editOrAppend();
        break;
    case Grupo::Dinheiro: {
        // The cash binding is found by scanning campos_; caixaValor always registers one for
        // EdDinheiro.
        ui::CampoVinculado* dinheiro = nullptr;
        for (ui::CampoVinculado* c : campos_)
            if (c->edit() == EdDinheiro)
                dinheiro = c;
        // Without cash access the field is drawn as blocked and made read-only, and the cash
        // dataset is not opened.
        if (!DmAuxiliar()->VerificaAcesso(u"Despesas e Receitas"_s, u"Dinheiro"_s, false)) {
            ui::aplicar(EdDinheiro, ui::Aparencia::Bloqueado);
            dinheiro->setSomenteLeitura(true);
            return;
        }
        ui::aplicar(EdDinheiro, ui::Aparencia::Nenhuma);
        dinheiro->setSomenteLeitura(false);
        db::Dataset* conta = m->QContasPagarReceber;
        conta->open();
        // A newly inserted payable is posted before the cash row is put in edit.
        if (conta->state() == db::DatasetState::Insert) {
            m->Gravar(conta);
            conta->editOrAppend();
        }
        m->QDinheiro->open();
        if (!m->QDinheiro->editing())
            m->QDinheiro->editOrAppend();
        break;
    }
    case Grupo::Nenhum:
        break;
    }
}

// Only leaving the cash group writes anything: a cash row in edit is posted, so the typed amount
// is stored before another group is entered.
void TFDespesasReceitas::sair(Grupo g) {
    if (g != Grupo::Dinheiro)
        return;
    db::Dataset* dinheiro = DmMovimento()->QDinheiro;
    if (dinheiro->editing())
        DmMovimento()->Gravar(dinheiro);
}
