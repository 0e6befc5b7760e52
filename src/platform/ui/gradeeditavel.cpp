#include "platform/ui/gradeeditavel.h"

#include "platform/db/dberror.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/mascara.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

namespace ui {

namespace {

bool ehLookup(const db::Field* f) { return f && f->kind() == db::FieldKind::Lookup && f->lookupDataSet; }

// The column an editor was opened on.
constexpr const char* kColuna = "colunaDaGrade";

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

    // Text is read as the bound boxes read it; what cannot be stored is said and leaves the row as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        bool feito = false;
        protegido([&] {
            db::Dataset* d = dataset();
            db::Field* c = campo(index.column());
            if (!d || !c || !d->active())
                return;
            db::Field* alvo = ehLookup(c) ? d->field(c->keyFields) : c;
            QVariant v = value;
            if (!ehLookup(c) && v.typeId() == QMetaType::QString) {
                const db::Leitura lida = db::lerCampo(*alvo, v.toString());
                if (!lida.ok()) {
                    Mensagem(lida.erro);
                    return;
                }
                v = lida.valor;
            }
            const bool linhaNova = d->state() == db::DatasetState::Insert;
            if (!linhaNova && index.row() < d->recordCount() && index.row() != d->recNo())
                d->setRecNo(index.row());
            if (!d->editing())
                d->editOrAppend();
            alvo->setValue(v);
            feito = true;
        });
        return feito;
    }
};

// As many decimals as the amount has (two at least, four at most): an untouched cell gives back its value.
int casasDe(double v) {
    for (int casas = 2; casas < 4; ++casas) {
        const double p = std::pow(10.0, casas);
        if (std::fabs(std::round(v * p) / p - v) < 1e-9)
            return casas;
    }
    return 4;
}

} // namespace

// Drop-down of the looked-up list for looked-up columns; for the others the boxes the bound edits use: the
// money box, the date mask, the field's own mask, a plain box. The grid decides when a cell is written.
class DelegadoGrade : public QStyledItemDelegate {
public:
    explicit DelegadoGrade(GradeEditavel* grade) : QStyledItemDelegate(grade), grade_(grade) {}

    static db::Field* campoDe(const QModelIndex& index) {
        return static_cast<const ModeloEditavel*>(index.model())->campo(index.column());
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        db::Field* c = campoDe(index);
        QWidget* editor = nullptr;
        if (ehLookup(c)) {
            auto* combo = new QComboBox(parent);
            db::Dataset* lista = c->lookupDataSet;
            db::Field* k = lista->findField(c->lookupKeyFields);
            db::Field* r = lista->findField(c->lookupResultField);
            if (lista->active() && k && r)
                for (int i = 0; i < lista->recordCount(); ++i)
                    combo->addItem(lista->rowDisplayText(i, r->index()), lista->rowValue(i, k->index()));
            editor = combo;
        } else if (c && c->isMoney()) {
            editor = new ValorEdit(parent);
        } else if (c && c->dataType() == db::FieldType::Date) {
            auto* e = new QLineEdit(parent);
            e->setInputMask(QStringLiteral("99/99/9999;_"));
            editor = e;
        } else if (c && !MascaraEdicao(c->editMask).vazia() &&
                   (c->dataType() == db::FieldType::String || c->dataType() == db::FieldType::FixedChar)) {
            auto* e = new QLineEdit(parent);
            MascaraEdicao(c->editMask).aplicar(e);
            editor = e;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            if (e->inputMask().isEmpty())
                e->setMaxLength(32767); // a longer text is refused with the column's limit, never cut
        if (editor)
            editor->setProperty(kColuna, index.column());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* m = static_cast<const ModeloEditavel*>(index.model());
        db::Field* c = m->campo(index.column());
        db::Dataset* d = m->dataset();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            db::Field* chave = d->findField(c->keyFields);
            const QVariant atual = chave && chave->index() >= 0 ? d->rowValue(index.row(), chave->index()) : QVariant();
            combo->setCurrentIndex(atual.isNull() ? -1 : combo->findData(atual));
            return;
        }
        if (auto* valor = qobject_cast<ValorEdit*>(editor)) {
            const QVariant v = c && c->index() >= 0 ? d->rowValue(index.row(), c->index()) : QVariant();
            if (v.isNull()) {
                valor->clear();
            } else {
                valor->decimals = casasDe(v.toDouble());
                valor->setValue(v.toDouble());
            }
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        model->setData(index, GradeEditavel::textoDoEditor(editor, campoDe(index)), Qt::EditRole);
    }

    // The grid, not the toolkit's defaults, decides when a cell is written: a masked date left half typed is
    // refused with a message instead of being dropped.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* editor = qobject_cast<QWidget*>(o);
        if (!editor || qobject_cast<QComboBox*>(editor))
            return QStyledItemDelegate::eventFilter(o, e);
        switch (e->type()) {
        case QEvent::KeyPress: {
            grade_->avisado_ = nullptr;
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                emit commitData(editor);
                emit closeEditor(editor, k->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
                return true;
            case Qt::Key_Escape:
                emit closeEditor(editor, RevertModelCache);
                return true;
            default:
                // Enter and the arrows reach the grid, which writes the cell first.
                return false;
            }
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
            // A window on top (a message, a list) leaves the cell as it is.
            if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
                return false;
            QWidget* foco = QApplication::focusWidget();
            if (foco && (foco == editor || editor->isAncestorOf(foco)))
                return false;
            // A click in the grid: its press writes the cell, or keeps it when refused.
            if (foco && (foco == grade_ || foco == grade_->viewport()))
                return false;
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            return false;
        }
        default:
            return QStyledItemDelegate::eventFilter(o, e);
        }
    }

private:
    GradeEditavel* grade_;
};

