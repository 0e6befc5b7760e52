#pragma once

#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QComboBox;

namespace ui {

// Binds a drop-down list to a field: the items come from a list dataset (a key column stored, a column
// shown) or from a fixed list of texts stored as they are. Choosing an item writes it into the field (putting
// the dataset in edit when automatic edit is on); moving the dataset shows the row's item.
class ComboVinculado : public QObject {
    Q_OBJECT
public:
    ComboVinculado(QComboBox* combo, db::Dataset* dataset, const QString& campo, db::Dataset* lista,
                   const QString& chave, const QString& mostrar, bool autoEdit = true);
    ComboVinculado(QComboBox* combo, db::Dataset* dataset, const QString& campo, const QStringList& itens,
                   bool autoEdit = true);

    void setSomenteLeitura(bool on);
    void atualizar();
    // Reads the list dataset's rows again.
    void recarregar();

signals:
    // The user chose the item whose stored value is given.
    void escolhido(const QVariant& valor);

private:
    void ligar();
    void escolher(int index);
    void ajustarLeitura();

    QPointer<QComboBox> combo_;
    QPointer<db::Dataset> dataset_;
    QString campo_;
    QPointer<db::Dataset> lista_;
    QString chave_, mostrar_;
    QStringList itens_;
    bool autoEdit_;
    bool somenteLeitura_ = false;
    bool mostrando_ = false;
};

} // namespace ui
