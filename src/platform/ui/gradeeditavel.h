#pragma once

#include "platform/ui/datasetmodel.h"

#include <QTableView>

namespace ui {

// Grid in which the rows of a detail dataset are typed: a cell typed puts the row in edit, Insert or the down
// arrow on the last row appends one, leaving the row posts it, Esc cancels it. Looked-up columns are chosen
// from a drop-down of their list, which opens by itself when the cursor enters them. Enter moves on to the next
// control of the form.
class GradeEditavel : public QTableView {
    Q_OBJECT
public:
    explicit GradeEditavel(QWidget* parent = nullptr);
    void setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas);
    db::Dataset* dataset() const;
    DatasetModel* modelo() const { return model_; }

    // False: only the rows there are may be changed (no Insert, no append with the down arrow).
    bool podeIncluir = true;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void seguirDataset(int row);
    void abrirListaSeLookup(const QModelIndex& index);
    DatasetModel* model_ = nullptr;
    bool syncing_ = false;
};

} // namespace ui
