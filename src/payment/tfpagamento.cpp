/*
 * Builds and runs the dialog that records payments against one installment. PrepararParcela loads
 * the account lookup, the installment's payments and its cheques before the dialog is shown.
 * showEvent then fills the heading and totals from the current QContasPagar row. Each action
 * (cash, own cheque, portfolio cheque, changing or deleting a cheque, deleting a payment, choosing
 * the account) calls the movement data module and then AtualizarTotais reads the three totals
 * again. Keys are read by a KeyPreview on the form rather than by the menu shortcuts, so Ctrl+Del
 * can act on whichever grid has focus. Confirmar and Quitar end through encerrar, and Cancelar
 * rolls TsMovimento back.
 */
#include "payment/tfpagamento.h"
#include "platform/ui/aparencia.h"

#include "dialogs/calculadora.h"
#include "dialogs/dialogos.h"
#include "common/utilitarios.h"
#include "dialogs/telas.h"
#include "dialogs/tfvalor.h"
#include "data/sqltexto.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "payment/chequesdopagamento.h"
#include "payment/tfpesqchcarteirappgto.h"
#include "platform/db/database.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Short accessor for the movement data module, used by every handler in this file.
TDmMovimento* mov() { return DmMovimento(); }

using ui::botao;

// Builds a total box that is read-only, unfocusable, bold and right-aligned. Its minimum width is
// measured after the bold font is applied: the width of 000.000.000,00 in that font plus 16
// pixels.
ui::ValorEdit* total(const char* nome, QWidget* parent) {
    auto* e = new ui::ValorEdit(parent);
    e->setObjectName(QString::fromUtf8(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    ui::aplicarFonte(e, ui::Fonte::Negrito);
    e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);
    return e;
}

// Sums the current widths of every model column. The sum sets each grid's minimum width and the
// dialog's starting width.
int larguraDasColunas(DbGrid* g) {
    int l = 0;
    for (int i = 0; i < g->modelo()->columnCount(); ++i)
        l += g->columnWidth(i);
    return l;
}

} // namespace

// Static, so the main screen can call it before building the dialog. The plan code is
// PLANOPGTOPARCELA from the current QConfPlano row, or an empty string when that dataset is closed
// or has no rows. The code is quoted into an extra AND clause for the plan lookup. QPagamento is
// then reopened, and the cheques are opened for the quoted CODPARCELA of the current QContasPagar
// row.
void TFPagamento::PrepararParcela() {
    TDmconf* conf = Dmconf();
    const QString plano = conf->QConfPlano->active() && !conf->QConfPlano->isEmpty()
                              ? conf->QConfPlano->field(QStringLiteral("PLANOPGTOPARCELA"))->asString()
                              : QString();
    DmLk()->FiltrarPlanos(QStringLiteral("AND CODIGOCONTABIL=") + sqltexto::Aspas(plano));
    TDmMovimento* m = mov();
    m->QPagamento->reopen();
    m->AbrirChequesParcelas(sqltexto::Aspas(m->QContasPagar->field(QStringLiteral("CODPARCELA"))->asString()));
}

// The build steps depend on this order. montarBotoes connects BtnDinheiro, which montarCampos
// creates. montarMenus attaches to BtnCarteira and to both grids made earlier. montarLayout places
// all of them.
TFPagamento::TFPagamento(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPagamento"));
    setWindowTitle(QStringLiteral("Pagamento de Parcela"));

    auto* banner = dialogos::titulo(QStringLiteral("Pagamento de Parcela"), this);
    LbParcela = new QLabel(this);
    LbParcela->setObjectName(QStringLiteral("LbParcela"));
    montarCampos();
    montarBotoes();
    montarMenus();
    montarLayout(banner);
    montarTeclas();
}

