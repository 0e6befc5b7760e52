/*
 * A supplier search dialog built directly on QDialog over the shared Dm()->QFornecedores dataset.
 * The constructor builds fields, grid, layout, signal links and key handling in that order, each
 * step using widgets made by the earlier ones. Every search closes the dataset, swaps its SQL for
 * SELECT * FROM FORNECEDORES plus a WHERE condition and ORDER BY NOME, and reopens it. Showing the
 * dialog lists every supplier, and done() puts back the unfiltered query so other screens sharing
 * the dataset see all suppliers. New, change, status switch and receipt all act on the current row
 * of that same dataset.
 */
#include "registers/tfpesqforncedor.h"

#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "dialogs/cores.h"
#include "registers/tffornecedores.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "dialogs/exportargrade.h"
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFPesqForncedor::TFPesqForncedor(QWidget* parent) : QDialog(parent), dataset_(Dm()->QFornecedores) {
    setObjectName(QStringLiteral("FPesqForncedor"));
    setWindowTitle(QStringLiteral("Fornecedores"));
    // The dataset is shared, so it may already be open from another screen; it is only opened here
    // when inactive.
    if (!dataset_->active())
        dataset_->open();

    // Order matters: montarGrade, montarLayout and ligarAcoes use the widgets montarCampos
    // creates, and montarTeclas clicks those buttons and compares focus against Grid.
    montarCampos();
    montarGrade();
    montarLayout();
    ligarAcoes();
    montarTeclas();
}

void TFPesqForncedor::montarCampos() {
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdRazao = new QLineEdit(this);
    EdRazao->setObjectName(QStringLiteral("EdRazao"));
    // The F-keys named on these buttons are caught by the KeyPreview installed in montarTeclas,
    // which clicks the matching button.
    BtnPesquisar =
        dialogos::botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar"), QStringLiteral("F3"), this);
    BtnRazao = dialogos::botao(QStringLiteral("BtnRazao"), QStringLiteral("Pesquisar"), QStringLiteral("F8"), this);
    BtnNovo = dialogos::botao(QStringLiteral("BtnNovo"), QStringLiteral("Novo"), QStringLiteral("F2"), this);
    BtnAlterar = dialogos::botao(QStringLiteral("BtnAlterar"), QStringLiteral("Alterar"), QStringLiteral("F4"), this);
    BtnAtivar =
        dialogos::botao(QStringLiteral("BtnAtivar"), QStringLiteral("Ativar\\Inativar"), QStringLiteral("F5"), this);
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Esc"), this);
}

