/*
 * Edits users in Dmconf()->QUsuarios together with their rights: table rights in QTabelasFunc and,
 * for the chosen table right, action rights in QAcaoTabela. Buttons and function keys change the
 * users dataset's state. Habilitar turns controls on or off depending on whether it is editing,
 * and the stateChanged signal keeps this in step. Gravar commits and Cancelar rolls back
 * Dm()->Transaction, both in retaining mode. The companion TFTabelas and TFAcoes windows call
 * AdicionarTabela and AdicionarAcao, and a new user is first posted by gravarNovoAntes so its
 * rights can refer to it.
 */
#include "access/tfusuarios.h"

#include "access/tfacoes.h"
#include "access/tfsenha.h"
#include "access/tftabelas.h"
#include "common/utilitarios.h"
#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfperguntatexto.h"
#include "dialogs/tfprogressoduplo.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/queries.h"
#include "platform/db/statement.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "dialogs/cores.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The users dataset is always reached through Dmconf(), and no pointer to it is kept in the
// dialog.
db::Dataset* usuarios() { return Dmconf()->QUsuarios; }

// A check box standing for a one-letter column: ticked is the first letter, clear the second.
void ligarMarca(QCheckBox* caixa, db::Dataset* d, const QString& campo, const QString& sim, const QString& nao) {
    // Example: STATUS "A " trims to "A" and the box is ticked, while "I" or an empty value leaves
    // it clear. The QSignalBlocker stops this update from firing toggled and writing the value
    // back into the field.
    auto mostrar = [=] {
        QSignalBlocker b(caixa);
        caixa->setChecked(d->active() && !d->isEmpty() && d->field(campo)->asString().trimmed() == sim);
        caixa->setEnabled(d->editing());
    };
    // The box is refreshed on row moves, state changes, reloads and edits of the row, so it always
    // shows the current user.
    QObject::connect(d, &db::Dataset::currentChanged, caixa, mostrar);
    QObject::connect(d, &db::Dataset::stateChanged, caixa, mostrar);
    QObject::connect(d, &db::Dataset::rowsReset, caixa, mostrar);
    QObject::connect(d, &db::Dataset::rowChanged, caixa, mostrar);
    // Clicks write the letter only while editing. Otherwise the next refresh puts the box back.
    QObject::connect(caixa, &QCheckBox::toggled, caixa, [=](bool on) {
        if (d->editing())
            d->field(campo)->setValue(on ? sim : nao);
    });
    mostrar();
}

void gradeDeDireitos(DbGrid* g, db::Dataset* d, const QString& campo, const QString& titulo) {
    // Two columns: the lookup name, stretched to fill the grid, and a 3-wide MARCA column.
    g->setDataset(d, {{campo, titulo, 26}, {QStringLiteral("MARCA"), QStringLiteral(" "), 3}});
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Rows 0, 2, 4 and so on, which are the first, third and fifth on screen, get the alternate
    // colour, and the others are white.
    g->modelo()->corFundo = [](int row) { return row % 2 == 0 ? cores::linhaImpar() : QColor(Qt::white); };
    // Rights with PERMITIDO "N" are drawn in the inactive colour. Any other value, or a dataset
    // without that column, is drawn in green.
    g->modelo()->corTexto = [d](int row) {
        db::Field* p = d->findField(QStringLiteral("PERMITIDO"));
        if (p && p->index() >= 0 && d->rowValue(row, p->index()).toString().trimmed() == QLatin1String("N"))
            return cores::inativo();
        return QColor(0x1f, 0x6b, 0x2e);
    };
}

} // namespace

TFUsuarios::TFUsuarios(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FUsuarios"));
    setWindowTitle(u"Usuários"_s);
    TDmconf* conf = Dmconf();
    db::Dataset* u = conf->QUsuarios;

    // Opening: users read again, employees restricted, the rights lists open.
    u->close();
    // The users are read again from the server each time the screen opens.
    u->open();
    // The employee list is limited to rows whose TIPO is 'FU' or null.
    db::AbrirTabela(Dm()->QFuncionarios, QStringLiteral("FUNCIONARIOS"),
                    QStringLiteral("WHERE (TIPO='FU'OR TIPO IS NULL)"), QStringLiteral("NOME"));
    // Each rights list is opened only if it is closed, so an open one keeps its rows and position.
    for (db::Dataset* d : {conf->QTabelas, conf->QAcoes, conf->QTabelasFunc, conf->QAcaoTabela})
        if (!d->active())
            d->open();

    // Panel1 must exist before the montar steps, because every control is created as its child.
    // montarLayout uses the pointers made by the three steps before it, and ligarAcoes connects
    // them last.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    montarCampos(u);
    montarGrades();
    montarBotoes();
    montarLayout();
    ligarAcoes(u);
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) { return Teclas(foco, k); });
    // The first Habilitar sets the controls for a dataset that is not editing.
    Habilitar();
}

