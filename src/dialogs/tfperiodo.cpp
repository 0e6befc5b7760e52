/*
 * A borderless dialog that asks for a start and an end date, both prefilled with the texts saved
 * last time. Enter moves from the start box to the end box, cancels on Cancela and confirms
 * anywhere else; Esc cancels. done refuses a confirmed period that ends before it starts, and
 * otherwise saves both texts. PerguntarPeriodo runs it modally and converts both texts only on
 * acceptance.
 */
#include "dialogs/tfperiodo.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "platform/ui/modal.h"
#include "dialogs/dialogos.h"
#include "platform/ui/keypreview.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFPeriodo::TFPeriodo(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FPeriodo"));
    setWindowTitle(QStringLiteral("Período"));

    LbTitulo = dialogos::titulo(QStringLiteral("Por Período"), this);
    LbDataI = new QLabel(QStringLiteral("Data Inicial"), this);
    LbDataF = new QLabel(QStringLiteral("Data Final"), this);
    EdDataI = dialogos::campoData(QStringLiteral("EdDataI"), this);
    EdDataF = dialogos::campoData(QStringLiteral("EdDataF"), this);
    ImSalvar = dialogos::botao(QStringLiteral("ImSalvar"), QStringLiteral("Confirma"), QStringLiteral("Enter"), this);
    ImCancelar = dialogos::botao(QStringLiteral("ImCancelar"), QStringLiteral("Cancela"), QStringLiteral("Esc"), this);
    connect(ImSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ImCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(16);
    campos->addWidget(LbDataI, 0, 0);
    campos->addWidget(LbDataF, 0, 1);
    campos->addWidget(EdDataI, 1, 0);
    campos->addWidget(EdDataF, 1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 14, 20, 16);
    lay->setSpacing(8);
    lay->addWidget(LbTitulo);
    lay->addLayout(campos);
    lay->addSpacing(4);
    lay->addLayout(dialogos::linhaBotoes({ImSalvar, ImCancelar}));

    // foco is the widget holding focus when the key arrives, so the same Enter advances, cancels
    // or confirms depending on it.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (foco == EdDataI) {
                EdDataF->setFocus();
                EdDataF->selectAll();
            } else if (foco == ImCancelar)
                reject();
            else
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

void TFPeriodo::showEvent(QShowEvent* e) {
    EdDataI->setText(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI")));
    EdDataF->setText(LerIni(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAF")));
    ui::BorderlessDialog::showEvent(e);
    EdDataI->setFocus();
    EdDataI->selectAll();
}

void TFPeriodo::done(int r) {
    // A period that ends before it starts lists nothing, easy to read as "nothing owed": say so instead.
    const QDate inicio = QDate::fromString(EdDataI->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(EdDataF->text(), QStringLiteral("dd/MM/yyyy"));
    // Only a confirmed close is checked; cancelling always closes. An end one day before the start
    // keeps the dialog open with the end box selected.
    if (r == QDialog::Accepted && inicio.isValid() && fim.isValid() && fim < inicio) {
        Aviso(QStringLiteral("O período está invertido: a data final (%1) é anterior à inicial (%2). Corrija as "
                             "datas.")
                  .arg(EdDataF->text(), EdDataI->text()));
        EdDataF->setFocus();
        EdDataF->selectAll();
        // Returning without calling the base done keeps the dialog open and saves nothing.
        return;
    }
    // Reached on cancel too, so both texts are remembered either way.
    dialogos::gravarSemFalhar(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAI"), EdDataI->text());
    dialogos::gravarSemFalhar(QStringLiteral("CPPESQUISAS"), QStringLiteral("DATAF"), EdDataF->text());
    ui::BorderlessDialog::done(r);
}

bool PerguntarPeriodo(QWidget* parent, QDate& inicio, QDate& fim) {
    TFPeriodo p(parent);
    if (execModal(&p) != QDialog::Accepted)
        return false;
    inicio = ConverterData(p.EdDataI->text());
    fim = ConverterData(p.EdDataF->text());
    return true;
}
