/*
 * Lets a payment screen pick one cheque from the portfolio list held in the shared
 * QPesquisaCheques dataset of DmMovimento. The constructor builds the grid, buttons, layout and
 * keys; each search (button, function key or text prompt) goes through pesquisar, which rewrites
 * the list's filter, fills its parameters, reopens it and refreshes the total. Confirmar closes
 * with Accepted only when the open list has rows, leaving the chosen cheque as its current record.
 * Every way of closing passes through done, which saves the grid layout.
 */
#include "payment/tfpesqchcarteirappgto.h"
#include "dialogs/exportargrade.h"

#include "dialogs/calculadora.h"
#include "common/utilitarios.h"
#include "dialogs/layoutgrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperiodo.h"
#include "dialogs/tfperguntatexto.h"
#include "data/sqltexto.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every part of the screen reads this same dataset, so whatever a search leaves in it is what the
// caller sees after the dialog closes.
db::Dataset* lista() { return DmMovimento()->QPesquisaCheques; }

using ui::botao;

} // namespace

TFPesqCHCarteiraPPgto::TFPesqCHCarteiraPPgto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPesqCHCarteiraPPgto"));
    setWindowTitle(QStringLiteral("Cheques em Carteira"));

    // The width is measured before layoutgrade::Carregar runs, so the window is sized from the
    // default columns, not from a saved layout.
    const int largura = montarGrade();
    montarBotoes();
    montarLayout(largura);
    montarTeclas();
}

int TFPesqCHCarteiraPPgto::montarGrade() {
    db::Dataset* q = lista();
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(q, {{QStringLiteral("DATAEMISSAO"), {}, 10},
                         {QStringLiteral("NRCHEQUE"), {}, 10},
                         {QStringLiteral("BANCO"), {}, 5},
                         {QStringLiteral("AGENCIA"), {}, 6},
                         {QStringLiteral("CONTA"), {}, 9},
                         {QStringLiteral("CPFCNPJ"), {}, 15},
                         {QStringLiteral("VALOR"), {}, 11},
                         {QStringLiteral("VENCIMENTO"), {}, 10},
                         {QStringLiteral("ALINEA"), {}, 5},
                         {QStringLiteral("NOME"), {}, 28},
                         {QStringLiteral("CODCLIENTE"), {}, 7}});
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); });
    // The customer's name takes what is left of the width.
    Grid->horizontalHeader()->setSectionResizeMode(9, QHeaderView::Stretch);
    // Returned red; due today or earlier orange.
    Grid->modelo()->corTexto = [q](int row) -> QColor {
        // The colour function can be asked about rows while the list is closed or shrinking, so
        // anything out of range gets the default colour.
        if (!q->active() || row >= q->recordCount())
            return {};
        // A cheque with any non-blank ALINEA is red even when it is also due, because this test
        // runs before the date test.
        if (!q->rowValue(row, q->field(QStringLiteral("ALINEA"))->index()).toString().trimmed().isEmpty())
            return QColor(Qt::red);
        const QDate venc = q->rowValue(row, q->field(QStringLiteral("VENCIMENTO"))->index()).toDate();
        // Due today or earlier counts: with today as the date, a cheque due today or yesterday
        // turns orange and one due tomorrow keeps the default colour.
        if (venc.isValid() && venc <= QDate::currentDate())
            return QColor(0xE0, 0x70, 0x00);
        return {};
    };
    int largura = 0;
    for (int i = 0; i < Grid->modelo()->columnCount(); ++i)
        largura += Grid->columnWidth(i);
    layoutgrade::Carregar(Grid, layoutgrade::Arquivo(this, Grid));
    return largura;
}

