/*
 * Edits the SQL definitions of the current model held in DmAuxiliar's QSqlRelatorios. There is one
 * check box per host query slot: checking a box adds a row for that slot and unchecking it deletes
 * the row. The grid edits each row's table name and "Busca" source, while the line edits and memos
 * edit the current row's order, grouping and SQL. The mostrando_ flag is set while widgets are
 * being filled from the data, so that the signals this triggers do not write back into the rows.
 * Gravar keeps every change with a retaining commit, and Cancelar or Esc discard them with a
 * retaining rollback.
 */
#include "dialogs/impressao/tfsqlrelatorio.h"
#include "platform/ui/aparencia.h"

#include "platform/ui/acaoprotegida.h"
#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modal.h"
#include "platform/ui/utilitariosui.h"
#include "dialogs/impressao/tfbuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Every read and write in the dialog goes through this one dataset.
db::Dataset* definicoes() { return DmAuxiliar()->QSqlRelatorios; }

// A column typed from a pick list (the names may also be typed).
class ListaDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a pointer to the list, not a copy, so editors created later see the list
    // that showEvent refills. The list is a member of the dialog and lives as long as the grid.
    ListaDelegate(const QStringList* lista, QObject* parent) : QStyledItemDelegate(parent), lista_(lista) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(parent);
        // The combo box is editable, so a source not in the list can still be typed; setModelData
        // takes whatever text the combo box shows.
        c->setEditable(true);
        c->addItems(*lista_);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    const QStringList* lista_;
};

} // namespace

TFSqlRelatorio::TFSqlRelatorio(TFBuilder* host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FSqlRelatorio"));
    setWindowTitle(QStringLiteral("SQL Para Relatórios"));
    // Closing only hides the dialog, so its boxes and grid survive for the next time it is shown.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* tabelas = new QGroupBox(QStringLiteral("Tabelas Usadas"), this);
    auto* g = new QGridLayout(tabelas);
    int i = 0;
    for (const QString& slot : TFBuilder::nomesQuery()) {
        auto* c = new QCheckBox(slot == QLatin1String("QMaster") ? QStringLiteral("Master") : slot, tabelas);
        c->setObjectName(slot);
        Caixas.insert(slot, c);
        // The boxes fill seven per row in slot order; example: the ninth name (index 8) lands on
        // row 1, column 1.
        g->addWidget(c, i / 7, i % 7);
        ++i;
        // toggled also fires when showEvent checks boxes from the data; the mostrando_ test keeps
        // those changes from adding or deleting rows.
        connect(c, &QCheckBox::toggled, this, [this, slot](bool on) {
            if (!mostrando_)
                caixaClicada(slot, on);
        });
    }

    DBGrid1 = new ui::GradeEditavel(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->podeIncluir = false; // rows come from the boxes
    DBGrid1->setDataset(definicoes(), {{QStringLiteral("USERNAMEQUERY"), QStringLiteral("Tabela"), 20},
                                       {QStringLiteral("DATASOURCE"), QStringLiteral("Busca"), 12}});
    // Column 1 is the DATASOURCE ("Busca") column.
    DBGrid1->setItemDelegateForColumn(1, new ListaDelegate(&PickDataSource, DBGrid1));
    // The source searched shows whole ("DsComposicao") beside the table name, which takes the rest.
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The minimum width is the Busca column, about 16 digit widths left for the table name, the
    // vertical scroll bar and both frame edges.
    DBGrid1->setMinimumWidth(DBGrid1->columnWidth(1) + DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16 +
                             DBGrid1->verticalScrollBar()->sizeHint().width() + 2 * DBGrid1->frameWidth());

    EdOrdem = new QLineEdit(this);
    EdOrdem->setObjectName(QStringLiteral("EdOrdem"));
    EdNomeTabela = new QLineEdit(this);
    EdNomeTabela->setObjectName(QStringLiteral("EdNomeTabela"));
    new ui::CampoVinculado(EdOrdem, definicoes(), QStringLiteral("ORDEM"));
    new ui::CampoVinculado(EdNomeTabela, definicoes(), QStringLiteral("USERNAMEQUERY"));
    MmAgrupar = new QPlainTextEdit(this);
    MmAgrupar->setObjectName(QStringLiteral("MmAgrupar"));
    MmSql = new QPlainTextEdit(this);
    MmSql->setObjectName(QStringLiteral("MmSql"));
    ui::aplicarFonte(MmSql, ui::Fonte::Codigo);
    BtnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    BtnCopiar->setObjectName(QStringLiteral("BtnCopiar"));
    BtnCopiar->setToolTip(QStringLiteral("Copiar os SQL do modelo"));
    BtnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton* b : {BtnCopiar, BtnGravar, BtnCancelar})
        b->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Ordem"), this), 0, 0);
    campos->addWidget(EdOrdem, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Nome da Tabela"), this), 1, 0);
    campos->addWidget(EdNomeTabela, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Agrupar Por"), this), 2, 0);
    campos->addWidget(MmAgrupar, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("SQL"), this), 3, 0);
    campos->addWidget(MmSql, 3, 1);
    auto* meio = new QHBoxLayout;
    meio->addWidget(DBGrid1, 2);
    meio->addLayout(campos, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnCopiar);
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabelas);
    v->addLayout(meio, 1);
    v->addLayout(botoes);
    resize(900, 600);

    // The memos write their field as they are typed and follow the current row.
    const auto ligarMemo = [this](QPlainTextEdit* memo, const QString& campo) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, campo] {
            db::Dataset* d = definicoes();
            // Nothing is written while the memos are being filled from the data or when there is
            // no row, so an empty dataset never gets a record edited into it. The row is put into
            // edit mode on the first change.
            if (mostrando_ || !d->active() || d->isEmpty())
                return;
            if (!d->editing())
                d->edit();
            d->field(campo)->setValue(memo->toPlainText());
        });
    };
    ligarMemo(MmAgrupar, QStringLiteral("AGRUPAR"));
    ligarMemo(MmSql, QStringLiteral("SQL"));
    // Moving to another row or reloading the rows refreshes the memos from the new current row.
    connect(definicoes(), &db::Dataset::currentChanged, this, [this] { mostrarMemos(); });
    connect(definicoes(), &db::Dataset::rowsReset, this, [this] { mostrarMemos(); });

    connect(BtnCopiar, &QPushButton::clicked, this, [] { CopiarQuery(definicoes()); });
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFSqlRelatorio::Gravar);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFSqlRelatorio::Cancelar);
}

