#pragma once

#include "platform/db/leitura.h"
#include "platform/ui/datasetmodel.h"

#include <QAbstractItemDelegate>
#include <QPointer>
#include <QTableView>

namespace ui {

// Grid in which the rows of a detail dataset are typed: a cell typed puts the row in edit, Insert or the down
// arrow on the last row appends one, leaving the row posts it, Esc cancels it. Looked-up columns are chosen
// from a drop-down of their list, which opens by itself when the cursor enters them. Enter moves on to the next
// control of the form.
// A cell is read as the bound boxes read their text (amounts and dates the Brazilian way, the field's mask,
// bounds and size): what cannot be stored is refused with a message, the cell staying open with it. A post
// of the grid's rows (a screen's save, leaving the row) first writes the cell still being typed.
class GradeEditavel : public QTableView {
    Q_OBJECT
public:
    explicit GradeEditavel(QWidget* parent = nullptr);
    void setDataset(db::Dataset* dataset, const QList<ColunaGrade>& colunas);
    db::Dataset* dataset() const;
    DatasetModel* modelo() const { return model_; }

    // False: only the rows there are may be changed (no Insert, no append with the down arrow).
    bool podeIncluir = true;
    // Enter ends the cell and goes down a row, staying in the grid (a list typed cell by cell); otherwise
    // it leaves the grid for the next control.
    bool enterDesce = false;

    // Writes the cell being typed into its row and closes it: true when done, or when no cell is open; false
    // when its text was refused (the message shown, the cell still open with the text).
    bool concluirEdicao();
    // A cell is open, being typed.
    bool editandoCelula() const { return state() == QAbstractItemView::EditingState; }
    // The text a cell's editor holds, as it would be stored (without the mask's literals when so declared).
    static QString textoDoEditor(QWidget* editor, const db::Field* campo);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DelegadoGrade;
    void seguirDataset(int row);
    void abrirListaSeLookup(const QModelIndex& index);
    QWidget* editorAberto() const;
    // The reading of an open cell's text; ok for the drop-downs, which offer only what may be chosen.
    db::Leitura lerEditor(QWidget* editor) const;
    // Says why the cell's text is refused, once for the same text, and keeps the cell open.
    void recusar(QWidget* editor, const QString& erro);
    DatasetModel* model_ = nullptr;
    bool syncing_ = false;
    bool concluindo_ = false;
    int coluna_ = 0;
    QPointer<QWidget> recusado_;
    QPointer<QWidget> avisado_;
    QString textoAvisado_;
};

} // namespace ui