void TFPagamento::montarCampos() {
    TDmMovimento* m = mov();
    EdValorParcela = total("EdValorParcela", this);
    EdTotalPago = total("EdTotalPago", this);
    EdTotalCheques = total("EdTotalCheques", this);
    // EdPlano and BtnEscolhePlano come out of criarCampoPlano, so the button must exist before the
    // connect on the next line.
    chequespagamento::criarCampoPlano(this, EdPlano, BtnEscolhePlano);
    ui::ligar(BtnEscolhePlano, &QToolButton::clicked, this, &TFPagamento::BtnEscolhePlanoClick);

    GridPagamentos = new DbGrid(this);
    GridPagamentos->setObjectName(QStringLiteral("GridPagamentos"));
    // The payments grid shows only VALOR, DATA and TIPO from QPagamento, with its last column
    // stretched.
    GridPagamentos->setDataset(
        m->QPagamento,
        {{QStringLiteral("VALOR"), {}, 12}, {QStringLiteral("DATA"), {}, 10}, {QStringLiteral("TIPO"), {}, 4}});
    GridPagamentos->horizontalHeader()->setStretchLastSection(true);
    GridCheques = new DbGrid(this);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setDataset(m->QViewChParcelas, chequespagamento::colunas());
    GridCheques->horizontalHeader()->setStretchLastSection(true);
    // Each grid gets a minimum width of its column sum plus 24 pixels, so it never shrinks below
    // its full set of columns.
    GridPagamentos->setMinimumWidth(larguraDasColunas(GridPagamentos) + 24);
    GridCheques->setMinimumWidth(larguraDasColunas(GridCheques) + 24);

    // BtnDinheiro is created here, but montarBotoes connects it and montarLayout places it.
    BtnDinheiro = botao("BtnDinheiro", "Dinheiro  F2", this);
}

void TFPagamento::montarBotoes() {
    BtnEmitirCheque = botao("BtnEmitirCheque", "Emitir Cheque  Ins", this);
    BtnCarteira = botao("BtnCarteira", "Cheques em Carteira", this);
    BtnQuitar = botao("BtnQuitar", "Quitar", this);
    BtnConfirmar = botao("BtnConfirmar", "Confirmar  F6", this);
    BtnCancelar = botao("BtnCancelar", "Cancelar  F7", this);
    ui::ligar(BtnDinheiro, &QPushButton::clicked, this, &TFPagamento::BtnDinheiroClick);
    ui::ligar(BtnEmitirCheque, &QPushButton::clicked, this, &TFPagamento::EmitirCheque1Click);
    ui::ligar(BtnQuitar, &QPushButton::clicked, this, &TFPagamento::BtnQuitarClick);
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFPagamento::BtnConfirmarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFPagamento::BtnCancelarClick);

    // Menu shortcuts are shown in the menus; the keys themselves are read by the form, so that Ctrl+Del acts
    // on the grid that has the focus.
}

