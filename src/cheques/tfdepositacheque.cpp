/*
 * Builds a small frameless dialog that asks for a deposit date and a remark of at most 70
 * characters. It only accepts or rejects, and the caller reads and converts the two fields. A key
 * preview catches Enter and Esc before any field sees them, so either key closes the dialog
 * whatever has focus.
 */
#include "cheques/tfdepositacheque.h"

#include "dialogs/dialogos.h"
#include "platform/ui/keypreview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDepositaCheque::TFDepositaCheque(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FDepositaCheque"));
    setWindowTitle(QStringLiteral("Data"));

    LbTitulo = dialogos::titulo(QStringLiteral("Depositar"), this);
    EdData = dialogos::campoData(QStringLiteral("EdData"), this);
    EdObs = new QLineEdit(this);
    EdObs->setObjectName(QStringLiteral("EdObs"));
    EdObs->setMaxLength(70);
    // Sized to about forty average characters, so the remark field shows part of its 70 at a time
    // and scrolls for the rest.
    EdObs->setMinimumWidth(EdObs->fontMetrics().averageCharWidth() * 40);
    ImSalvar = dialogos::botao(QStringLiteral("ImSalvar"), QStringLiteral("Confirma"), QStringLiteral("Enter"), this);
    ImCancelar = dialogos::botao(QStringLiteral("ImCancelar"), QStringLiteral("Cancela"), QStringLiteral("Esc"), this);
    connect(ImSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ImCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 14, 20, 16);
    lay->setSpacing(6);
    lay->addWidget(LbTitulo);
    lay->addWidget(new QLabel(QStringLiteral("Digite a data"), this));
    lay->addWidget(EdData, 0, Qt::AlignLeft);
    lay->addWidget(new QLabel(QStringLiteral("Obs."), this));
    lay->addWidget(EdObs);
    lay->addSpacing(4);
    lay->addLayout(dialogos::linhaBotoes({ImSalvar, ImCancelar}));

    // Returning true keeps the key from the focused field; any other key returns false and is
    // handled as usual. Enter accepts even from the remark field, so it never moves between fields
    // here.
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    });
}

// The base show runs first, then focus and selection are set, so a date the caller put in EdData
// is selected and typing replaces it.
void TFDepositaCheque::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    EdData->setFocus();
    EdData->selectAll();
}
