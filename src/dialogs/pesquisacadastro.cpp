/*
 * Provides a search and register dialog driven by a Declaracao: the table, search field, columns,
 * fixed filter, access table and flags that turn search, activate, delete, type-ahead and red
 * inactive rows on or off. It opens the dataset and shows it in a grid. A search re-queries it
 * with a prefix match on the search field, and done() puts back the unfiltered query. New and
 * edited rows are passed to novoRegistro and abrirEdicao; STATUS switches between "A" and "I"; and
 * deletion asks first, then commits. A key preview turns Enter and the F-keys into button clicks
 * and feeds typing in the grid to the type-ahead.
 */
#include "dialogs/pesquisacadastro.h"

#include "data/sqltexto.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "dialogs/cores.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "dialogs/exportargrade.h"
#include <QPushButton>
#include <QVBoxLayout>

PesquisaCadastro::PesquisaCadastro(const Declaracao& d, QWidget* parent) : QDialog(parent), d_(d), dataset_(d.dataset) {
    setObjectName(d_.objeto);
    setWindowTitle(d_.titulo);
    // The dataset is opened here only when it is not already active, so an open one keeps its
    // current rows.
    if (!dataset_->active())
        dataset_->open();

    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    EdPesquisa->setPlaceholderText(QStringLiteral("Digite a Pesquisa"));
    BtnPesquisar =
        dialogos::botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar"), QStringLiteral("F3"), this);
    BtnNovo = dialogos::botao(QStringLiteral("BtnNovo"), QStringLiteral("Novo"), QStringLiteral("F2"), this);
    BtnAlterar = dialogos::botao(QStringLiteral("BtnAlterar"), QStringLiteral("Alterar"), QStringLiteral("F4"), this);
    BtnAtivar =
        dialogos::botao(QStringLiteral("BtnAtivar"), QStringLiteral("Ativar\\Inativar"), QStringLiteral("F5"), this);
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Esc"), this);
    BtnAtivar->setEnabled(d_.ativar);

    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(dataset_, d_.colunas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Rows are counted from 0, so the first, third and so on take cores::linhaImpar(); example:
    // row 0 gets that colour, row 1 is white.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? cores::linhaImpar() : QColor(Qt::white); };
    if (d_.inativosEmVermelho)
        Grid->modelo()->corTexto = [this](int row) {
            db::Field* s = dataset_->findField(QStringLiteral("STATUS"));
            if (s && s->index() >= 0 && dataset_->rowValue(row, s->index()).toString().trimmed() == QLatin1String("I"))
                return cores::inativo();
            return QColor(Qt::black);
        };

    auto* lay = new QVBoxLayout(this);
    LbPesquisa = new QLabel(QStringLiteral("Digite a Pesquisa"), this);
    auto* busca = new QHBoxLayout;
    busca->addWidget(EdPesquisa, 1);
    busca->addWidget(BtnPesquisar);
    lay->addWidget(LbPesquisa);
    lay->addLayout(busca);
    if (!d_.comPesquisa) {
        LbPesquisa->hide();
        EdPesquisa->hide();
        BtnPesquisar->hide();
    }
    lay->addWidget(Grid, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnNovo, BtnAlterar, BtnAtivar, BtnSair}));
    // When activation is off, the button is hidden as well as disabled.
    if (!d_.ativar)
        BtnAtivar->hide();
    resize(560, 440);

    Menu = new QMenu(this);
    MnExcluir = Menu->addAction(QStringLiteral("Excluir"));
    // With a widget shortcut context, Ctrl+Delete fires this action only while the menu has focus;
    // in the grid the same keys come through the key preview below.
    MnExcluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MnExcluir->setShortcutContext(Qt::WidgetShortcut);
    if (d_.excluir) {
        Grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Grid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { Menu->popup(Grid->viewport()->mapToGlobal(p)); });
    }
    ui::ligar(MnExcluir, &QAction::triggered, this, [this] { MnExcluirClick(); });
    // The export title adds the search text; example: title "Fornecedores" with search "AB" gives
    // "Fornecedores — pesquisa: AB". The menu is passed only when deletion is allowed.
    exportargrade::Instalar(
        Grid,
        [this] {
            const QString busca = d_.comPesquisa ? EdPesquisa->text().trimmed() : QString();
            return d_.titulo + (busca.isEmpty() ? QStringLiteral(" — todos") : QStringLiteral(" — pesquisa: ") + busca);
        },
        d_.excluir ? Menu : nullptr);

    ui::ligar(BtnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    // With search-on-typing, every change of the text runs a new query.
    if (d_.pesquisaAoDigitar)
        ui::ligar(EdPesquisa, &QLineEdit::textChanged, this, [this] { Pesquisar(); });
    ui::ligar(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    ui::ligar(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    ui::ligar(BtnAtivar, &QPushButton::clicked, this, [this] { BtnAtivarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!dataset_->isEmpty())
            ui::protegido([this] { duploClique(); });
    });
    // A mouse press starts the type-ahead over.
    connect(Grid, &QAbstractItemView::pressed, this, [this] { busca_.clear(); });

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        // Type-ahead in the grid is tried first; only keys it leaves go to the shortcuts.
        if (foco == Grid && teclaNaGrade(k))
            return true;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (foco == EdPesquisa) {
                BtnPesquisar->click();
                return true;
            }
            // Enter in the grid edits the current row and is consumed even when there is no row.
            if (foco == Grid) {
                if (!dataset_->isEmpty())
                    BtnAlterar->click();
                return true;
            }
            // Enter anywhere else clicks the focused button, if there is one, and is always
            // consumed.
            if (auto* b = qobject_cast<QPushButton*>(foco))
                b->click();
            return true;
        case Qt::Key_F2:
            BtnNovo->click();
            return true;
        case Qt::Key_F3:
            if (d_.comPesquisa)
                BtnPesquisar->click();
            return true;
        case Qt::Key_F4:
            BtnAlterar->click();
            return true;
        case Qt::Key_F5:
            if (d_.ativar)
                BtnAtivar->click();
            return true;
        case Qt::Key_Delete:
            if (k->modifiers() & Qt::ControlModifier) {
                if (d_.excluir)
                    MnExcluir->trigger();
                return true;
            }
            // Delete without Ctrl passes through to the focused widget.
            return false;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

// Printable keys without Ctrl or Alt build an uppercase prefix that locate looks for in the search
// field; example: typing "a" then "b" looks for "AB". Up and Down clear the prefix and move as
// usual.
bool PesquisaCadastro::teclaNaGrade(QKeyEvent* k) {
    if (!d_.buscaNaGrade)
        return false;
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        busca_.clear();
        return false;
    }
    const QString t = k->text();
    if (t.isEmpty() || !t.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    busca_ += t.toUpper();
    dataset_->locate(d_.campo, busca_, db::LocateOptions{true, true});
    return true;
}

void PesquisaCadastro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The search text is cleared on every show; focus goes to the search box when there is one,
    // else to the grid.
    if (d_.comPesquisa) {
        EdPesquisa->setFocus();
        EdPesquisa->clear();
    } else {
        Grid->setFocus();
    }
}

QString PesquisaCadastro::sqlInteiro() const { return QStringLiteral("SELECT * FROM ") + d_.tabela; }

// Builds the statement as lines: SELECT * FROM the table, the fixed filter, the condition, then
// ORDER BY the search field.
void PesquisaCadastro::pesquisarCom(const QString& condicao) {
    dataset_->close();
    QStringList linhas{sqlInteiro()};
    if (!d_.filtroFixo.isEmpty())
        linhas << d_.filtroFixo;
    linhas << condicao << QStringLiteral("ORDER BY ") + d_.campo;
    dataset_->setSql(linhas);
    dataset_->open();
}

void PesquisaCadastro::Pesquisar() {
    // The typed text is data: a quote in it is doubled, never closes the literal.
    pesquisarCom((d_.filtroFixo.isEmpty() ? QStringLiteral("WHERE UPPER(") : QStringLiteral("AND UPPER(")) + d_.campo +
                 QStringLiteral(") LIKE UPPER(") + QLatin1Char('\'') + sqltexto::Escapar(EdPesquisa->text()) +
                 QLatin1Char('%') + QLatin1Char('\'') + QLatin1Char(')'));
    EdPesquisa->setFocus();
}

void PesquisaCadastro::BtnNovoClick() {
    // A denied access check stops the step before any row is added.
    if (!d_.tabelaAcesso.isEmpty() && !DmAuxiliar()->VerificaAcesso(d_.tabelaAcesso, QStringLiteral("Cadastrar"), true))
        return;
    dataset_->append();
    novoRegistro();
    abrirEdicao();
    Grid->setFocus();
}

void PesquisaCadastro::BtnAlterarClick() {
    if (dataset_->isEmpty())
        return;
    if (!d_.tabelaAcesso.isEmpty() && !DmAuxiliar()->VerificaAcesso(d_.tabelaAcesso, QStringLiteral("Alterar"), true))
        return;
    // Editing needs an existing row, and the access check runs before the row enters edit mode.
    dataset_->edit();
    abrirEdicao();
}

void PesquisaCadastro::duploClique() { BtnAlterarClick(); }

void PesquisaCadastro::BtnAtivarClick() {
    if (!d_.ativar || dataset_->isEmpty())
        return;
    db::Field* status = dataset_->field(QStringLiteral("STATUS"));
    // "A" becomes "I" and any other value becomes "A"; the access right checked follows that same
    // direction.
    const bool ativo = status->asString().trimmed() == QLatin1String("A");
    if (!d_.tabelaAcesso.isEmpty() &&
        !DmAuxiliar()->VerificaAcesso(d_.tabelaAcesso, ativo ? QStringLiteral("Inativar") : QStringLiteral("Ativar"),
                                      true))
        return;
    dataset_->edit();
    status->setValue(ativo ? QStringLiteral("I") : QStringLiteral("A"));
    db::Transaction* tr = dataset_->transaction();
    // A transaction is started when none is open, so the post and the retaining commit have one;
    // the dataset stays open afterwards.
    if (!tr->inTransaction())
        tr->startTransaction();
    dataset_->post();
    tr->commitRetaining();
}

void PesquisaCadastro::MnExcluirClick() {
    if (!d_.excluir || dataset_->isEmpty())
        return;
    if (Pergunta(QStringLiteral("Excluir Arquivo?")) != QMessageBox::Yes)
        return;
    // A row in use is refused by the server: the dataset puts it back and says why; nothing else is lost.
    dataset_->deleteRecord();
    // The deletion is committed at once, retaining, so the list stays open.
    dataset_->transaction()->commitRetaining();
}

// Drops any pending edit and reloads the full list without the search condition, so the next
// opening shows every row.
void PesquisaCadastro::restaurar() {
    if (dataset_->editing())
        dataset_->cancel();
    dataset_->close();
    QStringList linhas{sqlInteiro()};
    if (!d_.filtroFixo.isEmpty())
        linhas << d_.filtroFixo;
    linhas << QStringLiteral("ORDER BY ") + d_.campo;
    dataset_->setSql(linhas);
    dataset_->open();
}

void PesquisaCadastro::done(int r) {
    // The list is restored before the dialog closes, on accept, reject and Esc alike.
    ui::protegido([this] { restaurar(); });
    QDialog::done(r);
}
