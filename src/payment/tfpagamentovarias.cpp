/*
 * Runs the dialog that pays several installments as one total. The payment can be cash typed in
 * EdDinheiro, own or portfolio cheques listed through QViewChParcelas, or an on-line payment, with
 * an account chosen for the total. Cheque actions call the data module's …DoTotal methods and then
 * atualizarCheques reads the cheque total again. Confirmar works out the amount paid and asks
 * about an overpayment with cheques or a shortfall. It then passes the shortfall as the discount
 * to ConfirmarTotal, opens the receipt and accepts. done calls CancelarTotal on any close without
 * a successful confirm.
 */
#include "payment/tfpagamentovarias.h"
#include "platform/ui/aparencia.h"
#include "dialogs/dialogos.h"

#include "common/utilitarios.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "dialogs/calculadora.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "payment/chequesdopagamento.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/db/statement.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TDmMovimento* mov() { return DmMovimento(); }

// Editable boxes keep the default font and focus; read-only ones are also unfocusable and bold.
// The minimum width is the width of 000.000.000,00 plus 16 pixels.
ui::ValorEdit* valor(const char* nome, bool somenteLeitura, QWidget* parent) {
    auto* e = new ui::ValorEdit(parent);
    e->setObjectName(QString::fromUtf8(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        ui::aplicarFonte(e, ui::Fonte::Negrito);
    }
    return e;
}

} // namespace

TFPagamentoVarias::TFPagamentoVarias(double totalPagar, QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FPagamentoVarias"));
    setWindowTitle(QStringLiteral("Pagamento de Parcela"));

    auto* banner = dialogos::titulo(QStringLiteral("Pagamento de Parcelas"), this);

    EdTotalPagar = valor("EdTotalPagar", true, this);
    EdTotalPagar->setValue(totalPagar);
    EdDinheiro = valor("EdDinheiro", false, this);
    // The cash amount starts at 0; showEvent selects it so typing replaces it.
    EdDinheiro->setValue(0);
    EdTotalCheques = valor("EdTotalCheques", true, this);
    CbOnLine = new QCheckBox(QStringLiteral("Pagamento on line"), this);
    CbOnLine->setObjectName(QStringLiteral("CbOnLine"));
    chequespagamento::criarCampoPlano(this, EdPlano, BtnEscolhePlano);
    ui::ligar(BtnEscolhePlano, &QToolButton::clicked, this, &TFPagamentoVarias::BtnEscolhePlanoClick);

    // montarMenus needs GridCheques and BtnCarteira, so the grid and buttons are built before it.
    montarGrade();
    montarBotoes();
    montarMenus();
    montarLayout(banner);
    montarTeclas();
}

void TFPagamentoVarias::montarGrade() {
    GridCheques = new DbGrid(this);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setDataset(mov()->QViewChParcelas, chequespagamento::colunas());
    GridCheques->horizontalHeader()->setStretchLastSection(true);
}

void TFPagamentoVarias::montarBotoes() {
    BtnEmitirCheque = ui::botao("BtnEmitirCheque", "Emitir Cheque  Ins", this);
    BtnCarteira = ui::botao("BtnCarteira", "Cheques em Carteira", this);
    BtnConfirmar = ui::botao("BtnConfirmar", "Confirmar  F6", this);
    BtnCancelar = ui::botao("BtnCancelar", "Cancelar  F7", this);
    ui::ligar(BtnEmitirCheque, &QPushButton::clicked, this, &TFPagamentoVarias::EmitirCheque1Click);
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFPagamentoVarias::BtnConfirmarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFPagamentoVarias::BtnCancelarClick);
}

void TFPagamentoVarias::montarMenus() {
    // The menu shows the keys; the form reads them, so the plain letters work wherever the focus is.
    PopupCheques = new QMenu(this);
    EmitirCheque1 = PopupCheques->addAction(u"Emitir Cheque"_s);
    EmitirCheque1->setShortcut(Qt::Key_Insert);
    AlterarCheque1 = PopupCheques->addAction(u"Alterar Cheque"_s);
    AlterarCheque1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ExcluirCheque1 = PopupCheques->addAction(u"Excluir Cheque"_s);
    ExcluirCheque1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ui::ligar(EmitirCheque1, &QAction::triggered, this, &TFPagamentoVarias::EmitirCheque1Click);
    ui::ligar(AlterarCheque1, &QAction::triggered, this, &TFPagamentoVarias::AlterarCheque1Click);
    ui::ligar(ExcluirCheque1, &QAction::triggered, this, &TFPagamentoVarias::ExcluirCheque1Click);
    MnPesquisarCarteira = PopupCheques->addMenu(u"Pesquisar Cheques em Carteira"_s);
    // Each entry ties a menu text and a plain letter to one of the chooser's search methods.
    // montarTeclas finds the action by this shortcut, so these letters are also the keyboard keys.
    struct Entrada {
        const char* texto;
        Qt::Key tecla;
        bool (TFPesqCHCarteiraPPgto::*pesquisa)();
    };
    static const Entrada entradas[] = {
        {"Todos", Qt::Key_T, &TFPesqCHCarteiraPPgto::PesquisarTodos},
        {"Por Nr de Cheque", Qt::Key_N, &TFPesqCHCarteiraPPgto::PesquisarNrCheque},
        {"Por Data de Vencimento", Qt::Key_V, &TFPesqCHCarteiraPPgto::PesquisarData},
        {"Por Período de Vencimento", Qt::Key_P, &TFPesqCHCarteiraPPgto::PesquisarPeriodo},
        {"Por Cliente", Qt::Key_C, &TFPesqCHCarteiraPPgto::PesquisarCliente},
        {"Por CPF\\CNPJ", Qt::Key_D, &TFPesqCHCarteiraPPgto::PesquisarCpfCnpj},
    };
    for (const Entrada& e : entradas) {
        QAction* a = MnPesquisarCarteira->addAction(QString::fromUtf8(e.texto));
        a->setShortcut(e.tecla);
        // The member pointer is copied out so that the lambda captures it by value.
        const auto pesquisa = e.pesquisa;
        ui::ligar(a, &QAction::triggered, this, [this, pesquisa] { PesquisarCarteira(pesquisa); });
    }
    BtnCarteira->setMenu(MnPesquisarCarteira);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupCheques->popup(mapToGlobal(p)); });
    GridCheques->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridCheques, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupCheques->popup(GridCheques->viewport()->mapToGlobal(p)); });
}

