/*
 * Edits a payment plan on Dm()->QPlanosPgto through EdicaoCadastro. Description, type and
 * percentage are bound to fields, and a grid over Dm()->QDias holds the days. When focus enters
 * the grid on a new plan, the plan is posted inside the dataset's transaction and put back in
 * edit, so day rows have a stored plan. gravar posts and commits with commitRetaining; cancelar
 * cancels, rolls back with rollbackRetaining and refreshes. alterado also counts a dirty
 * transaction or a day row in edit.
 */
#include "registers/tfplanopgto.h"

#include "data/tdm.h"
#include "platform/db/database.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/gradeeditavel.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

TFPlanoPgto::TFPlanoPgto(QWidget* parent)
    : EdicaoCadastro(Dm()->QPlanosPgto, QStringLiteral("FPlanoPgto"), QStringLiteral("Planos de Pagamento"), parent) {
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    EdDescricao->setMaxLength(40);
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->setMaximumWidth(70);
    LbTipoTexto = new QLabel(this);
    LbTipoTexto->setObjectName(QStringLiteral("LbTipoTexto"));
    ui::aplicar(LbTipoTexto, ui::Aparencia::TipoPlano);
    EdAcrescimo = new QLineEdit(this);
    EdAcrescimo->setObjectName(QStringLiteral("EdAcrescimo"));
    EdAcrescimo->setMaximumWidth(90);
    GridDias = new ui::GradeEditavel(this);
    GridDias->setObjectName(QStringLiteral("GridDias"));
    db::Dataset* dias = Dm()->QDias;
    if (!dias->active())
        dias->open();
    GridDias->setDataset(dias, {{QStringLiteral("DIAS"), QStringLiteral("Dias"), 10}});
    GridDias->horizontalHeader()->setStretchLastSection(true);
    GridDias->installEventFilter(this);

    new ui::CampoVinculado(EdDescricao, dataset_, QStringLiteral("DESCRICAO"));
    new ui::ComboVinculado(CbTipo, dataset_, QStringLiteral("TIPO"),
                           QStringList{QStringLiteral("A"), QStringLiteral("D")});
    new ui::CampoVinculado(EdAcrescimo, dataset_, QStringLiteral("ACRESCIMO"));
    // The type label follows both row moves and state changes, and is set once now for the current
    // row.
    connect(dataset_, &db::Dataset::rowChanged, this, [this] { mostrarTipo(); });
    connect(dataset_, &db::Dataset::stateChanged, this, [this] { mostrarTipo(); });
    mostrarTipo();

    Campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    Campos->addRow(QStringLiteral("Tipo de Operação"), CbTipo);
    Campos->addRow(QString(), LbTipoTexto);
    Campos->addRow(QStringLiteral("%"), EdAcrescimo);
    Campos->addRow(QStringLiteral("Dias"), GridDias);
    primeiro = EdDescricao;
    escCancela = false;
    resize(420, 400);
}

// With no active row the label is cleared. Otherwise a trimmed TIPO of "A" shows Acréscimo, "D"
// shows Desconto, and anything else shows nothing.
void TFPlanoPgto::mostrarTipo() {
    if (!dataset_->active() || dataset_->isEmpty())
        return LbTipoTexto->clear();
    const QString t = dataset_->field(QStringLiteral("TIPO"))->asString().trimmed();
    LbTipoTexto->setText(t == QLatin1String("A")   ? QStringLiteral("Acréscimo")
                         : t == QLatin1String("D") ? QStringLiteral("Desconto")
                                                   : QString());
}

bool TFPlanoPgto::eventFilter(QObject* o, QEvent* e) {
    // Only focus entering the days grid triggers gradeEntrando; every event still goes on to the
    // base filter.
    if (o == GridDias && e->type() == QEvent::FocusIn)
        ui::protegido([this] { gradeEntrando(); });
    return EdicaoCadastro::eventFilter(o, e);
}

void TFPlanoPgto::gradeEntrando() {
    // Day rows refer to an existing plan: a new plan is written first, inside the open transaction.
    if (dataset_->state() != db::DatasetState::Insert)
        return;
    db::Transaction* tr = dataset_->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    // Posting and then editing again stores the plan row but leaves it editable, so later changes
    // still end in gravar or cancelar.
    dataset_->post();
    dataset_->edit();
}

void TFPlanoPgto::gravar() {
    db::Transaction* tr = dataset_->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    // The days dataset is brought back to browse mode before the plan row is posted.
    Dm()->QDias->checkBrowseMode();
    if (!dataset_->editing())
        dataset_->edit();
    dataset_->post();
    // The commit also covers a plan posted early by gradeEntrando, since both use this dataset's
    // transaction.
    tr->commitRetaining();
}

void TFPlanoPgto::cancelar() {
    db::Transaction* tr = dataset_->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    db::Dataset* dias = Dm()->QDias;
    // Day edits are cancelled before the plan, then the rollback undoes what was posted in this
    // transaction.
    if (dias->editing())
        dias->cancel();
    dataset_->cancel();
    tr->rollbackRetaining();
    // A plan written early is undone on the server: the list shows it no more.
    dataset_->refresh();
}

bool TFPlanoPgto::alterado() const {
    // A plan posted early leaves the form's own fields clean but the transaction dirty, so that
    // also counts as a change.
    return EdicaoCadastro::alterado() || dataset_->transaction()->dirty() || Dm()->QDias->editing();
}