void TFPesqCHCarteiraPPgto::montarBotoes() {
    EdTotal = new ui::ValorEdit(this);
    EdTotal->setObjectName(QStringLiteral("EdTotal"));
    EdTotal->setReadOnly(true);
    EdTotal->setFocusPolicy(Qt::NoFocus);
    EdTotal->setAlignment(Qt::AlignRight);
    // Fixed to fit the widest expected total plus 16 pixels of margin, so the layout does not
    // change size as values change.
    EdTotal->setFixedWidth(EdTotal->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);

    BtnTodos = botao("BtnTodos", "Todos  F5", this);
    BtnData = botao("BtnData", "Data  F4", this);
    BtnPeriodo = botao("BtnPeriodo", "Período  F8", this);
    BtnCpfCnpj = botao("BtnCpfCnpj", "CPF\\CNPJ  F9", this);
    BtnCliente = botao("BtnCliente", "Cliente  F3", this);
    BtnNrCheque = botao("BtnNrCheque", "Nr.Cheque", this);
    BtnConfirmar = botao("BtnConfirmar", "Confirmar  F6", this);
    BtnCancelar = botao("BtnCancelar", "Cancelar  Esc", this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("▦"));
    SpeedButton1->setToolTip(QStringLiteral("Configurar Grade"));

    ui::ligar(BtnTodos, &QPushButton::clicked, this, [this] { PesquisarTodos(); });
    ui::ligar(BtnData, &QPushButton::clicked, this, [this] { PesquisarData(); });
    ui::ligar(BtnPeriodo, &QPushButton::clicked, this, [this] { PesquisarPeriodo(); });
    ui::ligar(BtnCpfCnpj, &QPushButton::clicked, this, [this] { PesquisarCpfCnpj(); });
    ui::ligar(BtnCliente, &QPushButton::clicked, this, [this] { PesquisarCliente(); });
    ui::ligar(BtnNrCheque, &QPushButton::clicked, this, [this] { PesquisarNrCheque(); });
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFPesqCHCarteiraPPgto::BtnConfirmarClick);
    // Cancel goes through reject, which reaches done, so the grid layout is saved on this path as
    // well.
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui::ligar(SpeedButton1, &QToolButton::clicked, this, &TFPesqCHCarteiraPPgto::SpeedButton1Click);
    // Activating a row (double-click or similar) confirms the row as the choice.
    ui::ligar(Grid, &DbGrid::linhaAtivada, this, [this] { BtnConfirmarClick(); });
}

void TFPesqCHCarteiraPPgto::montarLayout(int largura) {
    auto* pesquisas = new QHBoxLayout;
    pesquisas->addWidget(SpeedButton1);
    for (QPushButton* b : {BtnTodos, BtnData, BtnPeriodo, BtnCpfCnpj, BtnCliente, BtnNrCheque})
        pesquisas->addWidget(b);
    pesquisas->addStretch();
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total"), this));
    rodape->addWidget(EdTotal);
    rodape->addStretch();
    rodape->addWidget(BtnConfirmar);
    rodape->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addLayout(pesquisas);
    lay->addWidget(Grid);
    lay->addLayout(rodape);
    // The extra 44 pixels leave room for margins and frame around the columns.
    resize(largura + 44, 420);
}

void TFPesqCHCarteiraPPgto::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F5:
            PesquisarTodos();
            return true;
        case Qt::Key_F4:
            PesquisarData();
            return true;
        case Qt::Key_F8:
            PesquisarPeriodo();
            return true;
        case Qt::Key_F9:
            PesquisarCpfCnpj();
            return true;
        case Qt::Key_F3:
            PesquisarCliente();
            return true;
        case Qt::Key_F6:
            BtnConfirmarClick();
            return true;
        case Qt::Key_F12:
            calculadora::Abrir(this);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter confirms only while the grid has focus; elsewhere it returns false so the
            // focused widget handles the key itself.
            if (foco == Grid) {
                BtnConfirmarClick();
                return true;
            }
            return false;
        case Qt::Key_Escape:
            // Escape rejects like Cancel, so the layout is saved.
            reject();
            return true;
        default:
            return false;
        }
    });
}

void TFPesqCHCarteiraPPgto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The total is computed at showing time because the list may already hold rows from an earlier
    // search.
    AtualizarTotal();
    // Focus on the grid makes Enter and the arrow keys work on the list at once.
    Grid->setFocus();
}

// Sums VALOR over every row of the list; a closed list shows 0.
void TFPesqCHCarteiraPPgto::AtualizarTotal() {
    db::Dataset* q = lista();
    double total = 0;
    if (q->active()) {
        const int v = q->field(QStringLiteral("VALOR"))->index();
        for (int r = 0; r < q->recordCount(); ++r)
            total += q->rowValue(r, v).toDouble();
    }
    EdTotal->setValue(total);
}

bool TFPesqCHCarteiraPPgto::pesquisar(const QString& filtro, const QVariantMap& parametros) {
    try {
        // The busy cursor lasts to the end of the try block, so it is restored even when the query
        // throws.
        db::BusyCursor espera;
        TDmMovimento* m = DmMovimento();
        // The filter is applied before the parameters, because the names set below are
        // placeholders inside that filter text, such as :DATA.
        m->FiltrarChequesReceber(filtro);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            m->QPesquisaCheques->paramByName(it.key()).setValue(it.value());
        m->QPesquisaCheques->open();
    } catch (const std::exception& ex) {
        // The list stays closed until the next search.
        Erro(QString::fromUtf8(ex.what()));
    }
    // Runs after a failed open as well, so the total matches whatever state the list was left in.
    AtualizarTotal();
    // The result says only that a search was run; it is false only on paths that return before
    // reaching here.
    return true;
}

