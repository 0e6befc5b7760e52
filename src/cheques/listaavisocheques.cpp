/*
 * Builds a tool window that stays on top and shows a dataset in a grid with the given columns. The
 * window is sized to the sum of the column widths and closes on Esc.
 */
#include "cheques/listaavisocheques.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

ListaAvisoCheques::ListaAvisoCheques(const QString& titulo, db::Dataset* dataset, const QList<ColunaGrade>& colunas,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    // A VALOR field with no format of its own gets grouping and two decimals. The format is set on
    // the dataset's field, so other views of the same dataset show it too. A format already set is
    // kept.
    if (db::Field* v = dataset->findField(QStringLiteral("VALOR")); v && v->displayFormat.isEmpty())
        v->displayFormat = QStringLiteral("#,##0.00");
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(dataset, colunas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The widths are summed after setDataset, so the grid's own column widths are known; 30 leaves
    // room for margins and frame.
    int largura = 0;
    for (int i = 0; i < colunas.size(); ++i)
        largura += Grid->columnWidth(i);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addWidget(Grid);
    resize(largura + 30, 220);
}

void ListaAvisoCheques::keyPressEvent(QKeyEvent* e) {
    // Esc closes, and WA_DeleteOnClose then frees the window; other keys keep the dialog's
    // handling.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}