GradeEditavel::GradeEditavel(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setItemDelegate(new DelegadoGrade(this));
}

db::Dataset* GradeEditavel::dataset() const { return model_ ? model_->dataset() : nullptr; }

void GradeEditavel::setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas) {
    if (db::Dataset* antes = this->dataset())
        antes->removePendingWriters(this);
    // A post of these rows (a screen's save, leaving the row) takes the cell still being typed, or stops.
    dataset->addPendingWriter(this, [this] {
        if (window()->isVisible() && !concluirEdicao())
            throw db::AbortError();
    });
    model_ = new ModeloEditavel(dataset, this);
    model_->setColunas(colunas);
    setModel(model_);
    aplicarLarguras(this, colunas);
    connect(dataset, &db::Dataset::currentChanged, this, &GradeEditavel::seguirDataset);
    // A row added or removed reads the rows again: the cursor keeps its column.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (currentIndex().isValid())
            coluna_ = currentIndex().column();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        db::Dataset* d = this->dataset();
        seguirDataset(d->state() == db::DatasetState::Insert ? model_->rowCount() - 1 : d->recNo());
    });
}

void GradeEditavel::seguirDataset(int row) {
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount())
        return;
    syncing_ = true;
    const QModelIndex idx = model_->index(row, currentIndex().isValid() ? currentIndex().column() : coluna_);
    setCurrentIndex(idx);
    scrollTo(idx);
    syncing_ = false;
}

void GradeEditavel::abrirListaSeLookup(const QModelIndex& index) {
    auto* m = static_cast<ModeloEditavel*>(model_);
    // Arriving by Tab from a cell being typed, the focus is still in that cell's editor.
    const auto focoNaGrade = [this] { return hasFocus() || isAncestorOf(QApplication::focusWidget()); };
    if (!index.isValid() || !focoNaGrade() || !ehLookup(m->campo(index.column())))
        return;
    // The list opens by itself when the cursor enters a looked-up column.
    QTimer::singleShot(0, this, [this, index, focoNaGrade] {
        if (!focoNaGrade() || currentIndex() != index)
            return;
        edit(index);
        if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index) ? indexWidget(index) : focusWidget()))
            combo->showPopup();
    });
}

QString GradeEditavel::textoDoEditor(QWidget* editor, const db::Field* campo) {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e)
        return {};
    if (campo && (campo->dataType() == db::FieldType::String || campo->dataType() == db::FieldType::FixedChar)) {
        const MascaraEdicao mascara(campo->editMask);
        if (!mascara.vazia())
            return mascara.valor(e);
    }
    return e->text();
}

QWidget* GradeEditavel::editorAberto() const {
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    if (QWidget* w = indexWidget(currentIndex()))
        return w;
    QWidget* f = QApplication::focusWidget();
    return f && f != this && isAncestorOf(f) && f->parentWidget() == viewport() ? f : nullptr;
}

