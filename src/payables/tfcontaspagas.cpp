/*
 * Lists paid installments from DmAuxiliar's QContasPagas, filtered by a date, a period, a supplier
 * or a grouped search, and sorted by a clicked column. The window keeps the WHERE text in Filtro,
 * the ORDER BY in Ordem, and a caption in DescricaoFiltro. Each search sets them and calls
 * abrirLista, which asks the data module to rebuild the query, binds the parameters, opens the
 * list and updates the total. The pop-up menu and Ctrl shortcuts reverse, change or inspect the
 * current payment, and each of these reopens the list afterwards. Changes from other workstations
 * reread the grid through a deferred reread, not while a dialog of this window is open.
 */
#include "payables/tfcontaspagas.h"

#include "common/utilitarios.h"
#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmlk.h"
#include "dialogs/botaoreticencias.h"
#include "dialogs/dialogos.h"
#include "dialogs/entregas.h"
#include "dialogs/exportargrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperiodo.h"
#include "payables/tfalterapagamento.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/atalhos.h"
#include "platform/db/queries.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/releitura.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

// The column the list is sorted by.
const QColor kCorOrdem(0xFF, 0xF1, 0xC8);

// Field, caption and width of each grid column, in display order. Index 1 is the supplier and
// index 2 the movement code, which the constructor relies on.
const QList<ColunaGrade>& colunas() {
    static const QList<ColunaGrade> c{
        {u"CODFORNECEDOR"_s, u"Cód Forn."_s, 7}, {u"FORNECEDOR"_s, u"Fornecedor"_s, 28},
        {u"CODMOVIMENTO"_s, u"Cód.Mov"_s, 8},    {u"NRPARCELA"_s, u"Nr. Parc."_s, 6},
        {u"VENCIMENTO"_s, u"Vencimento"_s, 10},  {u"VALORPARCELA"_s, u"Vlr. Parcela"_s, 11},
        {u"DATAPGTO"_s, u"Dt.pgto"_s, 10},       {u"TOTALPAGO"_s, u"Valor Pago"_s, 11}};
    return c;
}

QString dataBr(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }

// If the lookup has no NOME field, only the supplier code is shown.
QString fornecedorEscolhido(db::Dataset* forn) {
    db::Field* nome = forn->findField(u"NOME"_s);
    const QString codigo = forn->field(u"CODFORNECEDOR"_s)->asString();
    return u"Fornecedor: "_s + (nome ? nome->asString() + u" (cód. "_s + codigo + QLatin1Char(')') : codigo);
}

db::Dataset* lista() { return DmAuxiliar()->QContasPagas; }

} // namespace

