#include "platform/ui/gradeeditavel.h"

#include "platform/ui/acaoprotegida.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>

namespace ui {

namespace {

bool ehLookup(const db::Field* f) { return f && f->kind() == db::FieldKind::Lookup && f->lookupDataSet; }

// The model that writes typed cells into the dataset's current row.
class ModeloEditavel : public DatasetModel {
public:
    using DatasetModel::DatasetModel;

    db::Field* campo(int column) const {
        const QString nome = campoDaColuna(column);
        return nome.isEmpty() ? nullptr : dataset()->findField(nome);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = DatasetModel::flags(index);
        db::Field* c = campo(index.column());
        if (c && !c->readOnly && (c->kind() == db::FieldKind::Data || ehLookup(c)))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::EditRole) {
            db::Field* c = campo(index.column());
            if (c && c->index() >= 0 && !ehLookup(c))
                return dataset()->rowDisplayText(index.row(), c->index());
        }
        return DatasetModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        bool feito = false;
        protegido([&] {
            db::Dataset* d = dataset();
            db::Field* c = campo(index.column());
            if (!d || !c || !d->active())
                return;
            const bool linhaNova = d->state() == db::DatasetState::Insert;
            if (!linhaNova && index.row() < d->recordCount() && index.row() != d->recNo())
                d->setRecNo(index.row());
            if (!d->editing())
                d->editOrAppend();
            db::Field* alvo = ehLookup(c) ? d->field(c->keyFields) : c;
            QVariant v = value;
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                v = QVariant();
            else if (!ehLookup(c) && alvo->dataType() == db::FieldType::Date)
                v = QDate::fromString(v.toString(), QStringLiteral("dd/MM/yyyy"));
            else if (!ehLookup(c) && (alvo->dataType() == db::FieldType::Double || alvo->dataType() == db::FieldType::Numeric)) {
                QString t = v.toString();
                t.remove(QLatin1Char('.'));
                t.replace(QLatin1Char(','), QLatin1Char('.'));
                v = t.toDouble();
            }
            alvo->setValue(v);
            feito = true;
        });
        return feito;
    }
};

// Drop-down of the looked-up list for looked-up columns; plain text boxes for the others.
class DelegadoLookup : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* m = static_cast<const ModeloEditavel*>(index.model());
        db::Field* c = m->campo(index.column());
        if (!ehLookup(c))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        db::Dataset* lista = c->lookupDataSet;
        db::Field* k = lista->findField(c->lookupKeyFields);
        db::Field* r = lista->findField(c->lookupResultField);
        if (lista->active() && k && r)
            for (int i = 0; i < lista->recordCount(); ++i)
                combo->addItem(lista->rowDisplayText(i, r->index()), lista->rowValue(i, k->index()));
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return QStyledItemDelegate::setEditorData(editor, index);
        auto* m = static_cast<const ModeloEditavel*>(index.model());
        db::Field* c = m->campo(index.column());
        db::Dataset* d = m->dataset();
        db::Field* chave = d->findField(c->keyFields);
        const QVariant atual = chave && chave->index() >= 0 ? d->rowValue(index.row(), chave->index()) : QVariant();
        combo->setCurrentIndex(atual.isNull() ? -1 : combo->findData(atual));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return QStyledItemDelegate::setModelData(editor, model, index);
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
    }
};

} // namespace

GradeEditavel::GradeEditavel(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setItemDelegate(new DelegadoLookup(this));
}

db::Dataset* GradeEditavel::dataset() const { return model_ ? model_->dataset() : nullptr; }

void GradeEditavel::setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas) {
    model_ = new ModeloEditavel(dataset, this);
    model_->setColunas(colunas);
    setModel(model_);
    aplicarLarguras(this, colunas);
    connect(dataset, &db::Dataset::currentChanged, this, &GradeEditavel::seguirDataset);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        db::Dataset* d = this->dataset();
        seguirDataset(d->state() == db::DatasetState::Insert ? model_->rowCount() - 1 : d->recNo());
    });
}

void GradeEditavel::seguirDataset(int row) {
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount())
        return;
    syncing_ = true;
    const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
    setCurrentIndex(idx);
    scrollTo(idx);
    syncing_ = false;
}

void GradeEditavel::abrirListaSeLookup(const QModelIndex& index) {
    auto* m = static_cast<ModeloEditavel*>(model_);
    if (!index.isValid() || !hasFocus() || !ehLookup(m->campo(index.column())))
        return;
    // The list opens by itself when the cursor enters a looked-up column.
    QTimer::singleShot(0, this, [this, index] {
        if (!hasFocus() || currentIndex() != index)
            return;
        edit(index);
        if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index) ? indexWidget(index) : focusWidget()))
            combo->showPopup();
    });
}

void GradeEditavel::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::Dataset* d = dataset();
    if (syncing_ || !d || !d->active() || !current.isValid())
        return;
    const int linhaDoDataset = d->state() == db::DatasetState::Insert ? model_->rowCount() - 1 : d->recNo();
    if (current.row() != linhaDoDataset) {
        // Leaving a row posts it, as the grid's owner would.
        syncing_ = true;
        protegido([&] {
            const bool novaLinha = d->state() == db::DatasetState::Insert;
            d->checkBrowseMode();
            if (!novaLinha && current.row() < d->recordCount() && current.row() != d->recNo())
                d->setRecNo(current.row());
        });
        syncing_ = false;
    }
    abrirListaSeLookup(current);
}

void GradeEditavel::keyPressEvent(QKeyEvent* e) {
    db::Dataset* d = dataset();
    if (!d || !d->active())
        return QTableView::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Insert:
        if (podeIncluir)
            protegido([&] { d->append(); });
        return;
    case Qt::Key_Down:
        if (podeIncluir && d->state() != db::DatasetState::Insert &&
            (d->isEmpty() || currentIndex().row() >= d->recordCount() - 1)) {
            protegido([&] { d->append(); });
            return;
        }
        break;
    case Qt::Key_Escape:
        if (d->editing()) {
            protegido([&] { d->cancel(); });
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cell being typed reaches the row before the row is posted.
        if (state() == QAbstractItemView::EditingState) {
            QWidget* editor = QApplication::focusWidget();
            if (editor && editor != this && isAncestorOf(editor)) {
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        protegido([&] { d->checkBrowseMode(); });
        focusNext(this);
        return;
    default:
        break;
    }
    QTableView::keyPressEvent(e);
}

} // namespace ui