db::Leitura GradeEditavel::lerEditor(QWidget* editor) const {
    if (!model_ || qobject_cast<QComboBox*>(editor))
        return {};
    const QVariant coluna = editor->property(kColuna);
    db::Field* c =
        static_cast<ModeloEditavel*>(model_)->campo(coluna.isValid() ? coluna.toInt() : currentIndex().column());
    if (!c || ehLookup(c))
        return {};
    return db::lerCampo(*c, textoDoEditor(editor, c));
}

void GradeEditavel::recusar(QWidget* editor, const QString& erro) {
    recusado_ = editor;
    const QString texto = qobject_cast<QLineEdit*>(editor) ? static_cast<QLineEdit*>(editor)->text() : QString();
    // The same refusal reached by two ways (the focus leaving, then the click) is said once.
    if (avisado_ != editor || textoAvisado_ != texto) {
        avisado_ = editor;
        textoAvisado_ = texto;
        Mensagem(erro);
    }
}

void GradeEditavel::commitData(QWidget* editor) {
    const db::Leitura lida = lerEditor(editor);
    if (!lida.ok()) {
        recusar(editor, lida.erro);
        return;
    }
    recusado_ = nullptr;
    QTableView::commitData(editor);
}

void GradeEditavel::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor && editor == recusado_ && hint != QAbstractItemDelegate::RevertModelCache) {
        // The cell stays open with what was typed, to be mended or abandoned with Esc.
        recusado_ = nullptr;
        editor->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->selectAll();
        return;
    }
    recusado_ = nullptr;
    avisado_ = nullptr;
    // Writing the cell may have read the rows again, which already put the editor away.
    if (editor && !editor->isVisible() && state() != QAbstractItemView::EditingState)
        return;
    QTableView::closeEditor(editor, hint);
}

bool GradeEditavel::concluirEdicao() {
    QWidget* editor = editorAberto();
    if (concluindo_ || !editor)
        return true;
    concluindo_ = true;
    const bool tinhaFoco = editor->hasFocus();
    commitData(editor);
    const bool recusado = recusado_ == editor;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    concluindo_ = false;
    if (!recusado && tinhaFoco && !hasFocus() && isVisible())
        setFocus(Qt::OtherFocusReason);
    return !recusado;
}

void GradeEditavel::mousePressEvent(QMouseEvent* e) {
    // A click elsewhere in the grid leaves the cell being typed: written, or kept when refused.
    if (!concluirEdicao())
        return;
    QTableView::mousePressEvent(e);
}

void GradeEditavel::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (!syncing_ && previous.isValid() && previous != current) {
        if (QWidget* editor = indexWidget(previous); editor && !qobject_cast<QComboBox*>(editor)) {
            const db::Leitura lida = lerEditor(editor);
            if (!lida.ok()) {
                // The cursor stays on the refused cell.
                recusar(editor, lida.erro);
                recusado_ = nullptr;
                syncing_ = true;
                selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
                syncing_ = false;
                editor->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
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
        if (!concluirEdicao())
            return;
        if (podeIncluir)
            protegido([&] { d->append(); });
        return;
    case Qt::Key_Down:
        if (!concluirEdicao())
            return;
        if (podeIncluir && (d->isEmpty() || currentIndex().row() >= model_->rowCount() - 1)) {
            // Below the last row a new one begins, once the row typed is posted; a new row left blank stays
            // the only one.
            if (d->state() != db::DatasetState::Insert || d->modified())
                protegido([&] { d->append(); });
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!concluirEdicao())
            return;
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
        if (!concluirEdicao())
            return;
        protegido([&] { d->checkBrowseMode(); });
        if (!enterDesce) {
            focusNext(this);
        } else if (const QModelIndex i = currentIndex(); i.isValid() && i.row() + 1 < model_->rowCount()) {
            setCurrentIndex(model_->index(i.row() + 1, i.column()));
        }
        return;
    default:
        // Typing into an empty grid begins its first row.
        if (podeIncluir && d->isEmpty() && state() != QAbstractItemView::EditingState &&
            (editTriggers() & QAbstractItemView::AnyKeyPressed) && !e->text().isEmpty() && e->text()[0].isPrint() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            protegido([&] { d->append(); });
        break;
    }
    QTableView::keyPressEvent(e);
}

} // namespace ui
