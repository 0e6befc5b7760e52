/*
 * Dialog that corrects the value and date of the payment in QAlterarPagamentoParcela. The caller
 * is expected to have opened it and put it in edit. The fields start from the dataset's current
 * row. Gravar writes both fields into the row and lets CorrigirPagamento decide; on a refusal the
 * dialog stays open. Cancelar drops any pending edit and rejects. F6 and Esc press the buttons,
 * and Enter in a field moves to the next one.
 */
#include "payables/tfalterapagamento.h"

#include "common/utilitarios.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/valoredit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFAlteraPagamento::TFAlteraPagamento(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(u"FAlteraPagamento"_s);
    setWindowTitle(u"Alterar"_s);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 14, 18, 14);
    lay->addWidget(dialogos::titulo(u"Alterar Pagamento"_s, this));

    EdValor = new ui::ValorEdit(this);
    EdValor->setObjectName(u"EdValor"_s);
    EdData = dialogos::campoData(u"EdData"_s, this);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(u"Valor"_s, this), 0, 0);
    campos->addWidget(EdValor, 1, 0);
    campos->addWidget(new QLabel(u"Data"_s, this), 0, 1);
    campos->addWidget(EdData, 1, 1);
    lay->addLayout(campos);

    BtnGravar = ui::botao("BtnGravar", "Gravar   F6", this);
    BtnCancelar = ui::botao("BtnCancelar", "Cancelar Esc", this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);

    db::Dataset* pg = DmAuxiliar()->QAlterarPagamentoParcela;
    // The fields are filled only from an open dataset with a row. Otherwise they start empty.
    if (pg->active() && !pg->isEmpty()) {
        EdValor->setValue(pg->field(u"VALOR"_s)->asFloat());
        EdData->setText(pg->field(u"DATA"_s)->asDate().toString(u"dd/MM/yyyy"_s));
    }

    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFAlteraPagamento::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFAlteraPagamento::BtnCancelarClick);
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_Escape:
            BtnCancelar->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the value or date field moves focus to the next widget. Enter anywhere else
            // is passed through.
            if (foco == EdValor || foco == EdData) {
                ui::focusNext(foco);
                return true;
            }
            return false;
        default:
            return false;
        }
    });
    EdValor->setFocus();
}

void TFAlteraPagamento::BtnGravarClick() {
    db::Dataset* pg = DmAuxiliar()->QAlterarPagamentoParcela;
    // The dataset is put in edit here if the caller has not done it already.
    if (!pg->editing())
        pg->edit();
    bool ok = false;
    const double valor = ui::ValorEdit::parse(EdValor->text(), &ok);
    // Checked before anything is written: a wrong date keeps the dialog open as it was.
    const QDate data = ConverterData(EdData->text());
    // Text that does not parse stores a null value instead of a number, leaving the decision to
    // CorrigirPagamento.
    pg->field(u"VALOR"_s)->setValue(ok ? QVariant(valor) : QVariant());
    pg->field(u"DATA"_s)->setValue(data);
    // A false result keeps the dialog open, with the value field focused for correction.
    if (!DmAuxiliar()->CorrigirPagamento()) {
        EdValor->setFocus();
        return;
    }
    accept();
}

// Nothing was written while the dialog was open: the edit is simply dropped.
void TFAlteraPagamento::BtnCancelarClick() {
    db::Dataset* pg = DmAuxiliar()->QAlterarPagamentoParcela;
    // cancel is called only on a dataset still in edit, then the dialog rejects.
    if (pg->editing())
        pg->cancel();
    reject();
}
