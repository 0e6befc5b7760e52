/*
 * Runs the dialog that pays, from one bank account, the installments the main screen has already
 * settled. It shows the fixed amount and fills the account and movement-type lists from QContas
 * and QTipoMovBanco. On Confirmar it passes the amount, both chosen keys, the history and the
 * document number to ConfirmarEmConta, opens the receipt screen with the amount and Parcelas, and
 * accepts. done calls CancelarTotal whenever the dialog closes without a successful confirm: by
 * Cancelar, F7, Escape or after a failed write.
 */
#include "payment/tfpagamentoemconta.h"

#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "dialogs/calculadora.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "payment/chequesdopagamento.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TDmMovimento* mov() { return DmMovimento(); }

// A look-up list over a whole table: its text column shown, its key kept as the item's data.
void preencher(QComboBox* combo, db::Dataset* d, const char* chave, const char* texto) {
    d->open();
    combo->clear();
    // Both field indexes are looked up once. Every row is then read by position, text shown and
    // key stored as item data.
    const int k = d->field(QString::fromUtf8(chave))->index(), t = d->field(QString::fromUtf8(texto))->index();
    for (int r = 0; r < d->recordCount(); ++r)
        combo->addItem(d->rowValue(r, t).toString(), d->rowValue(r, k));
    // Index -1 leaves nothing chosen, so BtnConfirmarClick refuses until the user picks an item.
    combo->setCurrentIndex(-1);
}

// A number with its check digit, as the bank writes it: "1234-5".
QString comDigito(const QVariant& numero, const QVariant& digito) {
    const QString n = numero.toString().trimmed(), d = digito.toString().trimmed();
    return d.isEmpty() ? n : n + QLatin1Char('-') + d;
}

// The accounts of one holder differ by bank, agency and number: all shown beside the name.
void preencherContas(QComboBox* combo, db::Dataset* d) {
    d->open();
    combo->clear();
    const auto valor = [d](int r, const char* campo) {
        return d->rowValue(r, d->field(QString::fromUtf8(campo))->index());
    };
    for (int r = 0; r < d->recordCount(); ++r) {
        // For example, holder X with bank 001, agency 1234 digit 5 and account 678 digit 9 shows
        // as "X — 001 — ag. 1234-5 — c/c 678-9". Empty bank, agency or account parts are dropped,
        // and CODCONTA is kept as the item data.
        QStringList partes{valor(r, "TITULAR").toString().trimmed()};
        if (const QString banco = valor(r, "BANCO").toString().trimmed(); !banco.isEmpty())
            partes << banco;
        if (const QString ag = comDigito(valor(r, "AGENCIA"), valor(r, "DIGITOAGENCIA")); !ag.isEmpty())
            partes << u"ag. "_s + ag;
        if (const QString conta = comDigito(valor(r, "NRCONTA"), valor(r, "DIGITO")); !conta.isEmpty())
            partes << u"c/c "_s + conta;
        combo->addItem(partes.join(u" — "_s), valor(r, "CODCONTA"));
    }
    combo->setCurrentIndex(-1);
}

} // namespace

