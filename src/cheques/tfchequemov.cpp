/*
 * Lists the current movement's cheques from QViewCheques and acts on the selected one through
 * QCheques, which localizarCheque positions by CODCHEQUE. Issuing, correcting and deleting need
 * QMovimentos to be editing. Issuing appends a QCheques row, runs TFCheque and then links the
 * posted cheque to the account with a QChContas row. Deposit and return are passed to DmMovimento
 * methods. Each change reopens the list, and the keys and the context menu reach the same handlers
 * as the buttons.
 */
#include "cheques/tfchequemov.h"

#include "common/utilitarios.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "cheques/tfcheque.h"
#include "cheques/tfdepositacheque.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TDmMovimento* mov() { return DmMovimento(); }

using ui::botao;

} // namespace

TFChequeMov::TFChequeMov(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FChequeMov"));
    setWindowTitle(QStringLiteral("Cheques"));
    // Not freed on close: the registry's factory builds this dialog on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);

    const int largura = montarGrade();
    montarBotoes();
    montarMenu();
    montarLayout(largura);
    montarTeclas();
}

int TFChequeMov::montarGrade() {
    db::Dataset* lista = mov()->QViewCheques;
    GridCheques = new DbGrid(this);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setDataset(lista, {{QStringLiteral("BANCO"), {}, 6},
                                    {QStringLiteral("AGENCIA"), {}, 8},
                                    {QStringLiteral("CONTA"), {}, 9},
                                    {QStringLiteral("NRCHEQUE"), {}, 10},
                                    {QStringLiteral("CPFCNPJ"), {}, 16},
                                    {QStringLiteral("VALOR"), {}, 12},
                                    {QStringLiteral("VENCIMENTO"), {}, 10},
                                    {QStringLiteral("DATADEPOSITO"), {}, 11},
                                    {QStringLiteral("ALINEA"), {}, 6}});
    GridCheques->horizontalHeader()->setStretchLastSection(true);
    // Returned red, deposited green, not deposited and past due red.
    GridCheques->modelo()->corTexto = [lista](int row) -> QColor {
        // A closed list, or a row at or past recordCount, gets the default colour.
        if (!lista->active() || row >= lista->recordCount())
            return {};
        const auto valor = [&](const char* campo) {
            return lista->rowValue(row, lista->field(QString::fromLatin1(campo))->index());
        };
        // Order matters: a filled ALINEA is checked before the deposit date, so a cheque deposited
        // and then returned shows red.
        if (!valor("ALINEA").toString().trimmed().isEmpty())
            return QColor(Qt::red);
        if (!valor("DATADEPOSITO").isNull())
            return QColor(0x00, 0x80, 0x00);
        // A due date before today on an undeposited cheque shows red; one due today does not.
        const QDate venc = valor("VENCIMENTO").toDate();
        if (venc.isValid() && venc < QDate::currentDate())
            return QColor(Qt::red);
        return {};
    };
    int largura = 0;
    for (int i = 0; i < GridCheques->modelo()->columnCount(); ++i)
        largura += GridCheques->columnWidth(i);
    // The minimum width is the column widths plus 24, so every column shows without scrolling
    // sideways.
    GridCheques->setMinimumWidth(largura + 24);
    return largura;
}