void TFPesqForncedor::montarGrade() {
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(dataset_, {{QStringLiteral("CODFORNECEDOR"), QStringLiteral("Código"), 8},
                                {QStringLiteral("NOME"), QStringLiteral("Nome\\Fantasia"), 34},
                                {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Razão Social"), 44}});
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Alternating backgrounds: even rows (0, 2, 4…) get cores::linhaImpar and odd rows get white.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? cores::linhaImpar() : QColor(Qt::white); };
    // The STATUS field is looked up on every call. Rows whose trimmed STATUS is exactly "I" use
    // the inactive colour. A query without STATUS, or any other value, gives black text.
    Grid->modelo()->corTexto = [this](int row) {
        db::Field* s = dataset_->findField(QStringLiteral("STATUS"));
        if (s && s->index() >= 0 && dataset_->rowValue(row, s->index()).toString().trimmed() == QLatin1String("I"))
            return cores::inativo();
        return QColor(Qt::black);
    };
}

void TFPesqForncedor::montarLayout() {
    auto* busca = new QGridLayout;
    busca->addWidget(new QLabel(QStringLiteral("Nome\\Fantasia"), this), 0, 0);
    busca->addWidget(new QLabel(QStringLiteral("Pesquisa por Razão Social"), this), 0, 2);
    busca->addWidget(EdNome, 1, 0);
    busca->addWidget(BtnPesquisar, 1, 1);
    busca->addWidget(EdRazao, 1, 2);
    busca->addWidget(BtnRazao, 1, 3);
    // Only the two edit-box columns stretch; the search buttons keep their own width.
    busca->setColumnStretch(0, 1);
    busca->setColumnStretch(2, 1);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(busca);
    lay->addWidget(Grid, 1);
    auto* botoes = dialogos::linhaBotoes({BtnNovo, BtnAlterar, BtnAtivar, BtnSair});
    lay->addLayout(botoes);
    resize(820, 500);
}

void TFPesqForncedor::ligarAcoes() {
    // The dialog's context menu holds the receipt action and, through exportargrade::Instalar, the
    // grid export entries. Their title is the window title plus the grid's filter description.
    Menu = new QMenu(this);
    MnImprimirRecibo = Menu->addAction(QStringLiteral("Imprimir Recibo"));
    ui::ligar(MnImprimirRecibo, &QAction::triggered, this, [this] { MnImprimirReciboClick(); });
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); },
        Menu);

    ui::ligar(BtnPesquisar, &QPushButton::clicked, this, [this] { PesquisarNome(); });
    ui::ligar(BtnRazao, &QPushButton::clicked, this, [this] { PesquisarRazao(); });
    // Each keystroke in either box reruns its query, so the list follows the typing; the buttons
    // and F3/F8 repeat the same search.
    ui::ligar(EdNome, &QLineEdit::textChanged, this, [this] { PesquisarNome(); });
    ui::ligar(EdRazao, &QLineEdit::textChanged, this, [this] { PesquisarRazao(); });
    ui::ligar(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    ui::ligar(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    ui::ligar(BtnAtivar, &QPushButton::clicked, this, [this] { BtnAtivarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row acts like pressing Alterar, except on an empty list.
    connect(Grid, &DbGrid::linhaAtivada, this, [this](int) {
        if (!dataset_->isEmpty())
            BtnAlterar->click();
    });
}

void TFPesqForncedor::montarTeclas() {
    // Returning true consumes the key; returning false lets it go on to the focused widget, as the
    // grid's Enter does.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (foco == EdNome || foco == EdRazao) {
                // Enter in either box lists by the name box's text.
                ui::protegido([this] { PesquisarNome(); });
                return true;
            }
            if (foco == Grid)
                return false; // the grid's own Enter changes the supplier
            // Enter on a push button clicks it. On any other widget the key is swallowed.
            if (auto* b = qobject_cast<QPushButton*>(foco))
                b->click();
            return true;
        case Qt::Key_F2:
            BtnNovo->click();
            return true;
        case Qt::Key_F3:
            BtnPesquisar->click();
            return true;
        case Qt::Key_F4:
            BtnAlterar->click();
            return true;
        case Qt::Key_F5:
            BtnAtivar->click();
            return true;
        case Qt::Key_F8:
            BtnRazao->click();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

void TFPesqForncedor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EdNome->setFocus();
    // Another screen may have left the shared list on active suppliers only: the register shows them all.
    const QSignalBlocker quieto(EdNome);
    EdNome->clear();
    PesquisarNome();
}

// A right-click anywhere in the dialog pops the same menu that holds the receipt and export
// entries.
void TFPesqForncedor::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

// The SQL is given as three parts: the SELECT over tabela_, the caller's condition, and ORDER BY
// campo_. For example, an empty name box yields WHERE UPPER(NOME) LIKE UPPER('%'), which matches
// every supplier whose name is not null.
void TFPesqForncedor::pesquisar(const QString& condicao) {
    dataset_->close();
    dataset_->setSql({QStringLiteral("SELECT * FROM ") + tabela_, condicao, QStringLiteral("ORDER BY ") + campo_});
    dataset_->open();
}

void TFPesqForncedor::PesquisarNome() {
    // The typed text is data: a quote in it is doubled, never closes the literal.
    pesquisar(QStringLiteral("WHERE UPPER(") + campo_ + QStringLiteral(") LIKE UPPER(") + QLatin1Char('\'') +
              sqltexto::Escapar(EdNome->text()) + QLatin1Char('%') + QLatin1Char('\'') + QLatin1Char(')'));
    // Focus returns to the name box so typing can go on after a button or F3 search.
    EdNome->setFocus();
}

// Same case-insensitive prefix match on RAZAOSOCIAL: the escaped text plus a trailing %. For
// example, typing abc gives LIKE UPPER('abc%').
void TFPesqForncedor::PesquisarRazao() {
    pesquisar(QStringLiteral("WHERE UPPER(RAZAOSOCIAL) LIKE UPPER('") + sqltexto::Escapar(EdRazao->text()) +
              QLatin1Char('%') + QLatin1Char('\'') + QLatin1Char(')'));
}

// Returns when VerificaAcesso refuses the Cadastrar right. Otherwise a new row is appended to the
// shared dataset before the form opens, so the form works on that row.
void TFPesqForncedor::BtnNovoClick() {
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Fornecedores"), QStringLiteral("Cadastrar"), true))
        return;
    dataset_->append();
    TFFornecedores f(this);
    execModal(&f);
}

// The Alterar right is checked before the empty-list test. The current row is then put in edit
// state for the form.
void TFPesqForncedor::BtnAlterarClick() {
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Fornecedores"), QStringLiteral("Alterar"), true))
        return;
    if (dataset_->isEmpty())
        return;
    dataset_->edit();
    TFFornecedores f(this);
    execModal(&f);
}

// Flips STATUS on the current row. After trimming, "A" becomes "I" and any other value, empty
// included, becomes "A". The post runs inside Dm()->Transaction, started if needed, and
// commitRetaining commits while keeping the transaction context.
void TFPesqForncedor::BtnAtivarClick() {
    if (dataset_->isEmpty())
        return;
    dataset_->edit();
    db::Field* status = dataset_->field(QStringLiteral("STATUS"));
    status->setValue(status->asString().trimmed() == QLatin1String("A") ? QStringLiteral("I") : QStringLiteral("A"));
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    dataset_->post();
    tr->commitRetaining();
}

// Starts a receipt for the current supplier and opens the receipt screen on it. liberar cancels a
// receipt row still being edited and releases both queries. It runs on the normal path and, before
// the exception is rethrown, on any failure.
void TFPesqForncedor::MnImprimirReciboClick() {
    if (dataset_->isEmpty())
        return;
    db::Dataset* recibo = DmAuxiliar()->QRecibo;
    db::Dataset* enderecos = Dm()->QEndForn;
    db::AbrirQuery(recibo, false);
    db::AbrirQuery(enderecos, true);
    const auto liberar = [&] {
        // The receipt screen saves what it keeps; a receipt it left half-made is not kept.
        if (recibo->editing())
            recibo->cancel();
        db::FecharQuery(recibo);
        db::FecharQuery(enderecos);
    };
    try {
        recibo->append();
        recibo->field(QStringLiteral("BENEFICIADO"))->setValue(dataset_->field(QStringLiteral("NOME"))->asString());
        // Only the first address row is used. With no address each part is empty, so ENDERECO
        // becomes just the separators; otherwise it reads as street, number, two spaces, then
        // district.
        enderecos->first();
        const bool tem = !enderecos->isEmpty();
        const auto parte = [&](const char* c) {
            return tem ? enderecos->field(QString::fromLatin1(c))->asString() : QString();
        };
        recibo->field(QStringLiteral("ENDERECO"))
            ->setValue(parte("LOGRADOURO") + QStringLiteral(", ") + parte("NR") + QStringLiteral("  ") +
                       parte("BAIRRO"));
        telas::abrir(telas::nomes::TFRecibo, this, recibo);
    } catch (...) {
        liberar();
        throw;
    }
    liberar();
}

void TFPesqForncedor::done(int r) {
    // Other screens find every supplier again.
    ui::protegido([this] {
        // A pending edit on the shared dataset is cancelled before the query is rebuilt without a
        // WHERE clause.
        if (dataset_->editing())
            dataset_->cancel();
        dataset_->close();
        dataset_->setSql({QStringLiteral("SELECT * FROM ") + tabela_, QStringLiteral("ORDER BY ") + campo_});
        dataset_->open();
    });
    QDialog::done(r);
}