TFPagamentoEmConta::TFPagamentoEmConta(double totalPagar, QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FPagamentoEmConta"));
    setWindowTitle(QStringLiteral("Pagamento de Parcela"));
    auto* banner = new QLabel(QStringLiteral("Pagamento de Parcelas"), this);
    ui::aplicarFonte(banner, ui::Fonte::Titulo);
    ui::aplicar(banner, ui::Aparencia::Destaque);

    EdTotalPagar = new ui::ValorEdit(this);
    EdTotalPagar->setObjectName(QStringLiteral("EdTotalPagar"));
    EdTotalPagar->setReadOnly(true);
    EdTotalPagar->setFocusPolicy(Qt::NoFocus);
    EdTotalPagar->setAlignment(Qt::AlignRight);
    ui::aplicarFonte(EdTotalPagar, ui::Fonte::Negrito);
    // The amount to pay is fixed at construction and is only displayed.
    EdTotalPagar->setValue(totalPagar);
    chequespagamento::criarCampoPlano(this, EdPlano, BtnEscolhePlano);
    ui::ligar(BtnEscolhePlano, &QToolButton::clicked, this, &TFPagamentoEmConta::BtnEscolhePlanoClick);
    CbConta = new QComboBox(this);
    CbConta->setObjectName(QStringLiteral("CbConta"));
    preencherContas(CbConta, mov()->QContas);
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    preencher(CbTipo, mov()->QTipoMovBanco, "CODTIPOMOVBANCO", "DESCRICAO");
    EdHistorico = new QLineEdit(this);
    EdHistorico->setObjectName(QStringLiteral("EdHistorico"));
    EdHistorico->setMaxLength(50);
    EdNrDocumento = new QLineEdit(this);
    EdNrDocumento->setObjectName(QStringLiteral("EdNrDocumento"));
    EdNrDocumento->setMaxLength(20);
    BtnConfirmar = ui::botao("BtnConfirmar", "Confirmar  F6", this);
    BtnCancelar = ui::botao("BtnCancelar", "Cancelar  F7", this);
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFPagamentoEmConta::BtnConfirmarClick);
    // Cancelar goes straight to reject; done still undoes the settlement because confirmado_ is
    // false.
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    const auto linha = [&](int r, const char* rotulo, QWidget* w) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), r, 0);
        grade->addWidget(w, r, 1);
    };
    linha(0, "Total a Pagar", EdTotalPagar);
    auto* plano = new QHBoxLayout;
    plano->setSpacing(2);
    plano->addWidget(EdPlano, 1);
    plano->addWidget(BtnEscolhePlano);
    grade->addWidget(new QLabel(QStringLiteral("Plano de Contas"), this), 1, 0);
    grade->addLayout(plano, 1, 1);
    linha(2, "Conta", CbConta);
    linha(3, "Tipo", CbTipo);
    linha(4, "Historico", EdHistorico);
    linha(5, "Nr Documento", EdNrDocumento);
    grade->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 14);
    lay->addWidget(banner);
    lay->addLayout(grade);
    lay->addSpacing(6);
    lay->addLayout(botoes);
    resize(520, 280);

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        // Ctrl and Alt combinations are passed on, while Shift does not block these keys.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (k->key()) {
        case Qt::Key_F6:
            // F6 runs the confirm inside ui::protegido, so an exception it rethrows after
            // rejecting is handled here.
            ui::protegido([this] { BtnConfirmarClick(); });
            return true;
        case Qt::Key_F7:
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_F12:
            calculadora::Abrir(this);
            return true;
        // Enter moves the focus to the next field instead of pressing a button.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ui::focusNext(foco);
            return true;
        default:
            return false;
        }
    });
}

void TFPagamentoEmConta::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    chequespagamento::mostrarPlano(EdPlano);
    // Focus starts on the account list.
    CbConta->setFocus();
}

void TFPagamentoEmConta::BtnEscolhePlanoClick() {
    // The account goes to the data module through GravarPlanoNoTotal, the same call the
    // several-installments dialog uses.
    if (const QVariant conta = chequespagamento::escolherPlano(this, EdPlano); !conta.isNull())
        mov()->GravarPlanoNoTotal(conta);
}

void TFPagamentoEmConta::BtnConfirmarClick() {
    // The bank movement is written with the payment: it needs its account and type.
    if (CbConta->currentIndex() < 0 || CbTipo->currentIndex() < 0) {
        Aviso(u"Escolha a conta e o tipo do movimento bancário."_s);
        (CbConta->currentIndex() < 0 ? CbConta : CbTipo)->setFocus();
        return;
    }
    try {
        mov()->ConfirmarEmConta(EdTotalPagar->value(), CbConta->currentData(), CbTipo->currentData(),
                                EdHistorico->text(), EdNrDocumento->text());
    } catch (...) {
        // Nothing of the settlement is left: the window has nothing more to pay.
        reject();
        throw;
    }
    // confirmado_ is set only after ConfirmarEmConta returned, so the accept that follows does not
    // make done undo a written payment.
    confirmado_ = true;
    entregas::Entrega<entregas::Selecao> recibo({EdTotalPagar->value(), Parcelas});
    telas::abrir(telas::nomes::TFImprimeReciboPagamento, this, &recibo);
    accept();
}

void TFPagamentoEmConta::done(int r) {
    // done is the single point every close passes through. CancelarTotal runs inside ui::protegido
    // so that a failure there still lets the dialog close.
    if (!confirmado_)
        ui::protegido([] { mov()->CancelarTotal(); });
    ui::BorderlessDialog::done(r);
}
