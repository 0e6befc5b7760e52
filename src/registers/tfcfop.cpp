/*
 * Edits one CFOP row of DmMovimento's QCFOP. Three text boxes are bound to their columns, while
 * the type combo shows words and writes only the letter to TIPO. The combo is set from the row
 * each time the screen shows. gravar posts just this row and commits only when the transaction
 * held no other pending work.
 */
#include "registers/tfcfop.h"

#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/campovinculado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TFCFOP::TFCFOP(QWidget* parent)
    : EdicaoCadastro(DmMovimento()->QCFOP, QStringLiteral("FCFOP"), QStringLiteral("C.F.O.P."), parent) {
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    EdDescricao->setMaxLength(40);
    EdAliquota = new QLineEdit(this);
    EdAliquota->setObjectName(QStringLiteral("EdAliquota"));
    EdAliquota->setMaximumWidth(90);
    EdNatureza = new QLineEdit(this);
    EdNatureza->setObjectName(QStringLiteral("EdNatureza"));
    EdNatureza->setMaximumWidth(90);
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    // Words for the person, the letter for the column.
    CbTipo->addItem(QStringLiteral("Entrada"), QStringLiteral("E"));
    CbTipo->addItem(QStringLiteral("Saída"), QStringLiteral("S"));
    CbTipo->setMaximumWidth(120);
    new ui::CampoVinculado(EdDescricao, dataset_, QStringLiteral("DESCRICAO"));
    new ui::CampoVinculado(EdAliquota, dataset_, QStringLiteral("ALIQICMS"));
    new ui::CampoVinculado(EdNatureza, dataset_, QStringLiteral("NATUREZA"));
    // QComboBox::activated fires only on a user choice, so the row is not put into edit when
    // mostrarTipo sets the index.
    ui::ligar(CbTipo, &QComboBox::activated, this, [this] {
        if (!dataset_->editing())
            dataset_->edit();
        dataset_->field(QStringLiteral("TIPO"))->setValue(CbTipo->currentData().toString());
    });
    Campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    Campos->addRow(QStringLiteral("Aliq. ICMS"), EdAliquota);
    Campos->addRow(QStringLiteral("Natureza"), EdNatureza);
    Campos->addRow(QStringLiteral("Tipo"), CbTipo);
    primeiro = EdDescricao;
    resize(420, 210);
}

void TFCFOP::showEvent(QShowEvent* e) {
    mostrarTipo();
    EdicaoCadastro::showEvent(e);
}

void TFCFOP::mostrarTipo() {
    // An empty dataset, or a TIPO other than E or S, makes findData return -1, which leaves the
    // combo with no selection.
    const QString t = dataset_->isEmpty() ? QString() : dataset_->field(QStringLiteral("TIPO"))->asString().trimmed();
    CbTipo->setCurrentIndex(CbTipo->findData(t));
}

void TFCFOP::gravar() {
    // Written where the row lives. When the movement transaction held nothing else, the code is made
    // permanent now; otherwise it becomes so with the work of the screen that holds it.
    db::Transaction* tr = dataset_->transaction();
    // Read before the post: afterwards the transaction is dirty from this row too, and the test
    // could no longer tell whether other work was pending.
    const bool soEste = !tr->dirty();
    if (!dataset_->editing())
        dataset_->edit();
    dataset_->post();
    if (soEste)
        tr->commitRetaining();
}

void TFCFOP::cancelar() {
    if (dataset_->editing())
        dataset_->cancel();
}
