/*
 * Builds the payable-cheques search dialog over a single dataset held by the movement module. The
 * constructor creates the grid, buttons, context menu, layout and key handling in that order. Each
 * search passes a SQL fragment and optional parameters to filtrar, which reopens the list and
 * recomputes the total. The deposit and return confirmations hand cheque codes to the movement
 * module, then refresh the list and the total. The grid layout is loaded when the dialog is built
 * and saved when it is destroyed, which also closes any origin windows left open.
 */
#include "cheques/tfpesqchpagar.h"

#include "cheques/tforigemcheque.h"
#include "common/utilitarios.h"
#include "data/sqltexto.h"
#include "data/tdmconsultas.h"
#include "data/tdmmovimento.h"
#include "dialogs/calculadora.h"
#include "dialogs/layoutgrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperguntatexto.h"
#include "dialogs/tfperiodo.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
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

#include "dialogs/exportargrade.h"
#include <QRegularExpression>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every search, total, confirmation and print here reads this one dataset, so a reopen anywhere
// changes what all of them see.
db::Dataset* lista() { return DmMovimento()->QPesquisaChPagar; }

// The grid starts with these columns in this order; since sections are movable, the saved layout
// loaded in montarGrade can rearrange them.
const QList<ColunaGrade> Colunas{{QStringLiteral("NRCHEQUE"), {}, 9},     {QStringLiteral("BANCO"), {}, 5},
                                 {QStringLiteral("AGENCIA"), {}, 7},      {QStringLiteral("CONTA"), {}, 9},
                                 {QStringLiteral("CPFCNPJ"), {}, 15},     {QStringLiteral("VALOR"), {}, 11},
                                 {QStringLiteral("VENCIMENTO"), {}, 10},  {QStringLiteral("NOME"), {}, 30},
                                 {QStringLiteral("DATAEMISSAO"), {}, 10}, {QStringLiteral("ALINEA"), {}, 5}};

// A number typed where the list compares numbers: digits only.
bool numero(const QString& t) { return QRegularExpression(QStringLiteral("^\\d{1,18}$")).match(t).hasMatch(); }

} // namespace

// The lambda fetches the model's current dataset on every call, so the colours follow the list
// after each search reopens it. Red wins over orange because a non-blank ALINEA returns before the
// due date is read. For example, a cheque due yesterday with ALINEA blank is orange, and one due
// tomorrow gets the default colour.
void coresDeCheques(DatasetModel* modelo) {
    modelo->corTexto = [modelo](int row) -> QColor {
        db::Dataset* d = modelo->dataset();
        // With no dataset, or a row past the record count, the row gets an invalid QColor, which
        // means the default colour.
        if (!d || row >= d->recordCount())
            return {};
        // Either column may be missing: without ALINEA the red check is skipped, and without
        // VENCIMENTO the date is null and the row stays default.
        db::Field* alinea = d->findField(QStringLiteral("ALINEA"));
        if (alinea && !d->rowValue(row, alinea->index()).toString().trimmed().isEmpty())
            return QColor(Qt::red);
        db::Field* venc = d->findField(QStringLiteral("VENCIMENTO"));
        const QDate v = venc ? d->rowValue(row, venc->index()).toDate() : QDate();
        return v.isValid() && v <= QDate::currentDate() ? QColor(0xd9, 0x6c, 0x00) : QColor();
    };
}

// Each round starts a new record with TIPO "P" and opens the registration screen on it. The loop
// ends on the first result other than Accepted.
void CadastrarChequeAvulso(QWidget* parent) {
    db::Dataset* cheques = DmMovimento()->QCheques;
    for (;;) {
        // The dataset is opened before append on every round, including the first.
        cheques->open();
        cheques->append();
        cheques->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
        const int r = telas::abrir(telas::nomes::TFChPagarID, parent);
        // The registration saves or cancels; a cheque it left open is not kept half-made.
        if (cheques->editing())
            cheques->cancel();
        // The cancel above runs before this test, so a rejected screen also leaves no pending
        // record behind.
        if (r != QDialog::Accepted)
            break;
    }
}

// The order is needed: montarMenu attaches the menu to Grid, montarLayout places the buttons and
// Grid, and montarTeclas searches Popup's actions.
TFPesqChPagar::TFPesqChPagar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPesqChPagar"));
    setWindowTitle(QStringLiteral("Cheques a Pagar"));

    montarGrade();
    montarBotoes();
    montarMenu();
    montarLayout();
    montarTeclas();
}