void TFUsuarios::montarCampos(db::Dataset* u) {
    EdCodigo = new QLineEdit(Panel1);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    // The code is only displayed and is never typed.
    EdCodigo->setReadOnly(true);
    EdCodigo->setMaximumWidth(80);
    EdLogin = new QLineEdit(Panel1);
    EdLogin->setObjectName(QStringLiteral("EdLogin"));
    EdLogin->setMaxLength(10);
    EdLogin->setMaximumWidth(160);
    // Logins are matched in capitals at the login window: they are typed so here.
    connect(EdLogin, &QLineEdit::textEdited, EdLogin, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EdLogin->cursorPosition();
            EdLogin->setText(t.toUpper());
            EdLogin->setCursorPosition(pos);
            emit EdLogin->textEdited(EdLogin->text());
        }
    });
    CbFuncionario = new QComboBox(Panel1);
    CbFuncionario->setObjectName(QStringLiteral("CbFuncionario"));
    CbFuncionario->setMinimumWidth(220);
    BtnFuncionario = new QPushButton(QStringLiteral("..."), Panel1);
    BtnFuncionario->setObjectName(QStringLiteral("BtnFuncionario"));
    BtnFuncionario->setMaximumWidth(30);
    BtnFuncionario->setToolTip(u"Cadastro de funcionários"_s);
    CkAtivo = new QCheckBox(QStringLiteral("Ativo\\Inativo"), Panel1);
    CkAtivo->setObjectName(QStringLiteral("CkAtivo"));
    CkAdministrador = new QCheckBox(QStringLiteral("Administrador do Sistema"), Panel1);
    CkAdministrador->setObjectName(QStringLiteral("CkAdministrador"));

    new ui::CampoVinculado(EdCodigo, u, QStringLiteral("CODUSUARIO"), false);
    new ui::CampoVinculado(EdLogin, u, QStringLiteral("LOGIN"), false);
    // The combo stores CODFUNCIONARIO and lists NOME from QFuncionarios. It is kept in
    // funcionario_ so BtnFuncionarioClick can reload it.
    funcionario_ = new ui::ComboVinculado(CbFuncionario, u, QStringLiteral("CODFUNCIONARIO"), Dm()->QFuncionarios,
                                          QStringLiteral("CODFUNCIONARIO"), QStringLiteral("NOME"), false);
    // CkAtivo maps STATUS A and I, and CkAdministrador maps ACESSOTOTAL S and N.
    ligarMarca(CkAtivo, u, QStringLiteral("STATUS"), QStringLiteral("A"), QStringLiteral("I"));
    ligarMarca(CkAdministrador, u, QStringLiteral("ACESSOTOTAL"), QStringLiteral("S"), QStringLiteral("N"));
}

void TFUsuarios::montarGrades() {
    TDmconf* conf = Dmconf();
    GridTabelas = new DbGrid(Panel1);
    GridTabelas->setObjectName(QStringLiteral("GridTabelas"));
    // The table rights grid shows LKTABELA, and the action rights grid below shows LKACAO.
    gradeDeDireitos(GridTabelas, conf->QTabelasFunc, QStringLiteral("LKTABELA"), QStringLiteral("Tabela"));
    GridAcoes = new DbGrid(Panel1);
    GridAcoes->setObjectName(QStringLiteral("GridAcoes"));
    gradeDeDireitos(GridAcoes, conf->QAcaoTabela, QStringLiteral("LKACAO"), u"Ação"_s);
}