void TFPagamento::montarMenus() {
    PopupCheques = new QMenu(this);
    EmitirCheque1 = PopupCheques->addAction(u"Emitir Cheque"_s, this, &TFPagamento::EmitirCheque1Click);
    EmitirCheque1->setShortcut(Qt::Key_Insert);
    AlterarCheque1 = PopupCheques->addAction(u"Alterar Cheque"_s, this, &TFPagamento::AlterarCheque1Click);
    AlterarCheque1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ExcluirCheque1 = PopupCheques->addAction(u"Excluir Cheque"_s, this, &TFPagamento::ExcluirCheque1Click);
    ExcluirCheque1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MnPesquisarCarteira = PopupCheques->addMenu(u"Pesquisar Cheques em Carteira"_s);
    // Each portfolio entry adds an action with its key and binds it to PesquisarCarteira with one
    // of the chooser's search methods. For example, Ctrl+T runs PesquisarTodos.
    const auto carteira = [this](const char* texto, QKeySequence tecla, bool (TFPesqCHCarteiraPPgto::*p)()) {
        QAction* a =
            MnPesquisarCarteira->addAction(QString::fromUtf8(texto), this, [this, p] { PesquisarCarteira(p); });
        a->setShortcut(tecla);
        return a;
    };
    Todos1 = carteira("Todos", QKeySequence(Qt::CTRL | Qt::Key_T), &TFPesqCHCarteiraPPgto::PesquisarTodos);
    PorNrCheque1 =
        carteira("Por Nr de Cheque", QKeySequence(Qt::CTRL | Qt::Key_N), &TFPesqCHCarteiraPPgto::PesquisarNrCheque);
    PorDataVencimento1 =
        carteira("Por Data de Vencimento", QKeySequence(Qt::CTRL | Qt::Key_V), &TFPesqCHCarteiraPPgto::PesquisarData);
    PorPeriodoVencimento1 = carteira("Por Período de Vencimento", QKeySequence(Qt::CTRL | Qt::Key_P),
                                     &TFPesqCHCarteiraPPgto::PesquisarPeriodo);
    // Por Cliente is the only portfolio search on a plain key (F3). montarTeclas handles it in its
    // no-modifier branch.
    PorCliente1 = carteira("Por Cliente", QKeySequence(Qt::Key_F3), &TFPesqCHCarteiraPPgto::PesquisarCliente);
    PorCpfCnpj1 =
        carteira("Por CPF\\CNPJ", QKeySequence(Qt::CTRL | Qt::Key_D), &TFPesqCHCarteiraPPgto::PesquisarCpfCnpj);
    BtnCarteira->setMenu(MnPesquisarCarteira);
    PopupPagamentos = new QMenu(this);
    ExcluirPagamento1 = PopupPagamentos->addAction(u"Excluir Pagamento"_s, this, &TFPagamento::ExcluirPagamento1Click);
    // This action uses the same Ctrl+Del as ExcluirCheque1. montarTeclas chooses between the two
    // by where the focus is.
    ExcluirPagamento1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A right-click on the form outside the grids opens the cheques menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupCheques->popup(mapToGlobal(p)); });
    // Each grid opens its own menu. The position is mapped from the grid's viewport, because for
    // scroll areas the request position is in viewport coordinates.
    for (DbGrid* g : {GridCheques, GridPagamentos})
        g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridCheques, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupCheques->popup(GridCheques->viewport()->mapToGlobal(p)); });
    connect(GridPagamentos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupPagamentos->popup(GridPagamentos->viewport()->mapToGlobal(p)); });
}

void TFPagamento::montarLayout(QLabel* banner) {
    // Layout: the installment and its totals on top, the two lists, the actions below.
    auto* valores = new QGridLayout;
    valores->setHorizontalSpacing(14);
    valores->addWidget(new QLabel(QStringLiteral("Valor da Parcela"), this), 0, 0);
    valores->addWidget(new QLabel(QStringLiteral("Total Pago"), this), 0, 1);
    valores->addWidget(new QLabel(QStringLiteral("Total de Cheques"), this), 0, 2);
    valores->addWidget(new QLabel(QStringLiteral("Plano de Contas"), this), 0, 3);
    valores->addWidget(EdValorParcela, 1, 0);
    valores->addWidget(EdTotalPago, 1, 1);
    valores->addWidget(EdTotalCheques, 1, 2);
    auto* plano = new QHBoxLayout;
    plano->setSpacing(2);
    plano->addWidget(EdPlano, 1);
    plano->addWidget(BtnEscolhePlano);
    valores->addLayout(plano, 1, 3);
    // Only column 3, the account field, takes spare width; the amount boxes keep their natural
    // size.
    valores->setColumnStretch(3, 1);

    auto* pagamentos = new QVBoxLayout;
    pagamentos->addWidget(new QLabel(QStringLiteral("Pagamentos"), this));
    pagamentos->addWidget(GridPagamentos);
    auto* cheques = new QVBoxLayout;
    cheques->addWidget(new QLabel(QStringLiteral("Cheques"), this));
    cheques->addWidget(GridCheques);
    auto* listas = new QHBoxLayout;
    // The payments list keeps its natural width and the cheques list takes the rest.
    listas->addLayout(pagamentos, 0);
    listas->addLayout(cheques, 1);

    auto* acoes = new QHBoxLayout;
    for (QPushButton* b : {BtnDinheiro, BtnEmitirCheque, BtnCarteira})
        acoes->addWidget(b);
    acoes->addStretch();
    for (QPushButton* b : {BtnQuitar, BtnConfirmar, BtnCancelar})
        acoes->addWidget(b);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->addWidget(banner);
    lay->addWidget(LbParcela);
    lay->addSpacing(4);
    lay->addLayout(valores);
    lay->addSpacing(4);
    lay->addLayout(listas, 1);
    lay->addLayout(acoes);
    // The starting width is both grids' column sums plus 90 pixels for margins and spacing; the
    // starting height is 440.
    resize(larguraDasColunas(GridPagamentos) + larguraDasColunas(GridCheques) + 90, 440);
}

