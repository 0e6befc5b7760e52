/*
 * A borderless dialog that asks for one date; a key preview makes Enter confirm and Esc cancel
 * from any control. When shown, it fills the box with inicial, or else the text saved last time,
 * or else today. When closed by either button, it saves the box's text. PerguntarData runs it
 * modally and converts the text only on acceptance.
 */
#include "dialogs/tfdata.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "dialogs/dialogos.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFData::TFData(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FData"));
    setWindowTitle(QStringLiteral("Data"));

    LbTitulo = dialogos::titulo(QStringLiteral("Por Data"), this);
    LbDigite = new QLabel(QStringLiteral("Digite a data"), this);
    EdData = dialogos::campoData(QStringLiteral("EdData"), this);
    ImSalvar = dialogos::botao(QStringLiteral("ImSalvar"), QStringLiteral("Confirma"), QStringLiteral("Enter"), this);
    ImCancelar = dialogos::botao(QStringLiteral("ImCancelar"), QStringLiteral("Cancela"), QStringLiteral("Esc"), this);
    connect(ImSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ImCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 14, 20, 16);
    lay->setSpacing(8);
    lay->addWidget(LbTitulo);
    lay->addWidget(LbDigite);
    lay->addWidget(EdData);
    lay->addSpacing(4);
    lay->addLayout(dialogos::linhaBotoes({ImSalvar, ImCancelar}));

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

void TFData::showEvent(QShowEvent* e) {
    // A valid inicial skips the saved text entirely, so settings are read only when no start date
    // is given.
    QString texto = inicial.isValid() ? QString() : LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA"));
    // Nothing remembered yet (the first use on this workstation): today, not an empty box.
    if (texto.trimmed().isEmpty())
        texto = (inicial.isValid() ? inicial : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
    EdData->setText(texto);
    ui::BorderlessDialog::showEvent(e);
    // Focus and selection come after showing, so typing replaces the whole date at once.
    EdData->setFocus();
    EdData->selectAll();
}

void TFData::done(int r) {
    // Saved even on cancel, so a date typed and then abandoned is what appears next time.
    dialogos::gravarSemFalhar(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA"), EdData->text());
    ui::BorderlessDialog::done(r);
}

bool PerguntarData(QWidget* parent, QDate& data, const QDate& inicial) {
    TFData d(parent);
    d.inicial = inicial;
    if (execModal(&d) != QDialog::Accepted)
        return false;
    // data is written only on acceptance; on cancel it keeps the caller's value.
    data = ConverterData(d.EdData->text());
    return true;
}
