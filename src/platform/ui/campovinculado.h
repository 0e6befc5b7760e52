#pragma once

#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace ui {

// Binds a line edit to a field of a dataset: shows the current row's value (dates dd/mm/yyyy, amounts in a
// ValorEdit as 1.234,56) and writes what is typed into the field. With automatic edit, typing puts the dataset
// in edit; without it, the box is read-only until someone else puts the dataset in edit.
class CampoVinculado : public QObject {
    Q_OBJECT
public:
    CampoVinculado(QLineEdit* edit, db::Dataset* dataset, const QString& campo, bool autoEdit = true);

    QLineEdit* edit() const { return edit_; }
    db::Dataset* dataset() const { return dataset_; }
    const QString& campo() const { return campo_; }

    // Read-only whatever the dataset's state (a field the user may not change now).
    void setSomenteLeitura(bool on);
    // Shows the field's value again.
    void atualizar();
    // Writes the box's text into the field now.
    void gravar();

private:
    void ajustarLeitura();
    db::Field* campoAtual() const;

    QPointer<QLineEdit> edit_;
    QPointer<db::Dataset> dataset_;
    QString campo_;
    bool autoEdit_;
    bool somenteLeitura_ = false;
    bool mostrando_ = false;
    bool gravando_ = false;
};

} // namespace ui