void TFPagamento::montarTeclas() {
    // The lambda returns true for keys it handles and false for keys it leaves to the focused
    // widget. Only an exact modifier set matches, so Ctrl+Shift+Del is passed on.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        // Keypad and meta modifiers are masked out, so Insert or Delete from the numeric keypad
        // still matches.
        const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier) {
            switch (k->key()) {
            case Qt::Key_Delete:
                // Ctrl+Del deletes the current payment only when the focus is inside the payments
                // grid. Anywhere else it deletes the current cheque.
                if (ui::within(foco, GridPagamentos))
                    ExcluirPagamento1Click();
                else
                    ExcluirCheque1Click();
                return true;
            case Qt::Key_A:
                AlterarCheque1Click();
                return true;
            case Qt::Key_T:
                PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarTodos);
                return true;
            case Qt::Key_N:
                PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarNrCheque);
                return true;
            case Qt::Key_V:
                PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarData);
                return true;
            case Qt::Key_P:
                PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarPeriodo);
                return true;
            case Qt::Key_D:
                PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarCpfCnpj);
                return true;
            default:
                return false;
            }
        }
        if (mods != Qt::NoModifier)
            return false;
        switch (k->key()) {
        case Qt::Key_F2:
            BtnDinheiroClick();
            return true;
        case Qt::Key_Insert:
            EmitirCheque1Click();
            return true;
        case Qt::Key_F3:
            PesquisarCarteira(&TFPesqCHCarteiraPPgto::PesquisarCliente);
            return true;
        case Qt::Key_F6:
            BtnConfirmarClick();
            return true;
        case Qt::Key_F7:
        // Escape goes through BtnCancelarClick, so the transaction is rolled back before the
        // dialog closes, not just rejected.
        case Qt::Key_Escape:
            BtnCancelarClick();
            return true;
        case Qt::Key_F12:
            calculadora::Abrir(this);
            return true;
        default:
            return false;
        }
    });
}

