/*
 * Edits the date and the "alinea" of a cheque's return row, held by the movement module's
 * QDevolveCheque dataset, which the caller has already put on the row. On show the fields are
 * loaded from the current row. Gravar writes them back, posts and commits retaining. Every other
 * close passes through done(), which cancels a pending edit and rolls back retaining. A key
 * preview drives the keys: Enter moves from the date to the alinea and then saves, F6 saves, and
 * F7 or Esc cancel.
 */
#include "cheques/tfdevolvecheque.h"

#include "common/utilitarios.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// A single accessor, so every method here works on the same dataset of the movement module.
db::Dataset* devolucao() { return DmMovimento()->QDevolveCheque; }
} // namespace

TFDevolveCheque::TFDevolveCheque(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FDevolveCheque"));
    setWindowTitle(QStringLiteral("Devolução"));

    EdData = new QLineEdit(this);
    EdData->setObjectName(QStringLiteral("EdData"));
    EdData->setInputMask(QStringLiteral("00/00/0000;_"));
    // Sized on a sample one character longer than the date mask, plus 14 pixels of padding.
    EdData->setMinimumWidth(EdData->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
    EdAlinea = new QLineEdit(this);
    EdAlinea->setObjectName(QStringLiteral("EdAlinea"));
    EdAlinea->setMaxLength(5);
    EdAlinea->setMinimumWidth(EdAlinea->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    BtnGravar = new ui::GradButton(QStringLiteral("Gravar (F6)"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar (F7)"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With auto-default off, a focused button does not take Enter as a click; the key preview
    // below decides what Enter does.
    for (QPushButton* b : {BtnGravar, BtnCancelar})
        b->setAutoDefault(false);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFDevolveCheque::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFDevolveCheque::BtnCancelarClick);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Alinea"), this), 0, 1);
    grade->addWidget(EdData, 1, 0);
    grade->addWidget(EdAlinea, 1, 1);
    grade->setColumnStretch(2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->addLayout(grade);
    lay->addSpacing(8);
    lay->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on the date walks to the alinea; on Cancelar it cancels; anywhere else, the
            // alinea or Gravar included, it saves.
            if (foco == EdData) {
                EdAlinea->setFocus();
                EdAlinea->selectAll();
            } else if (foco == BtnCancelar) {
                BtnCancelarClick();
            } else {
                BtnGravarClick();
            }
            return true;
        case Qt::Key_F6:
            BtnGravarClick();
            return true;
        case Qt::Key_F7:
        case Qt::Key_Escape:
            BtnCancelarClick();
            return true;
        default:
            return false;
        }
    });
}

void TFDevolveCheque::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    db::Dataset* q = devolucao();
    // An inactive dataset leaves the fields as they were; an invalid date is shown as empty text.
    if (q->active()) {
        const QDate d = q->field(QStringLiteral("DATA"))->asDate();
        EdData->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        EdAlinea->setText(q->field(QStringLiteral("ALINEA"))->asString());
    }
    EdData->setFocus();
    EdData->selectAll();
}

void TFDevolveCheque::BtnGravarClick() {
    db::Dataset* q = devolucao();
    // When the row is not in edit, nothing is written, but the transaction is still committed and
    // the dialog accepted.
    if (q->editing()) {
        const QString texto = EdData->text();
        try {
            // A text holding nothing but slashes and spaces sets DATA to null; any other text goes
            // through ConverterData. If that throws, the message is shown and the method returns,
            // so nothing is posted and the dialog stays open.
            q->field(QStringLiteral("DATA"))
                ->setValue(QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty()
                               ? QVariant()
                               : QVariant(ConverterData(texto)));
        } catch (const std::exception& ex) {
            Erro(QString::fromUtf8(ex.what()));
            return;
        }
        q->field(QStringLiteral("ALINEA"))->setValue(EdAlinea->text().trimmed());
        q->post();
    }
    // Committed with retaining, so the transaction's context stays in use after saving.
    Dm()->Transaction->commitRetaining();
    accept();
}

void TFDevolveCheque::BtnCancelarClick() { reject(); }

void TFDevolveCheque::done(int r) {
    // However it closes without Gravar, the return row is cancelled.
    if (r != QDialog::Accepted) {
        if (devolucao()->editing())
            devolucao()->cancel();
        // The rollback runs even when the row was not in edit.
        Dm()->Transaction->rollbackRetaining();
    }
    QDialog::done(r);
}