bool TFPesqCHCarteiraPPgto::PedirTexto(QWidget* parent, const QString& prompt, QString& texto) {
    // The prompt starts empty every time.
    texto.clear();
    return PerguntarTexto(QStringLiteral("Pesquisa"), prompt, texto, parent);
}

void TFPesqCHCarteiraPPgto::done(int r) {
    // Saved on every close, whether by Confirmar, Cancel, Escape or the window frame.
    layoutgrade::Salvar(Grid, layoutgrade::Arquivo(this, Grid));
    QDialog::done(r);
}

bool TFPesqCHCarteiraPPgto::porTexto(const QString& prompt, const std::function<QString(const QString&)>& peca) {
    QString texto;
    // A cancelled prompt returns before pesquisar, leaving the list as it was.
    if (!PedirTexto(this, prompt, texto))
        return false;
    // The escaped text is handed to the builder; typing 123 in the CPF search gives the filter AND
    // SP.CPFCNPJ='123'.
    return pesquisar(peca(sqltexto::Escapar(texto)), {});
}

bool TFPesqCHCarteiraPPgto::PesquisarTodos() { return pesquisar(QString(), {}); }

bool TFPesqCHCarteiraPPgto::PesquisarData() {
    TFData dlg(this);
    if (execModal(&dlg) != QDialog::Accepted)
        return false;
    QDate data;
    try {
        // ConverterData throws on text it cannot read; the message is shown and the list is left
        // unchanged.
        data = ConverterData(dlg.EdData->text());
    } catch (const std::exception& ex) {
        Erro(QString::fromUtf8(ex.what()));
        return false;
    }
    return pesquisar(QStringLiteral("AND SP.VENCIMENTO=:DATA"), {{QStringLiteral("DATA"), data}});
}

bool TFPesqCHCarteiraPPgto::PesquisarPeriodo() {
    TFPeriodo dlg(this);
    if (execModal(&dlg) != QDialog::Accepted)
        return false;
    QDate inicio, fim;
    try {
        inicio = ConverterData(dlg.EdDataI->text());
        fim = ConverterData(dlg.EdDataF->text());
    } catch (const std::exception& ex) {
        Erro(QString::fromUtf8(ex.what()));
        return false;
    }
    // Both ends are inclusive: a period from the 1st to the 10th includes cheques due on the 1st
    // and on the 10th.
    return pesquisar(QStringLiteral("AND SP.VENCIMENTO>=:DATAI AND SP.VENCIMENTO<=:DATAF "),
                     {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), fim}});
}

bool TFPesqCHCarteiraPPgto::PesquisarCpfCnpj() {
    return porTexto(u"Digite o CPF ou CNPJ, apenas os números!"_s,
                    [](const QString& t) { return QStringLiteral("AND SP.CPFCNPJ='") + t + QLatin1Char('\''); });
}

bool TFPesqCHCarteiraPPgto::PesquisarCliente() {
    // Matches names that start with the text, ignoring case: ABC gives AND UPPER(SP.NOME) LIKE
    // UPPER('ABC%').
    return porTexto(u"Digite o nome do cliente"_s, [](const QString& t) {
        return QStringLiteral("AND UPPER(SP.NOME) LIKE UPPER('") + t + QStringLiteral("%") + QStringLiteral("'") +
               QStringLiteral(")");
    });
}

bool TFPesqCHCarteiraPPgto::PesquisarNrCheque() {
    return porTexto(u"Digite o Número do Cheque!"_s,
                    [](const QString& t) { return QStringLiteral("AND SP.NRCHEQUE='") + t + QLatin1Char('\''); });
}

void TFPesqCHCarteiraPPgto::BtnConfirmarClick() {
    db::Dataset* q = lista();
    // An empty list is no choice.
    done(q->active() && !q->isEmpty() ? QDialog::Accepted : QDialog::Rejected);
}

void TFPesqCHCarteiraPPgto::SpeedButton1Click() {
    // The grid configuration opens only for users cleared by the access check.
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("GRADE"), QStringLiteral("Cheques a Receber"), true))
        return;
    telas::abrir(telas::nomes::TFConfigGrids, this, Grid);
}
