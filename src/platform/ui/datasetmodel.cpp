/*
 * Presents a dataset as a Qt table and keeps a read-only grid's cursor in step with it.
 * DatasetModel keeps no copy of the rows: it reads each cell from the dataset by field index. Its
 * columns come from the given column list or, when that list is empty, from the dataset's visible
 * fields in order. Dataset signals become model resets, row insertions or cell refreshes. DbGrid
 * builds that model, sizes its columns, and moves the dataset's current record and the view's
 * current index toward each other, with a syncing flag so that one move does not echo back as the
 * other.
 */
#include "platform/ui/datasetmodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

// Never narrower than the column's title.
void aplicarLarguras(QTableView* grade, const QList<ColunaGrade>& colunas) {
    // Data width is counted in widths of the digit '0' in the cell font, while the title is
    // measured in the header's font.
    const QFontMetrics dados(grade->font());
    const QFontMetrics titulo(grade->horizontalHeader()->font());
    for (int i = 0; i < colunas.size(); ++i) {
        // A width of zero or less leaves that column as the view sized it.
        if (colunas[i].largura <= 0)
            continue;
        // Without a model the title counts as empty, so only the data width and the 18-pixel
        // margin apply.
        const QString t =
            grade->model() ? grade->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        // For example, with 10 characters, a '0' 7 pixels wide and a 50-pixel title, the column
        // gets max(7*10+14, 50+18) = 84 pixels.
        grade->setColumnWidth(i, std::max(dados.horizontalAdvance(QLatin1Char('0')) * colunas[i].largura + 14,
                                          titulo.horizontalAdvance(t) + 18));
    }
}

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset) {
    connect(dataset, &db::Dataset::rowsReset, this, &DatasetModel::reset);
    // A state change also resets the model because entering Insert adds one row to rowCount.
    connect(dataset, &db::Dataset::stateChanged, this, &DatasetModel::reset);
    connect(dataset, &db::Dataset::rowsFetched, this, [this](int first, int count) {
        // The rows are there already; the view only has to hear of them.
        beginInsertRows({}, first, first + count - 1);
        endInsertRows();
    });
    connect(dataset, &db::Dataset::rowChanged, this, [this](int row) {
        // A negative row is ignored; otherwise every column of that row is refreshed.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

// The model holds no copy of the rows, so an empty reset pair is enough to make the view ask for
// everything again.
void DatasetModel::reset() {
    beginResetModel();
    endResetModel();
}

void DatasetModel::setColunas(const QList<ColunaGrade>& colunas) {
    // New columns change both columnCount and each column's field, hence a full reset.
    beginResetModel();
    colunas_ = colunas;
    endResetModel();
}

db::Field* DatasetModel::fieldAt(int column) const {
    if (!dataset_)
        return nullptr;
    if (!colunas_.isEmpty())
        return column < colunas_.size() ? dataset_->findField(colunas_[column].campo) : nullptr;
    // The counter starts at -1 and rises only at visible fields, so column 0 is the first visible
    // field and hidden ones are skipped.
    int visible = -1;
    for (db::Field* f : dataset_->fields())
        if (f->visible && ++visible == column)
            return f;
    return nullptr;
}

QString DatasetModel::campoDaColuna(int column) const {
    db::Field* f = fieldAt(column);
    return f ? f->fieldName() : QString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_ || !dataset_->active())
        return 0;
    // In Insert state one row more than recordCount is reported: 5 records show as 6 rows while
    // inserting.
    return dataset_->recordCount() + (dataset_->state() == db::DatasetState::Insert ? 1 : 0);
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // No batch is read while the dataset is being edited, once every row is fetched, or while it
    // is closed.
    return !parent.isValid() && dataset_ && dataset_->active() && !dataset_->fetchedAll() && !dataset_->editing();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        dataset_->fetchMore();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_)
        return 0;
    if (!colunas_.isEmpty())
        return int(colunas_.size());
    int n = 0;
    for (db::Field* f : dataset_->fields())
        n += f->visible ? 1 : 0;
    return n;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    db::Field* f = fieldAt(index.column());
    // A field with a negative index has no place in the row data, so its cells stay empty.
    if (!f || f->index() < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return dataset_->rowDisplayText(index.row(), f->index());
    case Qt::TextAlignmentRole: {
        const auto t = f->dataType();
        // Numeric types are right-aligned and the rest left-aligned, all vertically centred.
        const bool num = t == db::FieldType::Double || t == db::FieldType::Numeric || t == db::FieldType::Integer ||
                         t == db::FieldType::BigInt;
        return QVariant::fromValue(Qt::AlignVCenter | (num ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ForegroundRole:
        // A callback returning an invalid colour leaves the text colour to the view.
        if (corTexto) {
            const QColor c = corTexto(index.row());
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::BackgroundRole:
        // The highlighted field's colour wins over the row callback and the striping.
        if (!destacado_.isEmpty() && campoDaColuna(index.column()) == destacado_)
            return corDestaque_;
        if (corFundo) {
            const QColor c = corFundo(index.row());
            if (c.isValid())
                return c;
        }
        // Odd rows lightly shaded.
        return index.row() % 2 ? QColor(0xF2, 0xF5, 0xFA) : QColor(Qt::white);
    default:
        return {};
    }
}

void DatasetModel::destacarCampo(const QString& campo, const QColor& cor) {
    destacado_ = campo;
    corDestaque_ = cor;
    // With no columns there is no range to announce, since columnCount() - 1 would be -1.
    if (columnCount() == 0)
        return;
    // The header is told as well, because headerData paints the highlighted title too.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Only the background role of every cell is refreshed, and an empty table skips this.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The highlight is answered before the filter below, which lets through only horizontal
    // display text.
    if (orientation == Qt::Horizontal && role == Qt::BackgroundRole && !destacado_.isEmpty() &&
        campoDaColuna(section) == destacado_)
        return corDestaque_;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A column's own non-empty title wins; otherwise the field's label is shown.
    if (!colunas_.isEmpty() && section < colunas_.size() && !colunas_[section].titulo.isEmpty())
        return colunas_[section].titulo;
    db::Field* f = fieldAt(section);
    return f ? f->label() : QVariant();
}

// ---------------------------------------------------------------------------------------------------------

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
    // Whole-row single selection with no in-place editing: this grid only shows and navigates.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    // Rows are the font's line height plus 6 pixels tall.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // A title click reports the field behind the column, which is empty when the column has none.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (model_)
            emit tituloClicado(model_->campoDaColuna(col), col);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit linhaAtivada(i.row()); });
}

void DbGrid::setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas) {
    model_ = new DatasetModel(dataset, this);
    model_->setColunas(colunas);
    setModel(model_);
    // Widths are applied after setModel because aplicarLarguras reads the titles from the grid's
    // model.
    aplicarLarguras(this, colunas);
    connect(dataset, &db::Dataset::currentChanged, this, &DbGrid::seguirDataset);
    // A reset drops the view's current index, so afterwards the cursor is put back on the
    // dataset's current record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { seguirDataset(this->dataset()->recNo()); });
    seguirDataset(dataset->recNo());
}

void DbGrid::seguirDataset(int row) {
    // This skips calls made while the grid itself is moving the dataset, and rows the model lacks,
    // such as -1.
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount())
        return;
    syncing_ = true;
    // The current column is kept, and when there is no current index (column -1) column 0 is used.
    const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
    // In multi-selection a row already selected only receives the cursor (NoUpdate), so the
    // selection is not collapsed to it.
    if (selectionMode() == QAbstractItemView::SingleSelection || !selectionModel()->isRowSelected(row, {}))
        setCurrentIndex(idx);
    else
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    scrollTo(idx);
    syncing_ = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::Dataset* d = dataset();
    // Nothing moves while syncing, while the dataset is closed, or when the row already is the
    // current record.
    if (syncing_ || !d || !d->active() || !current.isValid() || current.row() == d->recNo())
        return;
    // The extra Insert row lies at recordCount or beyond and is not a record to move to.
    if (current.row() < d->recordCount()) {
        syncing_ = true;
        try {
            d->setRecNo(current.row());
        } catch (...) {
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    }
}

void DbGrid::setMultiSelecao(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DbGrid::linhasSelecionadas() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows << i.row();
    // The selected rows are sorted into grid order.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the current row alone is returned, and with no current index the list
    // is empty.
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    return rows;
}

void DbGrid::keyPressEvent(QKeyEvent* e) {
    // Ctrl+End goes to the list's real last row (Shift still extends the selection): what is not read yet is
    // read first, in one pass.
    if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier) && dataset() && dataset()->active() &&
        !dataset()->fetchedAll())
        dataset()->fetchAll();
    // Return and Enter are taken here and never reach QTableView's own handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit linhaAtivada(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(e);
}