void TFChequeMov::montarBotoes() {
    BtnEmitirCheque = botao("BtnEmitirCheque", "Emitir Cheque  F2", this);
    BtnAlterarCheque = botao("BtnAlterarCheque", "Alterar Cheque  F4", this);
    BtnExcluirCheque = botao("BtnExcluirCheque", "Excluir Cheque  F5", this);
    BtnImprimir = botao("BtnImprimir", "Imprimir  Ctrl+P", this);
    BtnImprimir->setToolTip(QStringLiteral("Opções de Impressão"));
    BtnSair = botao("BtnSair", "Sair  Esc", this);
    ui::ligar(BtnEmitirCheque, &QPushButton::clicked, this, &TFChequeMov::BtnEmitirChequeClick);
    ui::ligar(BtnAlterarCheque, &QPushButton::clicked, this, &TFChequeMov::BtnAlterarChequeClick);
    ui::ligar(BtnExcluirCheque, &QPushButton::clicked, this, &TFChequeMov::BtnExcluirChequeClick);
    ui::ligar(BtnImprimir, &QPushButton::clicked, this, &TFChequeMov::ImprimirChequeClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row opens it for correction, as F4 does.
    ui::ligar(GridCheques, &DbGrid::linhaAtivada, this, [this] { BtnAlterarChequeClick(); });
}

void TFChequeMov::montarMenu() {
    PopupMenu = new QMenu(this);
    MnConfirmarDeposito = PopupMenu->addAction(u"Confirmar Depósito"_s, this, &TFChequeMov::ConfirmarDepositoClick);
    MnInformarDevolucao = PopupMenu->addAction(u"Informar Devolução"_s, this, &TFChequeMov::InformarDevolucaoClick);
    PopupMenu->addSeparator();
    MnImprimirCheque = PopupMenu->addAction(u"Imprimir Cheque Selecionado"_s, this, &TFChequeMov::ImprimirChequeClick);
    // The action is also added to the dialog with window context, so Ctrl+P works anywhere in the
    // window and not only while the menu is open.
    MnImprimirCheque->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    MnImprimirCheque->setShortcutContext(Qt::WindowShortcut);
    addAction(MnImprimirCheque);
    GridCheques->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is mapped from the viewport to screen coordinates.
    connect(GridCheques, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(GridCheques->viewport()->mapToGlobal(p)); });
}

void TFChequeMov::montarLayout(int largura) {
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnEmitirCheque, BtnAlterarCheque, BtnExcluirCheque, BtnImprimir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addWidget(GridCheques);
    lay->addLayout(botoes);
    // The window width follows the grid's column widths plus the margins.
    resize(largura + 44, 340);
}

void TFChequeMov::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F2:
            BtnEmitirChequeClick();
            return true;
        case Qt::Key_F4:
            BtnAlterarChequeClick();
            return true;
        case Qt::Key_F5:
            BtnExcluirChequeClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens a cheque only when the grid has focus; anywhere else the key gets its
            // normal handling.
            if (foco == GridCheques) {
                BtnAlterarChequeClick();
                return true;
            }
            return false;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

void TFChequeMov::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The list is opened on show, not in the constructor, so building the dialog needs no open
    // data.
    mov()->QViewCheques->open();
    GridCheques->setFocus();
}

void TFChequeMov::reabrirLista() { mov()->QViewCheques->reopen(); }

// The listed cheque, found in the cheque register.
bool TFChequeMov::localizarCheque() {
    // Returns false when nothing is listed or the code is not found in QCheques; callers then do
    // nothing. QCheques is opened first if needed.
    db::Dataset* lista = mov()->QViewCheques;
    if (!lista->active() || lista->isEmpty())
        return false;
    db::Dataset* q = mov()->QCheques;
    if (!q->active())
        q->open();
    return q->locate(QStringLiteral("CODCHEQUE"), lista->value(QStringLiteral("CODCHEQUE")));
}