void TFPagamentoVarias::montarLayout(QLabel* banner) {
    auto* valores = new QGridLayout;
    valores->setHorizontalSpacing(14);
    valores->addWidget(new QLabel(QStringLiteral("Total a Pagar"), this), 0, 0);
    valores->addWidget(new QLabel(QStringLiteral("Em Dinheiro"), this), 0, 1);
    valores->addWidget(new QLabel(QStringLiteral("Total de Cheques"), this), 0, 2);
    valores->addWidget(EdTotalPagar, 1, 0);
    valores->addWidget(EdDinheiro, 1, 1);
    valores->addWidget(EdTotalCheques, 1, 2);
    valores->addWidget(CbOnLine, 1, 3);
    // Column 4 holds nothing and takes the spare width, keeping the boxes at their natural size on
    // the left.
    valores->setColumnStretch(4, 1);
    auto* plano = new QHBoxLayout;
    plano->setSpacing(2);
    plano->addWidget(new QLabel(QStringLiteral("Plano de Contas"), this));
    plano->addWidget(EdPlano, 1);
    plano->addWidget(BtnEscolhePlano);

    auto* acoes = new QHBoxLayout;
    acoes->addWidget(BtnEmitirCheque);
    acoes->addWidget(BtnCarteira);
    acoes->addStretch();
    acoes->addWidget(BtnConfirmar);
    acoes->addWidget(BtnCancelar);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 14);
    lay->addWidget(banner);
    lay->addSpacing(4);
    lay->addLayout(valores);
    lay->addLayout(plano);
    lay->addSpacing(4);
    lay->addWidget(
        new QLabel(u"Cheques das parcelas (os de pagamentos anteriores já estão abatidos do Total a Pagar)"_s, this));
    lay->addWidget(GridCheques, 1);
    lay->addLayout(acoes);
    resize(760, 420);
}

void TFPagamentoVarias::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        // Every action except the calculator runs inside ui::protegido through executar, which
        // also reports the key as handled.
        const auto executar = [](const std::function<void()>& f) {
            ui::protegido(f);
            return true;
        };
        if (mods == Qt::ControlModifier) {
            if (k->key() == Qt::Key_Delete)
                return executar([this] { ExcluirCheque1Click(); });
            if (k->key() == Qt::Key_A)
                return executar([this] { AlterarCheque1Click(); });
            return false;
        }
        // Any other modifier set, such as Shift or Alt, passes the key on.
        if (mods != Qt::NoModifier)
            return false;
        switch (k->key()) {
        case Qt::Key_Insert:
            return executar([this] { EmitirCheque1Click(); });
        case Qt::Key_F6:
            return executar([this] { BtnConfirmarClick(); });
        case Qt::Key_F7:
        case Qt::Key_Escape:
            return executar([this] { BtnCancelarClick(); });
        case Qt::Key_F12:
            calculadora::Abrir(this);
            return true;
        default:
            break;
        }
        // The letters of the portfolio searches (an amount takes no letters).
        for (QAction* a : MnPesquisarCarteira->actions())
            if (a->shortcut() == QKeySequence(k->key())) {
                a->trigger();
                return true;
            }
        return false;
    });
}

// On each show the cheque total is reloaded and the cash amount takes the focus with its text
// selected.
void TFPagamentoVarias::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    mostrarPlano();
    atualizarCheques();
    EdDinheiro->setFocus();
    EdDinheiro->selectAll();
}

void TFPagamentoVarias::atualizarCheques() { EdTotalCheques->setValue(mov()->TotalChequesDoTotal()); }

void TFPagamentoVarias::mostrarPlano() { chequespagamento::mostrarPlano(EdPlano); }