void TFUsuarios::montarBotoes() {
    // Each button is named, labelled and given its key caption by dialogos::botao on Panel1.
    const auto botao = [this](const char* nome, const char* texto, const char* tecla) {
        return dialogos::botao(QString::fromLatin1(nome), QString::fromUtf8(texto), QString::fromLatin1(tecla), Panel1);
    };
    BtnNovo = botao("BtnNovo", "Novo", "F2");
    BtnAlterar = botao("BtnAlterar", "Alterar", "F4");
    BtnGravar = botao("BtnGravar", "Gravar", "F6");
    BtnCancelar = botao("BtnCancelar", "Cancelar", "F7");
    BtnSenha = botao("BtnSenha", "Senha", "F8");
    BtnAcessoGeral = botao("BtnAcessoGeral", "Aces. Geral", "F3");
    // Excluir is built by hand and has no function key in Teclas. It is reached by click or by
    // Enter while it has focus.
    BtnExcluir = new QPushButton(QStringLiteral("Excluir"), Panel1);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnTabelas = botao("BtnTabelas", "Tabelas", "F9");
    BtnAcoes = botao("BtnAcoes", "Ações", "F11");
    const auto nav = [this](const char* nome, const char* texto, const char* dica) {
        auto* b = new QPushButton(QString::fromUtf8(texto), Panel1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(QString::fromUtf8(dica));
        b->setMaximumWidth(36);
        // The navigation buttons are not auto-default, so Enter in the dialog does not move
        // between users.
        b->setAutoDefault(false);
        return b;
    };
    BtnPrimeiro = nav("BtnPrimeiro", "|<", "Primeiro");
    BtnAnterior = nav("BtnAnterior", "<", "Anterior");
    BtnProximo = nav("BtnProximo", ">", "Próximo");
    BtnUltimo = nav("BtnUltimo", ">|", "Último");
}

void TFUsuarios::montarLayout() {
    auto* dados = new QGroupBox(u"Usuário"_s, Panel1);
    auto* form = new QGridLayout(dados);
    form->addWidget(new QLabel(u"Código"_s, dados), 0, 0);
    form->addWidget(EdCodigo, 0, 1);
    // The & makes Alt+N focus the login box through the buddy label, and likewise Alt+F, Alt+T and
    // Alt+A below.
    auto* lbLogin = new QLabel(u"&Nome\\Login"_s, dados);
    lbLogin->setBuddy(EdLogin);
    form->addWidget(lbLogin, 1, 0);
    form->addWidget(EdLogin, 1, 1);
    auto* lbFunc = new QLabel(u"&Funcionário"_s, dados);
    lbFunc->setBuddy(CbFuncionario);
    form->addWidget(lbFunc, 2, 0);
    auto* func = new QHBoxLayout;
    func->addWidget(CbFuncionario, 1);
    func->addWidget(BtnFuncionario);
    form->addLayout(func, 2, 1);
    form->addWidget(CkAtivo, 3, 1);
    form->addWidget(CkAdministrador, 4, 1);
    auto* navegador = new QHBoxLayout;
    for (QPushButton* b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        navegador->addWidget(b);
    navegador->addStretch(1);
    form->addLayout(navegador, 5, 1);
    form->setColumnStretch(1, 1);

    auto* direitos = new QHBoxLayout;
    auto* colTabelas = new QVBoxLayout;
    auto* lbTabelas = new QLabel(u"&Tabelas"_s, Panel1);
    lbTabelas->setBuddy(GridTabelas);
    colTabelas->addWidget(lbTabelas);
    colTabelas->addWidget(GridTabelas, 1);
    auto* colAcoes = new QVBoxLayout;
    auto* lbAcoes = new QLabel(u"&Ação"_s, Panel1);
    lbAcoes->setBuddy(GridAcoes);
    colAcoes->addWidget(lbAcoes);
    colAcoes->addWidget(GridAcoes, 1);
    direitos->addLayout(colTabelas, 1);
    direitos->addLayout(colAcoes, 1);

    auto* lateral = new QVBoxLayout;
    for (QPushButton* b : {BtnNovo, BtnAlterar, BtnGravar, BtnCancelar, BtnSenha, BtnAcessoGeral, BtnExcluir})
        lateral->addWidget(b);
    lateral->addStretch(1);
    lateral->addWidget(BtnTabelas);
    lateral->addWidget(BtnAcoes);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(dados);
    esquerda->addLayout(direitos, 1);
    auto* ajuda = new QLabel(
        u"F5 permite ou recusa o direito escolhido   •   Ctrl+Del exclui   •   F3 localiza um login"_s, Panel1);
    ui::aplicar(ajuda, ui::Aparencia::Ajuda);
    esquerda->addWidget(ajuda);
    auto* painel = new QHBoxLayout(Panel1);
    painel->addLayout(esquerda, 1);
    painel->addLayout(lateral);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Panel1);
    resize(760, 560);
}

void TFUsuarios::ligarAcoes(db::Dataset* u) {
    ui::ligar(BtnNovo, &QPushButton::clicked, this, &TFUsuarios::BtnNovoClick);
    ui::ligar(BtnAlterar, &QPushButton::clicked, this, &TFUsuarios::BtnAlterarClick);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFUsuarios::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFUsuarios::BtnCancelarClick);
    ui::ligar(BtnSenha, &QPushButton::clicked, this, &TFUsuarios::BtnSenhaClick);
    ui::ligar(BtnAcessoGeral, &QPushButton::clicked, this, &TFUsuarios::BtnAcessoGeralClick);
    ui::ligar(BtnExcluir, &QPushButton::clicked, this, &TFUsuarios::BtnExcluirClick);
    ui::ligar(BtnTabelas, &QPushButton::clicked, this, &TFUsuarios::BtnTabelasClick);
    ui::ligar(BtnAcoes, &QPushButton::clicked, this, &TFUsuarios::BtnAcoesClick);
    ui::ligar(BtnFuncionario, &QPushButton::clicked, this, &TFUsuarios::BtnFuncionarioClick);
    // The navigation buttons move the users dataset directly. Habilitar disables them while
    // editing.
    ui::ligar(BtnPrimeiro, &QPushButton::clicked, this, [] { usuarios()->first(); });
    ui::ligar(BtnAnterior, &QPushButton::clicked, this, [] { usuarios()->prior(); });
    ui::ligar(BtnProximo, &QPushButton::clicked, this, [] { usuarios()->next(); });
    ui::ligar(BtnUltimo, &QPushButton::clicked, this, [] { usuarios()->last(); });
    // The login is checked for duplicates as soon as the box is left, and BtnGravarClick checks it
    // again before saving.
    ui::ligar(EdLogin, &QLineEdit::editingFinished, this, [this] {
        if (editando() && loginRepetido()) {
            Mensagem(u"Usuário já cadastrado"_s);
            EdLogin->setFocus();
        }
    });
    // Every state change of the users dataset, including those made by the companion windows,
    // re-runs Habilitar.
    connect(u, &db::Dataset::stateChanged, this, [this] { Habilitar(); });
}

