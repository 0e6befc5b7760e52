#pragma once

#include "platform/db/dataset.h"
#include "platform/db/leitura.h"
#include "platform/ui/mascara.h"

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace ui {

// Binds a line edit to a field of a dataset: shows the current row's value (dates dd/mm/yyyy, amounts in a
// ValorEdit as 1.234,56) and writes what is typed into the field. With automatic edit, typing puts the dataset
// in edit; without it, the box is read-only until someone else puts the dataset in edit.
// The field's edit mask is the box's. Text that cannot be stored (no date, no amount, longer than the
// column) stays in the box unwritten; leaving the box or posting the row then says why, the focus kept in it.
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
    // How the box's text reads for the field (the value to store, or why it cannot be).
    db::Leitura leitura() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ajustarLeitura();
    db::Field* campoAtual() const;
    QString textoParaGravar() const;
    // Says why the text cannot be stored and puts the focus back in the box.
    void recusar(const QString& erro);

    QPointer<QLineEdit> edit_;
    QPointer<db::Dataset> dataset_;
    QString campo_;
    bool autoEdit_;
    bool somenteLeitura_ = false;
    bool mostrando_ = false;
    bool gravando_ = false;
    bool pendente_ = false;
    bool recusando_ = false;
    MascaraEdicao mascara_;
};

} // namespace ui