// Multi-selection is what lets ConfDepositoClick confirm several cheques at once. Activating a row
// also runs the deposit confirmation.
void TFPesqChPagar::montarGrade() {
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setMultiSelecao(true);
    Grid->setDataset(lista(), Colunas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->horizontalHeader()->setSectionsMovable(true);
    coresDeCheques(Grid->modelo());
    // This restores the column order and sizes that the destructor saves to a file chosen for this
    // form and grid.
    layoutgrade::Carregar(Grid, layoutgrade::Arquivo(this, Grid));
    ui::ligar(Grid, &DbGrid::linhaAtivada, this, &TFPesqChPagar::ConfDepositoClick);
}

void TFPesqChPagar::montarBotoes() {
    // The label shows "0,00" until the first search calls AtualizarTotal.
    LbTotal = new QLabel(QStringLiteral("0,00"), this);
    LbTotal->setObjectName(QStringLiteral("LbTotal"));
    ui::aplicarFonte(LbTotal, ui::Fonte::Total);
    ui::aplicar(LbTotal, ui::Aparencia::Destaque);

    BtnTodos = ui::botao("BtnTodos", "Todos  F5", this);
    BtnDataVenc = ui::botao("BtnDataVenc", "Data de Venc.  F4", this);
    BtnPeriodoVenc = ui::botao("BtnPeriodoVenc", "Período de Venc.  F6", this);
    BtnDataEmiss = ui::botao("BtnDataEmiss", "Data de Emiss.  F9", this);
    BtnNome = ui::botao("BtnNome", "Por Nome  F3", this);
    BtnConfDep = ui::botao("BtnConfDep", "Conf. Depósito  F8", this);
    BtnConfDev = ui::botao("BtnConfDev", "Conf. Devolução  F7", this);
    BtnImprimir = ui::botao("BtnImprimir", "Imprimir", this);
    BtnSair = ui::botao("BtnSair", "Sair  Esc", this);
    ui::ligar(BtnTodos, &QPushButton::clicked, this, &TFPesqChPagar::PesquisarTodos);
    ui::ligar(BtnDataVenc, &QPushButton::clicked, this, &TFPesqChPagar::PesquisarDataVenc);
    ui::ligar(BtnPeriodoVenc, &QPushButton::clicked, this, &TFPesqChPagar::PesquisarPeriodoVenc);
    ui::ligar(BtnDataEmiss, &QPushButton::clicked, this, &TFPesqChPagar::PesquisarDataEmiss);
    ui::ligar(BtnNome, &QPushButton::clicked, this, &TFPesqChPagar::PesquisarNome);
    ui::ligar(BtnConfDep, &QPushButton::clicked, this, &TFPesqChPagar::ConfDepositoClick);
    ui::ligar(BtnConfDev, &QPushButton::clicked, this, &TFPesqChPagar::ConfDevolucaoClick);
    ui::ligar(BtnImprimir, &QPushButton::clicked, this, &TFPesqChPagar::ImprimirRelatorioClick);
    // Sair closes the dialog straight through reject, without ui::ligar.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The shortcuts set here are also matched by hand in montarTeclas, so they work wherever the focus
// is. "Imprimir cheque" has an empty key sequence and can only be reached from the menu.
void TFPesqChPagar::montarMenu() {
    Popup = new QMenu(this);
    struct Entrada {
        const char* texto;
        QKeySequence tecla;
        void (TFPesqChPagar::*acao)();
    };
    const Entrada entradas[] = {
        {"Por Nr de Cheque", QKeySequence(Qt::CTRL | Qt::Key_N), &TFPesqChPagar::PesquisarNrCheque},
        {"Por mais de um Número", QKeySequence(Qt::CTRL | Qt::Key_M), &TFPesqChPagar::PesquisarVariosNumeros},
        {"Por Banco", QKeySequence(Qt::CTRL | Qt::Key_B), &TFPesqChPagar::PesquisarBanco},
        {"Por Conta", QKeySequence(Qt::CTRL | Qt::Key_C), &TFPesqChPagar::PesquisarConta},
        {"Por CPF\\CNPJ", QKeySequence(Qt::CTRL | Qt::Key_D), &TFPesqChPagar::PesquisarCpfCnpj},
        {"Imprimir cheque", QKeySequence(), &TFPesqChPagar::ImprimirChequeClick},
        {"Imprimir Relatório", QKeySequence(Qt::CTRL | Qt::Key_P), &TFPesqChPagar::ImprimirRelatorioClick},
        {"Origens", QKeySequence(Qt::CTRL | Qt::Key_O), &TFPesqChPagar::OrigensClick},
    };
    for (const Entrada& e : entradas) {
        QAction* a = Popup->addAction(QString::fromUtf8(e.texto));
        a->setShortcut(e.tecla);
        ui::ligar(a, &QAction::triggered, this, e.acao);
    }
    // A right-click maps the viewport position to the screen before the menu pops up.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Popup->popup(Grid->viewport()->mapToGlobal(p)); });
    // Adds an export entry to the same menu. The export title joins the window title with the
    // grid's current filter description.
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); },
        Popup);
}