TFContasPagas::TFContasPagas(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FContasPagas"_s);
    setWindowTitle(u"Contas Pagas"_s);
    // The window is built on the stack by its registered opener, so it must not delete itself on
    // close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addWidget(dialogos::titulo(u"Contas Pagas"_s, this));

    BtnFornecedor = ui::botao("BtnFornecedor", "Fornecedor  F3", this);
    BtnData = ui::botao("BtnData", "Data  F4", this);
    BtnPeriodo = ui::botao("BtnPeriodo", "Período  F6", this);
    BtnAgrupada = ui::botao("BtnAgrupada", "Agrupada", this);
    BtnImprimir = ui::botao("BtnImprimir", "Imprimir", this);
    BtnSair = ui::botao("BtnSair", "Sair  Esc", this);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnFornecedor, BtnData, BtnPeriodo, BtnAgrupada})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSair);
    lay->addLayout(botoes);

    Grid = new DbGrid(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setDataset(lista(), colunas());
    // The supplier's name takes what the window has to spare.
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    lay->addWidget(Grid, 1);
    // Column 2 is the movement code. Its ellipsis button opens the movement details.
    auto* reticencias = new BotaoReticencias(Grid, Grid);
    Grid->setItemDelegateForColumn(2, reticencias);
    connect(reticencias, &BotaoReticencias::clicado, this, [this](int) {
        ui::protegido([this] {
            // The current cell is moved to column 2 of the current row first, because
            // MnMostraDadosMovClick acts only when the current column is CODMOVIMENTO.
            Grid->setCurrentIndex(Grid->model()->index(Grid->currentIndex().row(), 2));
            MnMostraDadosMovClick();
        });
    });
    // A click on a column title re-sorts by that field and keeps the current search.
    connect(Grid, &DbGrid::tituloClicado, this,
            [this](const QString& campo, int) { ui::protegido([this, campo] { GridTitleClick(campo); }); });

    LbTotal = new QLabel(this);
    LbTotal->setObjectName(u"LbTotal"_s);
    LbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(u"Botão direito na grade: Estornar (Ctrl+E), Alterar (Ctrl+A), "
                                 "Dados da Movimentação (Ctrl+D)"_s,
                                 this),
                      1);
    rodape->addWidget(LbTotal);
    lay->addLayout(rodape);

    Menu = new QMenu(this);
    // Each action is created by acao, which puts it in the pop-up menu and on the window so its
    // shortcut works with the menu closed.
    MnPesquisaAgrupada =
        acao(u"Pesquisa Agrupada"_s, QKeySequence(Qt::CTRL | Qt::Key_G), &TFContasPagas::MnPesquisaAgrupadaClick);
    MnEstornar = acao(u"Estornar"_s, QKeySequence(Qt::CTRL | Qt::Key_E), &TFContasPagas::MnEstornarClick);
    MnAlterar = acao(u"Alterar"_s, QKeySequence(Qt::CTRL | Qt::Key_A), &TFContasPagas::MnAlterarClick);
    MnMostraDadosMov = acao(u"Mostra Dados da Movimentação"_s, QKeySequence(Qt::CTRL | Qt::Key_D),
                            &TFContasPagas::MnMostraDadosMovClick);
    Menu->addSeparator();
    MnImprimir = acao(u"Imprimir"_s, QKeySequence(Qt::CTRL | Qt::Key_P), &TFContasPagas::MnImprimirClick);
    // Ctrl+E is "Estornar" here.
    MnExportar = exportargrade::Instalar(
        Grid, [this] { return u"Contas Pagas — "_s + DescricaoFiltro; }, Menu,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));

    ui::ligar(BtnFornecedor, &QPushButton::clicked, this, &TFContasPagas::BtnFornecedorClick);
    ui::ligar(BtnData, &QPushButton::clicked, this, &TFContasPagas::BtnDataClick);
    ui::ligar(BtnPeriodo, &QPushButton::clicked, this, &TFContasPagas::BtnPeriodoClick);
    ui::ligar(BtnAgrupada, &QPushButton::clicked, this, &TFContasPagas::MnPesquisaAgrupadaClick);
    ui::ligar(BtnImprimir, &QPushButton::clicked, this, &TFContasPagas::MnImprimirClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    ligarTeclas();
    resize(960, 520);

    // Today's payments to start with.
    Filtro = u"WHERE DATAPGTO=:DATA"_s;
    Ordem = u"ORDER BY DATAPGTO"_s;
    CampoOrdem = u"DATAPGTO"_s;
    // The sort column is drawn in kCorOrdem so the current order is visible.
    Grid->modelo()->destacarCampo(CampoOrdem, kCorOrdem);
    DescricaoFiltro = u"Pagamentos de "_s + dataBr(QDate::currentDate());
    abrirLista({{u"DATA"_s, QDate::currentDate()}});
    Grid->setFocus();

    // A payment or reversal made on another workstation shows here; not under a dialog of this window.
    releitura_ = new ui::ReleituraAdiada(this, [this](int) { relerPorOutraEstacao(); });
    if (TDm* dm = Dm())
        connect(dm, &TDm::alteradoEmOutraEstacao, releitura_, [this](int alteracoes) {
            // Only changes that flag installments or payments trigger a reread of this list.
            if (alteracoes & (TDm::Parcelas | TDm::Pagamentos))
                releitura_->pedir(1);
        });
}