void TFPagamentoVarias::EmitirCheque1Click() {
    if (!chequespagamento::emitir(this))
        return;
    mov()->EmitirChequeDoTotal();
    atualizarCheques();
}

void TFPagamentoVarias::PesquisarCarteira(bool (TFPesqCHCarteiraPPgto::*pesquisa)()) {
    if (!chequespagamento::escolherNaCarteira(this, pesquisa))
        return;
    // A cheque already in this total, checked by the code on QPesquisaCheques' current row, is
    // refused with a message and not added twice.
    if (mov()->ChequeNoTotal(mov()->QPesquisaCheques->field(QStringLiteral("CODCHEQUE"))->asInteger())) {
        Mensagem(u"Este cheque já está neste pagamento."_s);
        return;
    }
    mov()->ChequeDaCarteiraNoTotal(chequespagamento::perguntarDeposito());
    atualizarCheques();
}

void TFPagamentoVarias::AlterarCheque1Click() {
    // The totals and the rows written at Confirmar follow the cheque as it now is.
    if (const int cod = chequespagamento::alterarDaLista(this))
        mov()->ChequeAlteradoNoTotal(cod);
    // The cheque total is refreshed even when nothing was changed.
    atualizarCheques();
}

void TFPagamentoVarias::ExcluirCheque1Click() {
    db::Dataset* v = mov()->QViewChParcelas;
    // A closed or empty list returns without touching the total. Otherwise the grid's current
    // cheque is taken out of the total.
    if (!v->active() || v->isEmpty())
        return;
    mov()->RetirarChequeDoTotal(v->field(QStringLiteral("CODCHEQUE"))->asInteger());
    atualizarCheques();
}

void TFPagamentoVarias::BtnEscolhePlanoClick() {
    if (const QVariant conta = chequespagamento::escolherPlano(this, EdPlano); !conta.isNull())
        mov()->GravarPlanoNoTotal(conta);
}

void TFPagamentoVarias::BtnConfirmarClick() {
    // The cheque total is reloaded before any comparison.
    atualizarCheques();
    TDmMovimento* m = mov();
    const bool online = CbOnLine->isChecked();
    // On line ignores whatever is typed in EdDinheiro and sends 0 as cash.
    const double dinheiro = online ? 0.0 : EdDinheiro->value();
    // On line pays the whole total; otherwise what was handed over now (earlier cheques were paid before).
    const double pago =
        online ? Arredondar(2, EdTotalPagar->value()) : Arredondar(2, dinheiro) + m->TotalChequesDoTotal();
    const double devido = Arredondar(2, EdTotalPagar->value());
    // Cash alone above the total is change; with cheques, what the book would get above the total is asked.
    if (!online && m->TotalChequesDoTotal() > 0) {
        // Cash counts only up to the total. For example, with a total of 611,60, cash of 400,00
        // and cheques of 311,60, lancado is 711,60 and the user is asked about 100,00 over. Cash
        // of 700,00 with no cheques skips this question.
        const double lancado = Arredondar(2, std::min(dinheiro, EdTotalPagar->value())) + m->TotalChequesDoTotal();
        if (qRound64(lancado * 100) > qRound64(devido * 100)) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            const auto texto = [&br](double v) { return br.toString(Arredondar(2, v), 'f', 2); };
            if (!MensagemSimNao(
                    u"O valor pago (%1) é maior que o total a pagar (%2): passa em %3.\n"
                    "Confirmar o pagamento assim mesmo?"_s.arg(texto(lancado), texto(devido), texto(lancado - devido))))
                return;
        }
    }
    // In cents: 244,64 + 366,96 is 611,5999… in floating point, which is not short of 611,60.
    double desconto = 0;
    if (qRound64(devido * 100) > qRound64(pago * 100)) {
        if (!MensagemSimNao(u"O Valor pago é menor que o valor a pagar. Quitar assim mesmo?"_s))
            return;
        // The discount is the shortfall in whole cents. For example, devido 611,60 and pago 600,00
        // give 61160 − 60000 = 1160 cents, so desconto is 11,60. When paying on line, pago equals
        // devido and no discount arises.
        desconto = double(qRound64(devido * 100) - qRound64(pago * 100)) / 100;
    }
    try {
        m->ConfirmarTotal(EdTotalPagar->value(), dinheiro, online, desconto);
    } catch (...) {
        // Nothing of the settlement is left: the window has nothing more to pay.
        reject();
        throw;
    }
    // confirmado_ is set before the receipt and accept, so done does not undo a written
    // settlement.
    confirmado_ = true;
    entregas::Entrega<entregas::Selecao> recibo({EdTotalPagar->value(), Parcelas});
    telas::abrir(telas::nomes::TFImprimeReciboPagamento, this, &recibo);
    accept();
}

// Closes through done, which undoes the settlement.
void TFPagamentoVarias::BtnCancelarClick() { reject(); }

void TFPagamentoVarias::done(int r) {
    // Runs on every close path. CancelarTotal runs inside ui::protegido so the dialog still closes
    // if undoing fails.
    if (!confirmado_)
        ui::protegido([] { mov()->CancelarTotal(); });
    ui::BorderlessDialog::done(r);
}