void TFPagamento::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    db::Dataset* cp = mov()->QContasPagar;
    // The heading is set only when QContasPagar has a current row. The "(Doc. …)" part is left out
    // when DOCUMENTO is empty, and the due date is written as dd/MM/yyyy.
    if (cp->active() && !cp->isEmpty()) {
        const QDate venc = cp->field(QStringLiteral("VENCIMENTO"))->asDate();
        QString doc = cp->field(QStringLiteral("DOCUMENTO"))->asString();
        LbParcela->setText(QStringLiteral("%1  —  Parcela %2%3  —  Vencimento %4")
                               .arg(fornecedor(), cp->field(QStringLiteral("NRPARCELA"))->asString(),
                                    doc.isEmpty() ? QString() : QStringLiteral(" (Doc. %1)").arg(doc),
                                    venc.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    // The plan field and the totals are refreshed on every show, and the payments grid gets the
    // focus.
    mostrarPlano();
    AtualizarTotais();
    GridPagamentos->setFocus();
}

QString TFPagamento::fornecedor() const { return mov()->QContasPagar->field(QStringLiteral("FORNECEDOR"))->asString(); }

void TFPagamento::mostrarPlano() { chequespagamento::mostrarPlano(EdPlano); }

// The installment value falls back to 0 when QContasPagar is closed or empty. The paid and cheque
// totals are asked of the data module each time, which is why every action calls this after
// writing.
void TFPagamento::AtualizarTotais() {
    db::Dataset* cp = mov()->QContasPagar;
    EdValorParcela->setValue(cp->active() && !cp->isEmpty() ? cp->field(QStringLiteral("VALORPARCELA"))->asFloat()
                                                            : 0.0);
    EdTotalPago->setValue(mov()->TotalPagoParcela());
    EdTotalCheques->setValue(mov()->TotalChequesParcela());
}

void TFPagamento::BtnDinheiroClick() {
    TFValor dlg(this);
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    // The zero test below runs on the value after Arredondar(4, …), not on the raw amount typed.
    const double valor = Arredondar(4, dlg.EdValor->value());
    // Nothing, or less than nothing, is no payment.
    if (valor <= 0)
        return;
    mov()->PagarEmDinheiro(valor);
    AtualizarTotais();
}

void TFPagamento::EmitirCheque1Click() {
    // When emitir returns false nothing is paid and the totals stay as they are.
    if (!chequespagamento::emitir(this))
        return;
    mov()->PagarComChequeProprio();
    AtualizarTotais();
}

// The whole choose-and-pay step runs inside ui::protegido. perguntarDeposito is asked before the
// payment is written, and its answer goes to PagarComChequeCarteira. Totals are refreshed
// afterwards whether or not a cheque was used.
void TFPagamento::PesquisarCarteira(bool (TFPesqCHCarteiraPPgto::*pesquisa)()) {
    // A cheque in use elsewhere is refused with its message; the dialog goes on.
    ui::protegido([this, pesquisa] {
        if (!chequespagamento::escolherNaCarteira(this, pesquisa))
            return;
        mov()->PagarComChequeCarteira(chequespagamento::perguntarDeposito());
    });
    AtualizarTotais();
}

// Positions QCheques on the cheque selected in the cheques grid. It returns false when that grid's
// dataset is closed or empty, or when locate does not find the code. QCheques is opened first so
// locate has rows to search.
bool TFPagamento::localizarChequeDaGrade() {
    db::Dataset* v = mov()->QViewChParcelas;
    if (!v->active() || v->isEmpty())
        return false;
    mov()->QCheques->open();
    return mov()->QCheques->locate(QStringLiteral("CODCHEQUE"), v->value(QStringLiteral("CODCHEQUE")));
}

void TFPagamento::AlterarCheque1Click() {
    // The payment made with the cheque, and its cash rows, follow its new amount.
    if (const int cod = chequespagamento::alterarDaLista(this))
        mov()->ChequeAlteradoNoPagamento(cod);
    AtualizarTotais();
}

void TFPagamento::ExcluirCheque1Click() {
    // Locating first means an empty list returns before the access question. The code passed on is
    // read from QCheques after locate.
    if (!localizarChequeDaGrade())
        return;
    // It deletes the payments made with the cheque: the right that guards deleting a payment.
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Contas a Pagar"), QStringLiteral("Excluir"), true))
        return;
    mov()->ExcluirChequeDoPagamento(mov()->QCheques->field(QStringLiteral("CODCHEQUE"))->asInteger());
    AtualizarTotais();
}

void TFPagamento::ExcluirPagamento1Click() {
    db::Dataset* pg = mov()->QPagamento;
    // Four guards must all pass before anything is deleted: a current payment row, the delete
    // right, the module's PodeExcluirPagamento test and the user's Yes.
    if (!pg->active() || pg->isEmpty())
        return;
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Contas a Pagar"), QStringLiteral("Excluir"), true))
        return;
    if (!mov()->PodeExcluirPagamento())
        return;
    if (Pergunta(QStringLiteral("Excluir pagamento?")) != QMessageBox::Yes)
        return;
    // An own cheque still to pay leaves the cheques to pay with its payment: deleted, or kept as cancelled.
    const QString cheque =
        mov()->ChequeAPagarDoPagamento(mov()->TsMovimento, pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger());
    // The second question is asked only when ChequeAPagarDoPagamento returns a cheque number. With
    // an empty string, excluirCheque is false without asking.
    const bool excluirCheque =
        !cheque.isEmpty() &&
        Pergunta(u"O pagamento foi feito com o cheque %1, que está em \"Cheques a Pagar\". Excluir o cheque?\n"
                 "Não: o cheque fica registrado como cancelado e sai de \"Cheques a Pagar\"."_s.arg(cheque)) ==
            QMessageBox::Yes;
    mov()->ExcluirPagamento(excluirCheque);
    AtualizarTotais();
}

void TFPagamento::BtnEscolhePlanoClick() {
    const QVariant conta = chequespagamento::escolherPlano(this, EdPlano);
    // The chosen account goes into the installment's payment record.
    db::Dataset* pg = mov()->QPagamento;
    // The account is written only when one was chosen and there is a current payment row. The row
    // enters edit mode only when it is not already editing, and is then saved with Gravar.
    if (conta.isNull() || !pg->active() || pg->isEmpty())
        return;
    if (!pg->editing())
        pg->edit();
    pg->field(QStringLiteral("CODIGOCONTABIL"))->setValue(conta);
    mov()->Gravar(pg);
}

void TFPagamento::BtnConfirmarClick() {
    // Totals are refreshed first so the comparison uses current figures. Settling is offered only
    // when the paid total reaches the amount owed. For example, owing 100,00 with 100,00 paid asks
    // the question, while 99,00 paid just confirms without settling.
    AtualizarTotais();
    TDmMovimento* m = mov();
    const bool quitar =
        m->ValorDevidoParcela() <= m->TotalPagoParcela() &&
        Pergunta(u"O Valor pago é suficiente para quitar parcela. Quitar parcela?"_s) == QMessageBox::Yes;
    encerrar([m, quitar] { return m->ConfirmarPagamento(quitar); });
}

void TFPagamento::BtnQuitarClick() {
    // There are three outcomes. Paid in full settles at once. Short and Yes settles through
    // QuitarComDesconto. Short and No confirms the payments without settling.
    AtualizarTotais();
    TDmMovimento* m = mov();
    if (m->ValorDevidoParcela() <= m->TotalPagoParcela()) {
        encerrar([m] { return m->ConfirmarPagamento(true); });
        return;
    }
    if (Pergunta(u"O Valor pago é menor que o valor da parcela. Quitar parcela?"_s) == QMessageBox::Yes)
        encerrar([m] { return m->QuitarComDesconto(); });
    else
        encerrar([m] { return m->ConfirmarPagamento(false); });
}

// Refused or failed, nothing of this payment is left in the database: the dialog closes, showing no payments
// that are not there, and the main screen reads the list again.
void TFPagamento::encerrar(const std::function<bool()>& gravar) {
    // A false result from gravar rejects and true accepts, so the dialog result tells the caller
    // whether the write went through. An exception rejects first and is then rethrown to the
    // caller.
    bool gravado = false;
    try {
        gravado = gravar();
    } catch (...) {
        reject();
        throw;
    }
    if (gravado)
        accept();
    else
        reject();
}

void TFPagamento::BtnCancelarClick() {
    // rollbackRetaining discards every cash, cheque and account change made in this dialog while
    // keeping the transaction context for further use.
    mov()->TsMovimento->rollbackRetaining();
    reject();
}