// The companion windows are closed when this screen is destroyed.
TFUsuarios::~TFUsuarios() { fecharListas(); }

bool TFUsuarios::Teclas(QWidget* foco, QKeyEvent* k) {
    // A disabled button is not clicked, but its key is still consumed, so it does not reach the
    // focused control.
    const auto apertar = [](QPushButton* b) {
        if (b->isEnabled())
            b->click();
        return true;
    };
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_F2:
        return apertar(BtnNovo);
    case Qt::Key_F4:
        return apertar(BtnAlterar);
    case Qt::Key_F6:
        return apertar(BtnGravar);
    case Qt::Key_F7:
        return apertar(BtnCancelar);
    case Qt::Key_F8:
        return apertar(BtnSenha);
    // While editing, F3 means Acesso Geral. Otherwise it searches for a login. Both meanings share
    // the one key.
    case Qt::Key_F3:
        if (editando())
            return apertar(BtnAcessoGeral);
        ui::protegido([this] { LocalizarUsuario(); });
        return true;
    // Tabelas and Ações are never disabled, so they are clicked directly.
    case Qt::Key_F9:
        BtnTabelas->click();
        return true;
    case Qt::Key_F11:
        BtnAcoes->click();
        return true;
    // F5 toggles the right under the focus in one of the two grids. Elsewhere it is swallowed.
    case Qt::Key_F5:
        if (foco == GridTabelas)
            ui::protegido([this] { SwitchPermitido(Dmconf()->QTabelasFunc); });
        else if (foco == GridAcoes)
            ui::protegido([this] { SwitchPermitido(Dmconf()->QAcaoTabela); });
        return true;
    // Only Ctrl+Delete deletes a right, and a plain Delete goes on to the focused control.
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        if (foco == GridTabelas)
            ui::protegido([this] { ExcluirTabelaClick(); });
        else if (foco == GridAcoes)
            ui::protegido([this] { ExcluirAcaoClick(); });
        return true;
    // Enter in the login box moves focus on, Enter on a button clicks it, and in the grids it is
    // swallowed. Elsewhere it goes on to the control.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (foco == EdLogin) {
            ui::focusNext(foco);
            return true;
        }
        if (auto* b = qobject_cast<QPushButton*>(foco)) {
            b->click();
            return true;
        }
        return foco == GridTabelas || foco == GridAcoes;
    // Esc closes the screen only when Novo is enabled, which means not editing. It is always
    // consumed.
    case Qt::Key_Escape:
        if (BtnNovo->isEnabled())
            close();
        return true;
    default:
        return false;
    }
}

