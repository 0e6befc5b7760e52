/*
 * Builds a dialog where the user picks a supplier through the supplier look-up screen and either
 * one date or a date range, and registers it as a screen that hands the date choice back. The
 * supplier fields only mirror the current row of the supplier look-up dataset. MostrarFornecedor
 * refreshes them when the dialog is built and after each look-up. The registered factory runs the
 * dialog modally and then copies the date choice into a Periodo object whenever the caller
 * supplied one, whether the dialog was confirmed or not.
 */
#include "payables/tfpesqcontaspagaragrupada.h"

#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "data/tdmlk.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFPesqContasPagarAgrupada::TFPesqContasPagarAgrupada(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FPesqContasPagarAgrupada"));
    setWindowTitle(QStringLiteral("Pesquisa Agrupada"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 14, 18, 14);
    lay->addWidget(dialogos::titulo(QStringLiteral("Pesquisa Agrupada"), this));

    auto* forn = new QGridLayout;
    forn->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 0, 1, 3);
    EdCodFornecedor = new QLineEdit(this);
    EdCodFornecedor->setObjectName(QStringLiteral("EdCodFornecedor"));
    // The supplier can only be chosen through F3 or the button, so both supplier fields are
    // read-only and never take focus.
    EdCodFornecedor->setReadOnly(true);
    EdCodFornecedor->setFocusPolicy(Qt::NoFocus);
    EdCodFornecedor->setMaximumWidth(70);
    EdFornecedor = new QLineEdit(this);
    EdFornecedor->setObjectName(QStringLiteral("EdFornecedor"));
    EdFornecedor->setReadOnly(true);
    EdFornecedor->setFocusPolicy(Qt::NoFocus);
    EdFornecedor->setMinimumWidth(300);
    BtnFornecedor = ui::botao("BtnFornecedor", "F3", this);
    forn->addWidget(EdCodFornecedor, 1, 0);
    forn->addWidget(EdFornecedor, 1, 1);
    forn->addWidget(BtnFornecedor, 1, 2);
    lay->addLayout(forn);

    RbData = new QRadioButton(QStringLiteral("Por &Data"), this);
    RbData->setObjectName(QStringLiteral("RbData"));
    // Single-date mode is the starting choice; the two radio buttons share a parent, so checking
    // one unchecks the other.
    RbData->setChecked(true);
    RbPeriodo = new QRadioButton(QStringLiteral("Por &Período"), this);
    RbPeriodo->setObjectName(QStringLiteral("RbPeriodo"));
    EdData = dialogos::campoData(QStringLiteral("EdData"), this);
    EdDataI = dialogos::campoData(QStringLiteral("EdDataI"), this);
    EdDataF = dialogos::campoData(QStringLiteral("EdDataF"), this);
    // All three date fields start at today's date in day/month/year form, so either mode can be
    // confirmed without typing.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit* e : {EdData, EdDataI, EdDataF})
        e->setText(hoje);
    auto* datas = new QGridLayout;
    datas->addWidget(RbData, 0, 0);
    datas->addWidget(EdData, 0, 1);
    datas->addWidget(RbPeriodo, 1, 0);
    datas->addWidget(EdDataI, 1, 1);
    datas->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    datas->addWidget(EdDataF, 1, 3);
    // The empty stretching column keeps the date fields packed to the left when the dialog widens.
    datas->setColumnStretch(4, 1);
    lay->addLayout(datas);

    BtnConfirmar = ui::botao("BtnConfirmar", "Confirmar F6", this);
    BtnCancelar = ui::botao("BtnCancelar", "Cancelar Esc", this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);

    ui::ligar(BtnFornecedor, &QPushButton::clicked, this, &TFPesqContasPagarAgrupada::BtnFornecedorClick);
    // Confirm and Cancel only close the dialog with Accepted or Rejected; the registered factory
    // reads the fields afterwards.
    connect(BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // F6 clicks Confirm, so it takes the same accept path as the button. Enter in a date field
    // moves focus to the next widget instead of reaching the dialog. Returning false passes every
    // other key on unchanged.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F3:
            BtnFornecedorClick();
            return true;
        case Qt::Key_F6:
            BtnConfirmar->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (foco == EdData || foco == EdDataI || foco == EdDataF) {
                ui::focusNext(foco);
                return true;
            }
            return false;
        default:
            return false;
        }
    });
    // Shows whichever supplier is already current in the look-up list, or empty fields when there
    // is none.
    MostrarFornecedor();
}

void TFPesqContasPagarAgrupada::MostrarFornecedor() {
    db::Dataset* forn = DmLk()->QLocFornecedores;
    // An inactive or empty dataset clears both fields rather than reading a field of a missing
    // row.
    const bool tem = forn->active() && !forn->isEmpty();
    EdCodFornecedor->setText(tem ? forn->field(QStringLiteral("CODFORNECEDOR"))->asString() : QString());
    EdFornecedor->setText(tem ? forn->field(QStringLiteral("NOME"))->asString() : QString());
}

void TFPesqContasPagarAgrupada::BtnFornecedorClick() {
    // The look-up's result is ignored. The fields are refreshed either way, so after a cancelled
    // look-up they show whatever row was left current.
    telas::abrir(telas::nomes::TFLocForn, this);
    MostrarFornecedor();
}

void registrarPesquisaAgrupada() {
    telas::registrar(telas::nomes::TFPesqContasPagarAgrupada, [](QWidget* parent, QObject* escolha) {
        TFPesqContasPagarAgrupada f(parent);
        const int r = execModal(&f);
        if (auto* periodo = entregas::de<entregas::Periodo>(escolha))
            *periodo = {f.RbData->isChecked(), f.EdData->text(), f.EdDataI->text(), f.EdDataF->text()};
        return r;
    });
}