void TFChequeMov::BtnEmitirChequeClick() {
    TDmMovimento* m = mov();
    // Stops silently unless the movement is being edited.
    if (!m->QMovimentos->editing())
        return;
    db::Dataset* conta = m->QContasPagarReceber;
    conta->open();
    // An empty account counts as having no payment plan.
    if (conta->isEmpty() || conta->field(QStringLiteral("CODPLANOPGTO"))->isNull()) {
        Aviso(u"Antes de Emitir cheque é necessário escolher a forma de Pagamento!"_s);
        return;
    }
    // An account still being inserted is saved and reopened with editOrAppend, so it exists before
    // cheques are linked to it.
    if (conta->state() == db::DatasetState::Insert) {
        m->Gravar(conta);
        conta->editOrAppend();
    }
    const QString tipoMov = m->QMovimentos->field(QStringLiteral("TIPO"))->asString();
    QString tipo;
    // CO and DP need the Compra access and give TIPO P; VE and RE need the Venda access and give
    // TIPO R. Any other movement type is refused with a message.
    if (tipoMov == QLatin1String("CO") || tipoMov == QLatin1String("DP")) {
        if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Compra"), QStringLiteral("Cheques"), false))
            return;
        tipo = QStringLiteral("P");
    } else if (tipoMov == QLatin1String("VE") || tipoMov == QLatin1String("RE")) {
        if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Venda"), QStringLiteral("Cheques"), false))
            return;
        tipo = QStringLiteral("R");
    } else {
        Informacao(u"Só possível emitir cheque para Compra, Venda, Despesa ou Receita!"_s);
        return;
    }

    // The dialog is built before the append but loads on show, so it sees the new row with TIPO
    // already set. Any close without OK cancels the append.
    TFCheque dlg(this);
    if (!m->QCheques->active())
        m->QCheques->open();
    m->QCheques->append();
    m->QCheques->field(QStringLiteral("TIPO"))->setValue(tipo);
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    // The account is checked again after the dialog and saved if it is still being inserted,
    // before the link row is written.
    if (conta->state() == db::DatasetState::Insert) {
        m->Gravar(conta);
        conta->editOrAppend();
    }
    // The link row is written only after TFCheque returns OK. It takes CODCHEQUE from the cheque
    // just posted.
    m->QChContas->open();
    m->QChContas->append();
    m->QChContas->field(QStringLiteral("CODCHEQUE"))->setValue(m->QCheques->value(QStringLiteral("CODCHEQUE")));
    m->Gravar(m->QChContas);
    reabrirLista();
}

void TFChequeMov::BtnAlterarChequeClick() {
    if (!mov()->QMovimentos->editing() || !localizarCheque())
        return;
    TFCheque dlg(this);
    // Edit starts here. TFCheque posts it on OK and cancels it otherwise, so the list is reopened
    // only on OK.
    mov()->QCheques->edit();
    if (execModal(&dlg) == QDialog::Accepted)
        reabrirLista();
}

void TFChequeMov::BtnExcluirChequeClick() {
    if (!mov()->QMovimentos->editing() || !localizarCheque())
        return;
    if (Pergunta(QStringLiteral("Excluir Cheque?")) != QMessageBox::Yes)
        return;
    // Deletes the QCheques row that localizarCheque positioned.
    mov()->QCheques->deleteRecord();
    reabrirLista();
}

void TFChequeMov::ImprimirChequeClick() {
    db::Dataset* lista = mov()->QViewCheques;
    // The button, the menu item and Ctrl+P all come here; with nothing listed it does nothing.
    if (!lista->active() || lista->isEmpty())
        return;
    // The print screen is given the cheque's code and amount.
    entregas::Entrega<entregas::Cheque> contexto(
        {lista->value(QStringLiteral("CODCHEQUE")), lista->value(QStringLiteral("VALOR"))});
    telas::abrir(telas::nomes::TFImprimeCheque, this, &contexto);
}

void TFChequeMov::ConfirmarDepositoClick() {
    TDmMovimento* m = mov();
    // Only on a movement already saved: a deposit follows the movement's save or cancel.
    if (m->QMovimentos->state() != db::DatasetState::Edit || m->QViewCheques->isEmpty())
        return;
    // The code is taken from the selected list row before the dialog runs.
    const int codigo = m->QViewCheques->field(QStringLiteral("CODCHEQUE"))->asInteger();
    TFDepositaCheque dlg(this);
    // Today's date is filled in. ConverterData after OK can throw if the date was edited into a
    // bad one, and then nothing is confirmed.
    dlg.EdData->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    const QDate data = ConverterData(dlg.EdData->text());
    m->ConfirmarDeposito(codigo, dlg.EdObs->text(), data);
    // QQuitaCheque is closed, so its next use opens it afresh.
    m->QQuitaCheque->close();
    reabrirLista();
}

void TFChequeMov::InformarDevolucaoClick() {
    TDmMovimento* m = mov();
    // Like the deposit: only with QMovimentos in Edit, not Insert, and with a cheque listed.
    if (m->QMovimentos->state() != db::DatasetState::Edit || m->QViewCheques->isEmpty())
        return;
    m->DevolverCheque(m->QViewCheques->field(QStringLiteral("CODCHEQUE"))->asInteger());
    reabrirLista();
}
