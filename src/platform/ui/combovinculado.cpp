/*
 * Binds a combo box to one field of a dataset. The choices come either from a second dataset's key
 * and display columns or from a fixed string list whose item data is the text itself. recarregar
 * fills the items, then atualizar selects the item whose data matches the field. Choosing an item
 * writes its data into the field, first entering edit when automatic edit is on. mostrando_ marks
 * changes made by the code so they are not taken as choices.
 */
#include "platform/ui/combovinculado.h"

#include "platform/ui/acaoprotegida.h"

#include <QComboBox>

namespace ui {

ComboVinculado::ComboVinculado(QComboBox* combo, db::Dataset* dataset, const QString& campo, db::Dataset* lista,
                               const QString& chave, const QString& mostrar, bool autoEdit)
    : QObject(combo), combo_(combo), dataset_(dataset), campo_(campo), lista_(lista), chave_(chave), mostrar_(mostrar),
      autoEdit_(autoEdit) {
    // Only the list-backed form reloads its items when the list's rows are reset.
    connect(lista, &db::Dataset::rowsReset, this, &ComboVinculado::recarregar);
    ligar();
}

ComboVinculado::ComboVinculado(QComboBox* combo, db::Dataset* dataset, const QString& campo, const QStringList& itens,
                               bool autoEdit)
    : QObject(combo), combo_(combo), dataset_(dataset), campo_(campo), itens_(itens), autoEdit_(autoEdit) {
    ligar();
}

void ComboVinculado::ligar() {
    combo_->setEditable(false);
    // Row resets and state changes can change whether the box may be used, so they also adjust
    // enablement; moves and row edits only reselect.
    for (auto sinal : {&db::Dataset::rowsReset, &db::Dataset::stateChanged})
        connect(dataset_, sinal, this, [this] {
            atualizar();
            ajustarLeitura();
        });
    connect(dataset_, &db::Dataset::currentChanged, this, &ComboVinculado::atualizar);
    connect(dataset_, &db::Dataset::rowChanged, this, &ComboVinculado::atualizar);
    connect(combo_, &QComboBox::activated, this, [this](int i) { protegido([&] { escolher(i); }); });
    recarregar();
    ajustarLeitura();
}

void ComboVinculado::recarregar() {
    if (!combo_)
        return;
    mostrando_ = true;
    combo_->clear();
    if (lista_) {
        if (lista_->active()) {
            db::Field* k = lista_->findField(chave_);
            db::Field* m = lista_->findField(mostrar_);
            if (k && m && k->index() >= 0 && m->index() >= 0)
                for (int r = 0; r < lista_->recordCount(); ++r)
                    combo_->addItem(lista_->rowDisplayText(r, m->index()), lista_->rowValue(r, k->index()));
        }
    } else {
        for (const QString& t : itens_)
            combo_->addItem(t, t);
    }
    mostrando_ = false;
    atualizar();
}

void ComboVinculado::atualizar() {
    if (!combo_)
        return;
    mostrando_ = true;
    int indice = -1;
    if (dataset_ && dataset_->active() && (!dataset_->isEmpty() || dataset_->editing())) {
        if (db::Field* f = dataset_->findField(campo_); f && f->index() >= 0 && !f->isNull()) {
            const QString valor = f->asString().trimmed();
            for (int i = 0; i < combo_->count(); ++i)
                if (combo_->itemData(i).toString().trimmed() == valor) {
                    indice = i;
                    break;
                }
        }
    }
    // An index of -1 shows no item when there is no row, the value is null or nothing matches.
    combo_->setCurrentIndex(indice);
    mostrando_ = false;
}

void ComboVinculado::setSomenteLeitura(bool on) {
    somenteLeitura_ = on;
    ajustarLeitura();
}

void ComboVinculado::ajustarLeitura() {
    if (!combo_)
        return;
    const bool editavel = dataset_ && dataset_->active() && (autoEdit_ || dataset_->editing());
    combo_->setEnabled(!somenteLeitura_ && editavel);
}

void ComboVinculado::escolher(int index) {
    if (mostrando_ || index < 0 || !dataset_ || !dataset_->active())
        return;
    const QVariant valor = combo_->itemData(index);
    if (!dataset_->editing()) {
        if (!autoEdit_) {
            // Without automatic edit and outside edit, the pick is undone by reselecting the
            // field's current value.
            atualizar();
            return;
        }
        dataset_->editOrAppend();
    }
    // escolhido is emitted only after setValue returns, so an exception from the write skips the
    // signal and reaches protegido instead.
    dataset_->field(campo_)->setValue(valor);
    emit escolhido(valor);
}

} // namespace ui
