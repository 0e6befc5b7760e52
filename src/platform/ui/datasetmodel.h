#pragma once

#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>

// A grid column: the field it shows, its title and width (characters).
struct ColunaGrade {
    QString campo;
    QString titulo; // empty: the field's label
    int largura = 0;
};

// Sets a grid's column widths from the columns' widths in characters.
void aplicarLarguras(QTableView* grade, const QList<ColunaGrade>& colunas);

// Table model over a dataset: rows are the dataset's rows, columns its visible fields or the given columns.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(db::Dataset* dataset, QObject* parent = nullptr);

    db::Dataset* dataset() const { return dataset_; }
    void setColunas(const QList<ColunaGrade>& colunas);
    const QList<ColunaGrade>& colunas() const { return colunas_; }
    QString campoDaColuna(int column) const;

    // Colours per row (text, background); invalid colours keep the default.
    std::function<QColor(int row)> corTexto;
    std::function<QColor(int row)> corFundo;
    // Shades one field's column, cells and title (the column a list is sorted by); an empty name shades none.
    void destacarCampo(const QString& campo, const QColor& cor);
    QString campoDestacado() const { return destacado_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A list read in batches grows as the view scrolls to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    db::Field* fieldAt(int column) const;
    void reset();

    QPointer<db::Dataset> dataset_;
    QList<ColunaGrade> colunas_;
    QString destacado_;
    QColor corDestaque_;
};

// The data-aware grid: follows the dataset's current row both ways, multi-row selection, title clicks,
// odd rows lightly shaded.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    void setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas = {});
    DatasetModel* modelo() const { return model_; }
    db::Dataset* dataset() const { return model_ ? model_->dataset() : nullptr; }
    // Rows selected, in grid order (the current row when nothing else is selected).
    QList<int> linhasSelecionadas() const;
    void setMultiSelecao(bool on);

signals:
    void tituloClicado(const QString& campo, int coluna);
    void linhaAtivada(int row); // Enter or double click

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void seguirDataset(int row);
    DatasetModel* model_ = nullptr;
    bool syncing_ = false;
};