void TFContasPagas::relerPorOutraEstacao() {
    // Nothing is reread when the list is closed.
    if (!lista()->active())
        return;
    {
        db::BusyCursor ocupado;
        // The grid is reread with CODPARCELAPGTO as its row key.
        ui::relerGrade(Grid, u"CODPARCELAPGTO"_s);
    }
    mostrarTotal();
}

// F3, F4 and F6 as their buttons, Esc leaves; Ctrl keys go to the pop-up menu's actions.
void TFContasPagas::ligarTeclas() {
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        // With Ctrl held, the key goes to the window's action shortcuts. Other keys go to the
        // switch below.
        if (k->modifiers() & Qt::ControlModifier)
            return ui::dispararAtalho(this, k);
        switch (k->key()) {
        case Qt::Key_F3:
            BtnFornecedor->click();
            return true;
        case Qt::Key_F4:
            BtnData->click();
            return true;
        case Qt::Key_F6:
            BtnPeriodo->click();
            return true;
        case Qt::Key_Escape:
            BtnSair->click();
            return true;
        default:
            return false;
        }
    });
}

QAction* TFContasPagas::acao(const QString& texto, const QKeySequence& tecla, void (TFContasPagas::*handler)()) {
    QAction* a = Menu->addAction(texto);
    a->setShortcut(tecla);
    // WindowShortcut lets the shortcut fire from any widget in this window, not just the menu.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    ui::ligar(a, &QAction::triggered, this, handler);
    return a;
}

void TFContasPagas::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

bool TFContasPagas::temLinha() const { return lista()->active() && !lista()->isEmpty(); }

void TFContasPagas::abrirLista(const Parametros& parametros) {
    db::BusyCursor ocupado;
    TDmAuxiliar* aux = DmAuxiliar();
    aux->FiltrarContasPagas(Filtro, Ordem);
    // Each name-value pair is bound to the query parameter of the same name before the open.
    for (const auto& [nome, valor] : parametros)
        lista()->paramByName(nome).setValue(valor);
    lista()->open();
    // The first open, from the constructor, runs before releitura_ is created.
    if (releitura_)
        releitura_->lidas(1);
    mostrarTotal();
}

void TFContasPagas::pesquisar(const QString& filtro, const Parametros& parametros) {
    Filtro = filtro;
    abrirLista(parametros);
}

void TFContasPagas::mostrarTotal() {
    db::Dataset* d = lista();
    // A list read in part is counted and added up by the server on a connection of its own: the screen goes on
    // meanwhile.
    if (d->active() && !d->fetchedAll()) {
        // The callback may arrive after the window has closed. The QPointer turns that case into a
        // no-op.
        QPointer<TFContasPagas> tela(this);
        d->aggregateLater(u"COUNT(*), SUM(TOTALPAGO)"_s, [tela](const std::vector<QVariant>& r) {
            // The result is used only when it holds exactly two values: the row count and the sum.
            if (tela && r.size() == 2)
                tela->escreverTotal(r[0].toLongLong(), r[1].toDouble());
        });
        return;
    }
    // When the list is fully fetched, the count and sum are taken locally. A closed list shows
    // zero payments and zero total.
    escreverTotal(d->active() ? d->recordCount() : 0, d->active() ? d->sum(u"TOTALPAGO"_s) : 0.0);
}

void TFContasPagas::escreverTotal(qint64 pagamentos, double total) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The total is rounded to two places and formatted in Brazilian style, so 1234.5 shows as
    // 1.234,50.
    LbTotal->setText(
        u"%1 pagamento(s)    Total Pago: <b>%2</b>"_s.arg(pagamentos).arg(br.toString(Arredondar(2, total), 'f', 2)));
}

void TFContasPagas::BtnDataClick() {
    QDate data;
    // Converted before the list is touched: a wrong date leaves the list as it was.
    if (!PerguntarData(this, data))
        return;
    // DescricaoFiltro also becomes the title of grid exports.
    DescricaoFiltro = u"Pagamentos de "_s + dataBr(data);
    pesquisar(u"WHERE DATAPGTO=:DATA"_s, {{u"DATA"_s, data}});
}

