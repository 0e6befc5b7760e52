/*
 * A plain dialog with a prompt, a one-line box prefilled with the current value, and OK and Cancel
 * buttons. PerguntarTexto runs it modally and copies the box's text into valor only on OK, leaving
 * valor untouched on cancel.
 */
#include "dialogs/tfperguntatexto.h"

#include "platform/ui/gradbutton.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFPerguntaTexto::TFPerguntaTexto(const QString& titulo, const QString& pergunta, const QString& inicial,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FPerguntaTexto"));
    setWindowTitle(titulo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LbPergunta = new QLabel(pergunta, this);
    LbPergunta->setObjectName(QStringLiteral("LbPergunta"));
    EdTexto = new QLineEdit(inicial, this);
    EdTexto->setObjectName(QStringLiteral("EdTexto"));
    // About 24 widths of the letter M in the box's own font, so the minimum width follows the font
    // size.
    EdTexto->setMinimumWidth(EdTexto->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    BtnOk = new ui::GradButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // The default button, so Enter in the box accepts without any key handling of its own.
    BtnOk->setDefault(true);
    BtnCancelar = new ui::GradButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 12);
    lay->addWidget(LbPergunta);
    lay->addWidget(EdTexto);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    // Focus is set in the constructor so the cursor starts in the box when the dialog opens.
    EdTexto->setFocus();
}

bool PerguntarTexto(const QString& titulo, const QString& pergunta, QString& valor, QWidget* parent) {
    TFPerguntaTexto d(titulo, pergunta, valor, parent);
    if (execModal(&d) != QDialog::Accepted)
        return false;
    valor = d.EdTexto->text();
    return true;
}