void TFPesqChPagar::montarLayout() {
    auto* pesquisas = new QHBoxLayout;
    for (QPushButton* b : {BtnTodos, BtnDataVenc, BtnPeriodoVenc, BtnDataEmiss, BtnNome})
        pesquisas->addWidget(b);
    pesquisas->addStretch();
    auto* rodape = new QHBoxLayout;
    for (QPushButton* b : {BtnConfDep, BtnConfDev, BtnImprimir})
        rodape->addWidget(b);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total"), this));
    rodape->addWidget(LbTotal);
    rodape->addSpacing(16);
    rodape->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(pesquisas);
    // Stretch factor 1 gives all extra height to the grid, so the button rows keep their size.
    lay->addWidget(Grid, 1);
    lay->addLayout(rodape);
    resize(1060, 520);
}

void TFPesqChPagar::montarTeclas() {
    // The menu shows the keys; the form reads them wherever the focus is.
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        // Only Ctrl by itself is matched, and it must equal an action's shortcut exactly. For
        // example, Ctrl+B equals "Por Banco", so PesquisarBanco runs and the key is consumed.
        // Ctrl+Shift+B fails this test and is then rejected by the next one.
        if (k->modifiers() == Qt::ControlModifier) {
            const QKeySequence tecla(QKeyCombination(Qt::ControlModifier, Qt::Key(k->key())));
            for (QAction* a : Popup->actions())
                if (!a->shortcut().isEmpty() && a->shortcut() == tecla) {
                    a->trigger();
                    return true;
                }
            return false;
        }
        // Any other combination that includes Ctrl or Alt goes on to the focused widget. Shift
        // alone still reaches the function keys below.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // The switch only chooses the method; it runs afterwards inside ui::protegido, so every
        // F-key search is guarded in the same way.
        void (TFPesqChPagar::*acao)() = nullptr;
        switch (k->key()) {
        // F2 registers standalone cheques and then reloads the whole list, so the new cheques show
        // up.
        case Qt::Key_F2:
            ui::protegido([this] {
                CadastrarChequeAvulso(this);
                filtrar(QString());
            });
            return true;
        case Qt::Key_F3:
            acao = &TFPesqChPagar::PesquisarNome;
            break;
        case Qt::Key_F4:
            acao = &TFPesqChPagar::PesquisarDataVenc;
            break;
        case Qt::Key_F5:
            acao = &TFPesqChPagar::PesquisarTodos;
            break;
        case Qt::Key_F6:
            acao = &TFPesqChPagar::PesquisarPeriodoVenc;
            break;
        case Qt::Key_F7:
            acao = &TFPesqChPagar::ConfDevolucaoClick;
            break;
        case Qt::Key_F8:
            acao = &TFPesqChPagar::ConfDepositoClick;
            break;
        case Qt::Key_F9:
            acao = &TFPesqChPagar::PesquisarDataEmiss;
            break;
        case Qt::Key_F12:
            calculadora::Abrir(this);
            return true;
        // Any key not listed returns false and reaches the focused widget unchanged.
        default:
            return false;
        }
        ui::protegido([this, acao] { (this->*acao)(); });
        return true;
    });
}