void TFContasPagas::BtnPeriodoClick() {
    QDate inicio, fim;
    if (!PerguntarPeriodo(this, inicio, fim))
        return;
    DescricaoFiltro = u"Pagamentos de %1 a %2"_s.arg(dataBr(inicio), dataBr(fim));
    // Both ends of the period are included in the search.
    pesquisar(u"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s, {{u"DATAI"_s, inicio}, {u"DATAF"_s, fim}});
}

void TFContasPagas::BtnFornecedorClick() {
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    // The chosen supplier is read from the lookup dataset's current row once the search window has
    // been accepted.
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    DescricaoFiltro = fornecedorEscolhido(forn);
    // The supplier code is put into the SQL as a quoted literal, with no parameters bound.
    pesquisar(u"WHERE CODFORNECEDOR="_s + sqltexto::Aspas(forn->field(u"CODFORNECEDOR"_s)->asString()), {});
}

void TFContasPagas::MnPesquisaAgrupadaClick() {
    entregas::Entrega<entregas::Periodo> escolha;
    if (telas::abrir(telas::nomes::TFPesqContasPagarAgrupada, this, &escolha) != QDialog::Accepted)
        return;
    // The supplier chosen in the grouped search is read from the same lookup dataset as the
    // supplier search.
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    QString filtro =
        u"WHERE CODFORNECEDOR="_s + sqltexto::Aspas(forn->field(u"CODFORNECEDOR"_s)->asString()) + QLatin1Char(' ');
    // The dates are converted first: a wrong one leaves the list as it was.
    const Parametros parametros = escolha.valor.parametros();
    // A single-date search uses parameter 0. A period uses parameters 0 and 1 as its start and
    // end.
    DescricaoFiltro =
        fornecedorEscolhido(forn) +
        (escolha.valor.porData ? u", pagamentos de "_s + dataBr(parametros.value(0).second.toDate())
                               : u", pagamentos de %1 a %2"_s.arg(dataBr(parametros.value(0).second.toDate()),
                                                                  dataBr(parametros.value(1).second.toDate())));
    pesquisar(filtro + escolha.valor.condicao(u"DATAPGTO"_s), parametros);
}

void TFContasPagas::GridTitleClick(const QString& campo) {
    if (campo.isEmpty())
        return;
    db::Dataset* d = lista();
    // The search stays as it was; only the order changes.
    Parametros valores;
    // The values bound to the current query are copied, so the reopened list uses the same search
    // values.
    for (const QString& nome : d->paramNames())
        valores << qMakePair(nome, d->paramByName(nome).value);
    Ordem = u"ORDER BY "_s + campo;
    CampoOrdem = campo;
    Grid->modelo()->destacarCampo(CampoOrdem, kCorOrdem);
    abrirLista(valores);
}

void TFContasPagas::MnEstornarClick() {
    if (!temLinha())
        return;
    if (!MensagemSimNao(u"Estornar Recebimento de Parcela?"_s))
        return;
    TDmAuxiliar* aux = DmAuxiliar();
    if (!aux->VerificaAcesso(u"Contas Pagas"_s, u"Estornar"_s, true))
        return;
    // The row position is remembered so the cursor can return near it after the reopen.
    const int row = lista()->recNo();
    aux->AbrirPagamento(lista()->field(u"CODPARCELAPGTO"_s)->asInteger());
    // Paid together with other installments (one cash-book row, discount or cheque for all): all of them or
    // none.
    const QString juntos = aux->QAlterarPagamentoParcela->isEmpty() ? QString() : aux->PagamentosJuntosDoPagamento();
    // An empty result means the payment no longer exists, so only a message is shown.
    if (aux->QAlterarPagamentoParcela->isEmpty()) {
        Mensagem(u"Este pagamento já foi estornado em outra estação."_s);
    } else if (!juntos.isEmpty() &&
               !MensagemSimNao(u"Este pagamento foi feito junto com o de %1, com o mesmo lançamento no caixa, "
                               "desconto ou cheque. Estornar só este deixaria as outras parcelas sem o que as "
                               "pagou.\nEstornar os pagamentos de todas juntas?"_s.arg(juntos))) {
        // Nothing reversed.
    } else {
        // The question about returning installments to the to-pay list is asked only when the
        // installment is settled. Otherwise voltar is false.
        const bool voltar =
            aux->ParcelaDoPagamentoQuitada() &&
            MensagemSimNao(juntos.isEmpty()
                               ? u"A Parcela consta como paga. Deseja Volta-la pra lista de parcelas a pagar?"_s
                               : u"As parcelas constam como pagas. Deseja voltá-las pra lista de parcelas a pagar?"_s);
        // An own cheque still to pay leaves the cheques to pay with its payment: deleted, or kept as cancelled.
        const QString cheque = aux->ChequeAPagarDoPagamento();
        const bool excluirCheque =
            !cheque.isEmpty() &&
            MensagemSimNao(
                u"O pagamento foi feito com o cheque %1, que está em \"Cheques a Pagar\". Excluir o "
                "cheque?\nNão: o cheque fica registrado como cancelado e sai de \"Cheques a Pagar\"."_s.arg(cheque));
        aux->EstornarPagamento(voltar, excluirCheque);
    }
    // The list is reopened and re-totalled in every branch, and the old row position is restored
    // when rows remain.
    lista()->reopen();
    mostrarTotal();
    if (temLinha())
        lista()->setRecNo(row);
}

void TFContasPagas::MnAlterarClick() {
    if (!temLinha())
        return;
    TDmAuxiliar* aux = DmAuxiliar();
    if (!aux->VerificaAcesso(u"Contas Pagas"_s, u"Alterar"_s, true))
        return;
    // The payment code is kept so the same payment can be found again after the reopen, even if
    // rows moved.
    const QVariant cod = lista()->field(u"CODPARCELAPGTO"_s)->value();
    aux->AbrirPagamento(cod.toInt());
    if (aux->QAlterarPagamentoParcela->isEmpty()) {
        Mensagem(u"Este pagamento foi estornado em outra estação."_s);
    } else {
        // The dataset is put in edit before the dialog runs, as TFAlteraPagamento expects.
        aux->QAlterarPagamentoParcela->edit();
        TFAlteraPagamento f(this);
        execModal(&f);
        // An edit still pending after the dialog (for example after a rejected dialog) is
        // cancelled so nothing stays half-changed.
        if (aux->QAlterarPagamentoParcela->editing())
            aux->QAlterarPagamentoParcela->cancel();
    }
    lista()->reopen();
    mostrarTotal();
    lista()->locate(u"CODPARCELAPGTO"_s, cod);
}

void TFContasPagas::MnMostraDadosMovClick() {
    // Acts only from the movement code column, on a list with a row.
    if (!temLinha() || Grid->modelo()->campoDaColuna(Grid->currentIndex().column()) != u"CODMOVIMENTO"_s)
        return;
    entregas::Entrega<int> contexto(lista()->field(u"CODMOVIMENTO"_s)->asInteger());
    telas::abrir(telas::nomes::TFMostraDadosMov, this, &contexto);
}

// The list as it stands, printed through the search print screen; it keeps its rows and its current row.
void TFContasPagas::MnImprimirClick() {
    // The list is handed over together with its report name.
    entregas::Entrega<entregas::Fonte> fonte({lista(), u"CONTAS_PAGAS"_s});
    telas::abrir(telas::nomes::TFRelPesquisa, this, &fonte);
}

void registrarContasPagas() {
    telas::registrar(telas::nomes::TFContasPagas, [](QWidget* p, QObject*) {
        TFContasPagas f(p);
        const int r = execModal(&f);
        // The list is closed when the window ends, whatever the window's result.
        DmAuxiliar()->QContasPagas->close();
        return r;
    });
}
