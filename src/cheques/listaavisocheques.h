#pragma once

#include "platform/ui/datasetmodel.h"

#include <QDialog>

// A warning list of cheques shown without waiting, on top of the other windows: it frees itself on close
// and Esc closes it.
class ListaAvisoCheques : public QDialog {
    Q_OBJECT
public:
    ListaAvisoCheques(const QString& titulo, db::Dataset* dataset, const QList<ColunaGrade>& colunas,
                      QWidget* parent = nullptr);

    DbGrid* Grid;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