// Saving here is what lets the next opening restore the layout.
TFPesqChPagar::~TFPesqChPagar() {
    layoutgrade::Salvar(Grid, layoutgrade::Arquivo(this, Grid));
    fecharJanelasOrigem();
}

// Sums VALOR over every loaded record, not only the selected ones. An inactive list gives 0. For
// example, records of 100.50 and 20.00 give 120.50.
void TFPesqChPagar::AtualizarTotal() {
    db::Dataset* d = lista();
    double total = 0;
    if (d->active()) {
        const int v = d->field(QStringLiteral("VALOR"))->index();
        for (int r = 0; r < d->recordCount(); ++r)
            total += d->rowValue(r, v).toDouble();
    }
    LbTotal->setText(db::formatFloat(QStringLiteral("###,##0.00"), total));
}

// The busy cursor lasts until the list is open and totalled. An empty peca adds no condition,
// which is how PesquisarTodos shows everything.
void TFPesqChPagar::filtrar(const QString& peca, const QList<QPair<QString, QVariant>>& parametros) {
    db::BusyCursor ocupado;
    TDmMovimento* m = DmMovimento();
    m->FiltrarChequesPagar(peca);
    // Parameters are bound after FiltrarChequesPagar has taken the fragment that names them, such
    // as DATA or DATAI and DATAF.
    for (const auto& [nome, valor] : parametros)
        lista()->paramByName(nome).setValue(valor);
    lista()->open();
    AtualizarTotal();
}

// The prompt starts with lembrado_. A cancel returns false and leaves lembrado_ as it was. An
// accepted text is stored trimmed, even when it is empty.
bool TFPesqChPagar::perguntar(const QString& titulo, const QString& pergunta, QString& texto) {
    texto = lembrado_;
    if (!PerguntarTexto(titulo, pergunta, texto, this))
        return false;
    texto = texto.trimmed();
    lembrado_ = texto;
    return true;
}

void TFPesqChPagar::PesquisarTodos() { filtrar(QString()); }

void TFPesqChPagar::PesquisarDataVenc() {
    QDate data;
    if (!PerguntarData(this, data))
        return;
    filtrar(QStringLiteral("AND SP.VENCIMENTO=:DATA"), {{QStringLiteral("DATA"), data}});
}

void TFPesqChPagar::PesquisarDataEmiss() {
    QDate data;
    if (!PerguntarData(this, data))
        return;
    filtrar(QStringLiteral("AND SP.DATAEMISSAO=:DATA"), {{QStringLiteral("DATA"), data}});
}

void TFPesqChPagar::PesquisarPeriodoVenc() {
    QDate inicio, fim;
    if (!PerguntarPeriodo(this, inicio, fim))
        return;
    // Both ends of the period are inclusive.
    filtrar(QStringLiteral("AND SP.VENCIMENTO>=:DATAI AND SP.VENCIMENTO<=:DATAF "),
            {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), fim}});
}

// The typed text goes through sqltexto::Escapar before it is placed inside the quoted literal. The
// trailing % turns it into a prefix match, so an empty entry matches every name.
void TFPesqChPagar::PesquisarNome() {
    QString t;
    if (!perguntar(QStringLiteral("Pesquisa por Nome"), QStringLiteral("Digite o nome para pesquisa"), t))
        return;
    // Raised on both sides, so accented names match as typed.
    filtrar(QStringLiteral("AND UPPER(SP.NOME)  LIKE UPPER('") + sqltexto::Escapar(t) + QStringLiteral("%')"));
}

// Input is checked before any filtering. For example, "12a" shows a warning and keeps the list.
// "00123" passes and is compared as the quoted text, so leading zeros must match the stored
// number.
void TFPesqChPagar::PesquisarNrCheque() {
    QString t;
    if (!perguntar(QStringLiteral("Pesquisa Cheque"), QStringLiteral("Digite o nr do Cheque"), t))
        return;
    if (!numero(t)) {
        Aviso(QStringLiteral("Digite apenas os algarismos do número do cheque."));
        return;
    }
    // The column is text: a number compared unquoted fails for everyone once any cheque has a non-numeric one.
    filtrar(QStringLiteral("AND SP.NRCHEQUE=") + sqltexto::Aspas(t));
}