// Returns at once if a fill is already running. Text is set only when it differs, so the cursor is
// not reset and textChanged does not fire for nothing; with no row, both memos are disabled.
void TFSqlRelatorio::mostrarMemos() {
    if (mostrando_)
        return;
    db::Dataset* d = definicoes();
    mostrando_ = true;
    const bool linha = d->active() && !d->isEmpty();
    const QString agrupar = linha ? d->field(QStringLiteral("AGRUPAR"))->asString() : QString();
    const QString sql = linha ? d->field(QStringLiteral("SQL"))->asString() : QString();
    if (MmAgrupar->toPlainText() != agrupar)
        MmAgrupar->setPlainText(agrupar);
    if (MmSql->toPlainText() != sql)
        MmSql->setPlainText(sql);
    MmAgrupar->setEnabled(linha);
    MmSql->setEnabled(linha);
    mostrando_ = false;
}

// Every box is unchecked first, then each row checks the box named by its NOMEQUERY. A name with
// no box is ignored, because Caixas.value gives nullptr for it. All of this runs under mostrando_,
// so no row is touched.
void TFSqlRelatorio::showEvent(QShowEvent* e) {
    mostrando_ = true;
    db::Dataset* d = definicoes();
    for (QCheckBox* c : Caixas)
        c->setChecked(false);
    if (d->active())
        for (int r = 0; r < d->recordCount(); ++r)
            if (QCheckBox* c = Caixas.value(d->rowValue(r, d->field(QStringLiteral("NOMEQUERY"))->index()).toString()))
                c->setChecked(true);
    PickDataSource.clear();
    // The pick list is read again from the host on every show.
    PickDataSource = host_->ListarDataSources();
    mostrando_ = false;
    // This call comes after the flag is cleared, because mostrarMemos returns early while
    // mostrando_ is set.
    mostrarMemos();
    QDialog::showEvent(e);
}

void TFSqlRelatorio::caixaClicada(const QString& slot, bool marcada) {
    db::Dataset* d = definicoes();
    // Any pending edit is posted before locate moves the current row, so typing in progress is not
    // lost.
    d->checkBrowseMode();
    const bool existe = d->locate(QStringLiteral("NOMEQUERY"), slot);
    if (marcada) {
        // A slot that already has a row gets no second one.
        if (existe)
            return;
        d->append();
        d->field(QStringLiteral("NOMEQUERY"))->setValue(slot);
        // The new row starts with the slot's default master source, which is empty for slots that
        // have none.
        d->field(QStringLiteral("DATASOURCE"))->setValue(TFBuilder::dataSourceMestre(slot));
        d->post();
    } else if (existe && Pergunta(QStringLiteral("Apagar Sql da Tabela?")) == QMessageBox::Yes) {
        d->deleteRecord();
    }
}

void TFSqlRelatorio::Gravar() {
    // The row still being typed is saved with the rest.
    definicoes()->checkBrowseMode();
    db::Transaction* tr = definicoes()->transaction();
    // A transaction is started when none is open, so that there is always one to commit; the
    // retaining commit keeps the dataset open.
    if (!tr->inTransaction())
        tr->startTransaction();
    tr->commitRetaining();
    accept();
}

void TFSqlRelatorio::Cancelar() {
    db::Dataset* d = definicoes();
    // The pending edit is dropped first; the retaining rollback then discards every change posted
    // since the last commit, including rows that the boxes added or deleted.
    if (d->editing())
        d->cancel();
    db::Transaction* tr = d->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    tr->rollbackRetaining();
    reject();
}

void TFSqlRelatorio::keyPressEvent(QKeyEvent* e) {
    // Esc goes through Cancelar, so the rollback runs instead of a plain reject.
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return;
    }
    QDialog::keyPressEvent(e);
}