TFTabelas* TFUsuarios::tabelas() const { return tabelas_; }
TFAcoes* TFUsuarios::acoes() const { return acoes_; }

bool TFUsuarios::editando() const { return usuarios()->editing(); }

// While editing, only Cancelar, Gravar, Acesso Geral, Senha, Excluir and the fields are enabled.
// While browsing, only Novo, Alterar and navigation are enabled.
void TFUsuarios::Habilitar() {
    const bool e = editando();
    for (QPushButton* b : {BtnCancelar, BtnGravar, BtnAcessoGeral, BtnSenha, BtnExcluir})
        b->setEnabled(e);
    for (QPushButton* b : {BtnNovo, BtnAlterar, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        b->setEnabled(!e);
    EdLogin->setReadOnly(!e);
    CbFuncionario->setEnabled(e);
    CkAtivo->setEnabled(e);
    CkAdministrador->setEnabled(e);
}

void TFUsuarios::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EdLogin->setFocus();
    Habilitar();
}

void TFUsuarios::BtnNovoClick() {
    // append puts the dataset in Insert state. The screen then edits a blank user, and it is not
    // saved until Gravar.
    usuarios()->append();
    Habilitar();
    EdLogin->setFocus();
}

void TFUsuarios::BtnAlterarClick() {
    // With no users there is nothing to change.
    if (usuarios()->isEmpty())
        return;
    usuarios()->edit();
    Habilitar();
    EdLogin->setFocus();
}

// Checks for duplicates without regard to case and skips the row itself. Example: user 7 with
// login "ana " asks whether another row has UPPER(LOGIN) equal to ANA and CODUSUARIO not 7. An
// empty login never counts as repeated.
bool TFUsuarios::loginRepetido() {
    db::Dataset* u = usuarios();
    const QString login = u->field(QStringLiteral("LOGIN"))->asString().trimmed().toUpper();
    if (login.isEmpty())
        return false;
    const int cod = u->field(QStringLiteral("CODUSUARIO"))->asInteger();
    return DmAuxiliar()->ExisteIgual(QStringLiteral("USUARIOS"),
                                     QStringLiteral("WHERE UPPER(LOGIN)=") + sqltexto::Aspas(login) +
                                         QStringLiteral(" AND CODUSUARIO<>") + QString::number(cod));
}

void TFUsuarios::BtnGravarClick() {
    db::Dataset* u = usuarios();
    if (!u->editing())
        return;
    // The box may still hold text not yet written into the field.
    u->field(QStringLiteral("LOGIN"))->setValue(EdLogin->text().trimmed().toUpper());
    if (loginRepetido()) {
        Mensagem(u"Usuário já cadastrado"_s);
        EdLogin->setFocus();
        return;
    }
    // A transaction is started only if none is open, so rights added earlier in this edit share
    // it.
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    gravarUsuario();
    // commitRetaining makes the save permanent while keeping the transaction context. It is not
    // reached if gravarUsuario throws.
    tr->commitRetaining();
    Habilitar();
}

void TFUsuarios::BtnCancelarClick() {
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    db::Dataset* u = usuarios();
    // The code is read before cancel, because cancelling an insert drops the row's values.
    const int cod = u->field(QStringLiteral("CODUSUARIO"))->asInteger();
    u->cancel();
    // The rollback also undoes a user posted early by gravarNovoAntes and any right added or
    // removed during the edit.
    tr->rollbackRetaining();
    // A new user written early (for its rights) is undone on the server: the list shows it no more.
    u->close();
    u->open();
    // A code of 0 means there is no user to go back to, so locate is skipped.
    if (cod > 0)
        u->locate(QStringLiteral("CODUSUARIO"), cod);
    TDmconf* conf = Dmconf();
    // The rights lists are reopened so they drop the rows that were rolled back.
    conf->QTabelasFunc->reopen();
    conf->QAcaoTabela->reopen();
    Habilitar();
}

void TFUsuarios::BtnSenhaClick() {
    db::Dataset* u = usuarios();
    // A password can be set only while editing a user.
    if (!u->editing())
        return;
    TFSenha f(this);
    if (execModal(&f) != QDialog::Accepted)
        return;
    const QString texto = f.EdSenha->text();
    if (texto.isEmpty()) {
        Mensagem(u"A senha não pode ficar em branco!"_s);
        return;
    }
    // The password is scrambled with the user's code, as the login window does when comparing, and
    // cut to 10 characters. It is written only to the field, so it is saved with Gravar.
    u->field(QStringLiteral("SENHA"))
        ->setValue(Codificar(texto, u->field(QStringLiteral("CODUSUARIO"))->asInteger()).left(10));
}

// Another workstation may have saved the same login since the check: the server's unique rule has the last word.
void TFUsuarios::gravarUsuario() {
    try {
        // Only a server error naming the UQ_USUARIOS_LOGIN rule is handled here. Any other error
        // is thrown again unchanged.
        usuarios()->post();
    } catch (const db::DbError& e) {
        if (!e.serverText().contains(QStringLiteral("UQ_USUARIOS_LOGIN"), Qt::CaseInsensitive))
            throw;
        Mensagem(u"Usuário já cadastrado"_s);
        EdLogin->setFocus();
        // AbortError stops the caller, so the commit in BtnGravarClick or the edit in
        // gravarNovoAntes is skipped.
        throw db::AbortError();
    }
}

void TFUsuarios::gravarNovoAntes() {
    // Rights refer to an existing user: a new one is written first, inside the open transaction.
    db::Dataset* u = usuarios();
    // Only a user still being inserted needs writing first. An existing user already has its code.
    if (u->state() != db::DatasetState::Insert)
        return;
    u->field(QStringLiteral("LOGIN"))->setValue(EdLogin->text().trimmed().toUpper());
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    // The post has no commit, so BtnCancelarClick can still roll it back.
    gravarUsuario();
    // edit puts the user back into editing, so the screen stays in edit mode and Gravar or
    // Cancelar still apply.
    u->edit();
}

void TFUsuarios::BtnAcessoGeralClick() {
    if (!editando())
        return;
    gravarNovoAntes();
    db::BusyCursor ocupado;
    TFProgressoDuplo progresso(this);
    progresso.show();
    // Gauge1 shows tables done and Gauge2 actions done. Example: at table 3 of 10, Gauge1 is set
    // to 2 of 10.
    Dmconf()->AcessoGeral([&progresso](const TDmconf::PassoAcesso& p) {
        progresso.Gauge1->setMaximum(p.tabelas);
        progresso.Gauge1->setValue(p.tabela - 1);
        progresso.Label1->setText(p.nomeTabela);
        progresso.Gauge2->setMaximum(p.acoes);
        progresso.Gauge2->setValue(p.acao);
        progresso.Label2->setText(p.nomeAcao);
        // The window repaints between steps, but user input is held back, so no click runs in the
        // middle of the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void TFUsuarios::BtnExcluirClick() {
    db::Dataset* u = usuarios();
    if (!u->editing())
        return;
    if (Pergunta(u"Excluir usuário?"_s) != QMessageBox::Yes)
        return;
    // The user is not erased. It is marked inactive and put in the trash, and it is only written
    // when Gravar is pressed.
    u->field(QStringLiteral("STATUS"))->setValue(QStringLiteral("I"));
    u->field(QStringLiteral("LIXEIRA"))->setValue(QStringLiteral("S"));
}

// Only while editing, and only when the chosen list has a current row.
void TFUsuarios::SwitchPermitido(db::Dataset* direito) {
    if (!editando() || direito->isEmpty())
        return;
    direito->edit();
    db::Field* p = direito->field(QStringLiteral("PERMITIDO"));
    // S becomes N, and anything else, including an empty value, becomes S. The row is posted at
    // once.
    p->setValue(p->asString().trimmed() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    direito->post();
}

void TFUsuarios::ExcluirTabelaClick() {
    // Only while editing: a removal is undone or kept with the user's "Gravar" / "Cancelar".
    db::Dataset* tf = Dmconf()->QTabelasFunc;
    if (!editando() || tf->isEmpty())
        return;
    if (!MensagemSimNao(u"Excluir Tabela?"_s))
        return;
    // The action rights of the table right are removed first, by its CODTABELAFUNC, then the table
    // right itself.
    Dmconf()->ExcluirAcoesDe(tf->field(QStringLiteral("CODTABELAFUNC"))->asInteger());
    tf->deleteRecord();
    // The action list is reopened so it stops showing actions of the removed table right.
    Dmconf()->QAcaoTabela->reopen();
}

void TFUsuarios::ExcluirAcaoClick() {
    db::Dataset* at = Dmconf()->QAcaoTabela;
    if (!editando() || at->isEmpty())
        return;
    if (!MensagemSimNao(u"Excluir Ação?"_s))
        return;
    at->deleteRecord();
}

void TFUsuarios::AdicionarTabela(int codTabela) {
    if (!editando())
        return;
    // A new user is posted first so the table right can refer to it.
    gravarNovoAntes();
    db::Dataset* tf = Dmconf()->QTabelasFunc;
    // When the table is already listed, locate has moved the grid to that row, and nothing is
    // added.
    if (tf->locate(QStringLiteral("CODTABELA"), codTabela)) {
        Aviso(u"Tabela já lançada!"_s);
        return;
    }
    tf->append();
    // Only CODTABELA is set here before the post.
    tf->field(QStringLiteral("CODTABELA"))->setValue(codTabela);
    tf->post();
}

void TFUsuarios::AdicionarAcao(int codAcao) {
    db::Dataset* tf = Dmconf()->QTabelasFunc;
    // An action right belongs to the table right chosen in the users screen.
    if (!editando() || tf->isEmpty())
        return;
    db::Dataset* at = Dmconf()->QAcaoTabela;
    // Only the action rights list as it stands is searched, which is the list of the chosen table
    // right.
    if (at->locate(QStringLiteral("CODTIPOACAO"), codAcao)) {
        Aviso(u"Ação já lançada!"_s);
        return;
    }
    at->append();
    at->field(QStringLiteral("CODTIPOACAO"))->setValue(codAcao);
    at->post();
}

void TFUsuarios::LocalizarUsuario() {
    QString login;
    // An abandoned prompt leaves the position unchanged.
    if (!PerguntarTexto(u"Localizar Usuário"_s, u"Digite o login do usuário"_s, login, this))
        return;
    if (!usuarios()->locate(QStringLiteral("LOGIN"), login.trimmed(), db::LocateOptions{true, false}))
        Mensagem(u"Usuario não encontrado"_s);
}

void TFUsuarios::BtnFuncionarioClick() {
    // The employee list is reloaded afterwards, so employees added in that screen can be chosen.
    telas::abrir(telas::nomes::TFPesqFuncionario, this);
    funcionario_->recarregar();
}

void TFUsuarios::BtnTabelasClick() {
    // The window is created on first use and reused after that. It deletes itself when closed.
    if (!tabelas_) {
        tabelas_ = new TFTabelas(this);
        tabelas_->setAttribute(Qt::WA_DeleteOnClose);
    }
    tabelas_->show();
    tabelas_->raise();
}

void TFUsuarios::BtnAcoesClick() {
    // The same pattern as Tabelas, for the list of action kinds.
    if (!acoes_) {
        acoes_ = new TFAcoes(this);
        acoes_->setAttribute(Qt::WA_DeleteOnClose);
    }
    acoes_->show();
    acoes_->raise();
}

// Called both from closeEvent and the destructor, so the companion windows never outlive this
// screen.
void TFUsuarios::fecharListas() {
    if (tabelas_)
        tabelas_->close();
    if (acoes_)
        acoes_->close();
}

void TFUsuarios::reject() {
    if (editando())
        return; // Esc while editing does nothing; "Cancelar" undoes
    QDialog::reject();
}

void TFUsuarios::closeEvent(QCloseEvent* e) {
    if (editando()) {
        // Yes saves and No cancels. Cancel, or a save that fails, for example on a repeated login,
        // leaves the dataset editing, and the close is then refused.
        const auto r = Pergunta(u"O Arquivo foi alterado! Deseja salvar as alterações?"_s,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Yes)
            ui::protegido([this] { BtnGravarClick(); });
        else if (r == QMessageBox::No)
            ui::protegido([this] { BtnCancelarClick(); });
        // Still editing means nothing was saved or undone, so the screen stays open.
        if (editando())
            return e->ignore();
    }
    fecharListas();
    QDialog::closeEvent(e);
}
