/*
 * Shows a small fixed-size dialog that asks for one amount and closes with accept only when the
 * typed text parses as a value. The caller reads the amount from the edit once exec returns.
 * Confirmar, F6 and Enter all go through confirmar, which checks the text first. Esc and Cancelar
 * reject without checking anything. The key preview replaces the buttons' default handling, so
 * every key path ends in one of the two buttons' click slots.
 */
#include "dialogs/tfvalor.h"
#include "platform/ui/aparencia.h"

#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TFValor::TFValor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FValor"));
    setWindowTitle(QStringLiteral("Valor"));

    LbValor = new QLabel(QStringLiteral("Digite o Valor"), this);
    EdValor = new ui::ValorEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    ui::aplicarFonte(EdValor, ui::Fonte::Valor);
    // Sizes the edit so the longest amount it is meant to show fits, plus 20 pixels. The measured
    // sample has nine integer digits with group dots and two decimals.
    EdValor->setMinimumWidth(QFontMetrics(EdValor->font()).horizontalAdvance(QStringLiteral("000.000.000,00")) + 20);
    BtnGravar = new ui::GradButton(QStringLiteral("Confirmar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("F6"));
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Esc"));
    // Neither button becomes the default, so Enter never clicks a button by itself. Enter is
    // handled only by the key preview below.
    for (QPushButton* b : {BtnGravar, BtnCancelar})
        b->setAutoDefault(false);
    connect(BtnGravar, &QPushButton::clicked, this, &TFValor::confirmar);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 14, 18, 14);
    lay->addWidget(LbValor);
    lay->addWidget(EdValor);
    lay->addSpacing(6);
    lay->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Returning true consumes the key before the focused widget sees it. Returning false lets the
    // key through unchanged.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on the focused Cancelar cancels. Anywhere else, including the edit, focus
            // moves to Confirmar and then Confirmar is clicked.
            if (foco == BtnCancelar) {
                BtnCancelar->click();
            } else {
                BtnGravar->setFocus();
                BtnGravar->click();
            }
            return true;
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_Escape:
            BtnCancelar->click();
            return true;
        default:
            return false;
        }
    });
}

// Runs after the base show, so the edit already has its value. Focusing and selecting it lets the
// first keystroke replace the whole amount.
void TFValor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EdValor->setFocus();
    EdValor->selectAll();
}

void TFValor::confirmar() {
    bool ok = false;
    // Only the ok flag is used here; the parsed number is discarded. The caller gets the amount
    // from the edit itself.
    ui::ValorEdit::parse(EdValor->text(), &ok);
    if (!ok) {
        // Never an amount other than the one typed: the text that reads as none is refused.
        Mensagem(QStringLiteral("'%1' não é um valor válido. Digite, por exemplo, 1.234,56.")
                     .arg(EdValor->text().trimmed()));
        // On refusal the dialog stays open, with the bad text selected so it can be retyped at
        // once.
        EdValor->setFocus();
        EdValor->selectAll();
        return;
    }
    accept();
}