// For example, "1, 2,,3" splits into "1", " 2" and "3" because empty parts are skipped. Each part
// is trimmed and quoted, giving IN('1','2','3') if Aspas adds single quotes. One bad piece cancels
// the whole search. Input that is only commas produces no numbers, so nothing is filtered.
void TFPesqChPagar::PesquisarVariosNumeros() {
    QString t;
    if (!perguntar(QStringLiteral("Pesquisa Cheque"),
                   u"Digite os números dos Cheques, separados por vírgula\nExemplo 1,2,3"_s, t))
        return;
    QStringList numeros;
    for (const QString& n : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!numero(n.trimmed())) {
            Aviso(u"Digite os números dos cheques separados por vírgula, apenas algarismos (exemplo 1,2,3)."_s);
            return;
        }
        numeros << sqltexto::Aspas(n.trimmed());
    }
    if (numeros.isEmpty())
        return;
    filtrar(QStringLiteral("AND SP.NRCHEQUE IN(") + numeros.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// Banco, Conta and CPF/CNPJ accept any text without a digit check and compare it quoted and exact.
void TFPesqChPagar::PesquisarBanco() {
    QString t;
    if (perguntar(QStringLiteral("Pesquisa Cheque"), QStringLiteral("Digite o nr do Banco"), t))
        filtrar(QStringLiteral("AND SP.BANCO=") + sqltexto::Aspas(t));
}

void TFPesqChPagar::PesquisarConta() {
    QString t;
    if (perguntar(QStringLiteral("Pesquisa Cheque"), QStringLiteral("Digite o nr da conta"), t))
        filtrar(QStringLiteral("AND SP.CONTA=") + sqltexto::Aspas(t));
}

void TFPesqChPagar::PesquisarCpfCnpj() {
    QString t;
    if (perguntar(QStringLiteral("Pesquisa Cheque"), u"Digite o nr do CPF ou do CNPJ - apenas números"_s, t))
        filtrar(QStringLiteral("AND SP.CPFCNPJ=") + sqltexto::Aspas(t));
}

// Reached from the button, F8 and row activation. An inactive or empty list does nothing. The date
// dialog lives in its own block, so it is destroyed before the database work starts.
void TFPesqChPagar::ConfDepositoClick() {
    db::Dataset* d = lista();
    if (!d->active() || d->isEmpty())
        return;
    QDate data;
    {
        TFData dlg(this);
        dlg.inicial = QDate::currentDate();
        if (execModal(&dlg) != QDialog::Accepted)
            return;
        // The date is taken from the edit text through ConverterData. The dialog only sets its
        // starting value to today.
        data = ConverterData(dlg.EdData->text());
    }
    const int cod = d->field(QStringLiteral("CODCHEQUE"))->index();
    QList<int> codigos;
    // Selected grid rows are used as record indices of the dataset. All of their codes go to the
    // movement module in a single call.
    for (int r : Grid->linhasSelecionadas())
        codigos << d->rowValue(r, cod).toInt();
    DmMovimento()->ConfirmarDepositos(codigos, data);
    d->refresh();
    AtualizarTotal();
}

void TFPesqChPagar::ConfDevolucaoClick() {
    db::Dataset* d = lista();
    // This counts selected rows, so two or more are refused before the list state is checked.
    if (Grid->selectionModel()->selectedRows().size() >= 2) {
        Informacao(QStringLiteral("Apenas um cheque pode ser devolvido por vez"));
        return;
    }
    if (!d->active() || d->isEmpty())
        return;
    // The code comes from the dataset's current record, not from the selection list.
    DmMovimento()->ConfirmarDevolucao(d->field(QStringLiteral("CODCHEQUE"))->asInteger());
    d->refresh();
    AtualizarTotal();
}

void TFPesqChPagar::ImprimirChequeClick() {
    // The open list itself is passed to the print screen.
    if (lista()->active() && !lista()->isEmpty())
        telas::abrir(telas::nomes::TFImprimeCheque, this, lista());
}

void TFPesqChPagar::ImprimirRelatorioClick() { telas::abrir(telas::nomes::TFRelChPagar, this); }

// The origin windows opened here stay open until this dialog's destructor closes them.
void TFPesqChPagar::OrigensClick() {
    if (lista()->active() && !lista()->isEmpty())
        DmConsultas()->MostrarOrigens(lista()->field(QStringLiteral("CODCHEQUE"))->asInteger());
}
