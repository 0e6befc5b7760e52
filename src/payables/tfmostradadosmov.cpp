/*
 * Shows one movement read-only, loaded by its code. The constructor creates eight datasets owned
 * by the dialog, builds the heading boxes, grids and layout, and then abrir binds CODMOVIMENTO on
 * every dataset, opens them all and lets preencher copy the current row of the summary datasets
 * into the heading boxes. Those boxes are kept in caixas_ under their label text, which is also
 * the key texto reads. The installment list's current row drives both LbCodigo and the Ctrl+M
 * payments window. F9 copies that row's boleto line or PIX code, and done closes the payments
 * window and every dataset before the dialog finishes.
 */
#include "payables/tfmostradadosmov.h"

#include "common/boleto.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "payables/movimento_cores.h"
#include "payables/tfmostrapgtoparcelas.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modal.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The money display format, shared by the cheque and installment value fields and by preencher's
// money boxes.
const QString kMoeda = QStringLiteral("#,##0.00");

// The current installment's boleto line, as printed, or PIX code.
QString codigoMostrado(db::Dataset* d) {
    // With no open list or no row the result is an empty string, so the label clears instead of
    // reading fields of a row that does not exist.
    if (!d->active() || d->isEmpty())
        return {};
    // The boleto line wins; PIX is shown only when the line is empty. Both come from a LEFT JOIN,
    // so an installment with no codes row gives two empty strings and an empty label.
    if (const QString linha = d->field(QStringLiteral("LINHADIGITAVEL"))->asString(); !linha.isEmpty())
        return QStringLiteral("Boleto: %1   (F9 copia)").arg(boleto::formatarLinha(linha));
    // Whatever its length, the PIX code is cut to 40 characters and always followed by an
    // ellipsis. Only copiarCodigo hands over the full code.
    if (const QString pix = d->field(QStringLiteral("PIX"))->asString(); !pix.isEmpty())
        return QStringLiteral("PIX: %1…   (F9 copia)").arg(pix.left(40));
    return {};
}
} // namespace

TFMostraDadosMov::TFMostraDadosMov(int codMovimento, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMostraDadosMov"));
    setWindowTitle(u"Detalhes"_s);
    // The order matters: the grids are bound to the datasets made here, montarCabecalho fills
    // caixas_ before preencher writes into it, and abrir runs last, once every widget it fills
    // exists.
    criarConsultas();
    QGridLayout* cab = montarCabecalho();
    montarGrades();
    montarLayout(cab);
    montarAcoes();
    abrir(codMovimento);
}

void TFMostraDadosMov::criarConsultas() {
    TDm* dm = Dm();
    // Giving each dataset the dialog as parent ties its lifetime to the window. The name passed is
    // the dataset's name in the data module.
    const auto novo = [this, dm](const char* nome, const char* sql) {
        db::Dataset* d = dm->novoDataset(QString::fromLatin1(nome));
        d->setParent(this);
        d->setSql(QString::fromUtf8(sql));
        return d;
    };
    // Every query takes the single parameter :CODMOVIMENTO, which abrir binds. The movement's
    // heading row comes from a stored procedure selected by that code.
    QMovimento = novo("QMovimento", "SELECT * FROM SPDADOSMOVPORCODIGO(:CODMOVIMENTO);");
    // The LEFT JOIN on DINHEIRO keeps the account row when there is no cash part; DINHEIRO is then
    // null and preencher leaves "Em Dinheiro" blank.
    QContas = novo("QContas", "SELECT  PG.DESCRICAO, D.VALOR AS DINHEIRO FROM CONTASPAGARRECEBER  CPR JOIN "
                              "PLANOSPAGAMENTO     PG   ON (PG.CODPLANOPGTO   = CPR.CODPLANOPGTO) LEFT JOIN DINHEIRO   "
                              "    D    ON (D.CODCONTA        = CPR.CODCONTA) WHERE CPR.CODMOVIMENTO=:CODMOVIMENTO");
    QAcresDesc = novo("QAcresDesc", "SELECT  D.* FROM DADOSMOVIMENTO D WHERE D.CODMOVIMENTO=:CODMOVIMENTO");
    QDespesasReceitas =
        novo("QDespesasReceitas", "SELECT  D.* FROM DESPESASRECEITAS D WHERE D.CODMOVIMENTO=:CODMOVIMENTO");
    QProdutos = novo("QProdutos", "SELECT * FROM SPITENSMOV(:CODMOVIMENTO)");
    // Cheques are reached through the movement's accounts. Deposit date and return reason come
    // from left joins, so a cheque never deposited or returned is still listed, with those columns
    // null.
    QCheques = novo("QCheques",
                    "SELECT  CH.*, CD.DATADEPOSITO, CV.ALINEA FROM CONTASPAGARRECEBER  CPR JOIN CHCONTAS            CC "
                    "  ON (CC.CODCONTA       = CPR.CODCONTA) JOIN CHEQUES             CH   ON (CH.CODCHEQUE      = "
                    "CC.CODCHEQUE) LEFT JOIN  CHDEPOSITADOS CD   ON (CD.CODCHEQUE      = CH.CODCHEQUE) LEFT JOIN  "
                    "CHDEVOLVIDOS  CV   ON (CV.CODCHEQUE      = CH.CODCHEQUE) WHERE CPR.CODMOVIMENTO=:CODMOVIMENTO");
    // With the boleto line or PIX code each installment keeps (a table of this program's own).
    QParcelas = novo(
        "QParcelas",
        "SELECT  PG.DESCRICAO, P.*, PC.LINHADIGITAVEL, PC.PIX FROM CONTASPAGARRECEBER CPR JOIN PLANOSPAGAMENTO     PG  "
        " ON (PG.CODPLANOPGTO   = CPR.CODPLANOPGTO) JOIN PARCELASCONTAS      P   ON (P.CODCONTA       = CPR.CODCONTA) "
        "LEFT JOIN PARCELASCODIGOS PC ON (PC.CODPARCELA = P.CODPARCELA) WHERE CPR.CODMOVIMENTO=:CODMOVIMENTO");
    // The LEFT JOIN keeps an expense whose type code has no match, with TIPODESPESA null.
    QDespesas = novo("QDespesas", "SELECT DM.*, TD.DESCRICAO AS TIPODESPESA FROM DESPESASMOV DM LEFT JOIN TIPODESPESA "
                                  "TD ON (TD.CODTIPODESPESA = DM.CODTIPODESPESA) WHERE DM.CODMOVIMENTO=:CODMOVIMENTO");
    TDmconf* conf = Dmconf();
    // Fields are declared as Double so they can carry a display format. Product quantities and
    // prices follow the formats in the configuration, so changing those there changes this grid.
    QProdutos->addField(QStringLiteral("QTD"), db::FieldType::Double)->displayFormat = conf->FormatoQuantidade();
    QProdutos->addField(QStringLiteral("VALOR"), db::FieldType::Double)->displayFormat = conf->FormatoPrecoVenda();
    QProdutos->addField(QStringLiteral("TOTAL"), db::FieldType::Double)->displayFormat = conf->FormatoPrecoVenda();
    QCheques->addField(QStringLiteral("VALOR"), db::FieldType::Double)->displayFormat = kMoeda;
    QParcelas->addField(QStringLiteral("VALORPARCELA"), db::FieldType::Double)->displayFormat = kMoeda;
}

QGridLayout* TFMostraDadosMov::montarCabecalho() {
    // Heading boxes, read-only.
    const auto caixa = [this](const QString& rotulo, int largura) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * largura + 16);
        caixas_.insert(rotulo, e);
        return e;
    };
    auto* cab = new QGridLayout;
    const QList<QPair<QString, int>> linha1{{u"Código"_s, 8}, {u"Data"_s, 10}, {u"Hora"_s, 8}, {u"Funcionário"_s, 24}};
    const QList<QPair<QString, int>> linha2{{u"Forma de Pagamento"_s, 20}, {u"Em Dinheiro"_s, 11}, {u"Desconto"_s, 11},
                                            {u"Acréscimo"_s, 11},          {u"Sub-Total"_s, 11},   {u"Total"_s, 11}};
    const QList<QPair<QString, int>> linha3{{u"Valor"_s, 11}, {u"Descrição"_s, 40}};
    int r = 0;
    // Each pair takes two grid rows, the label above its box, so r runs 0, 2, 4 and the boxes land
    // in rows 1, 3 and 5. "Descrição" spans four columns to fit its width of 40.
    for (const auto* linha : {&linha1, &linha2, &linha3}) {
        int c = 0;
        for (const auto& [rotulo, largura] : *linha) {
            cab->addWidget(new QLabel(rotulo, this), r, c);
            cab->addWidget(caixa(rotulo, largura), r + 1, c, 1, rotulo == u"Descrição"_s ? 4 : 1);
            ++c;
        }
        r += 2;
    }
    // Only the money boxes are right-aligned; the value() lookups rely on these labels having been
    // inserted by the loop above.
    for (const QString& n : {u"Em Dinheiro"_s, u"Desconto"_s, u"Acréscimo"_s, u"Sub-Total"_s, u"Total"_s, u"Valor"_s})
        caixas_.value(n)->setAlignment(Qt::AlignRight);
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->setReadOnly(true);
    // Limits the note to about three lines of text plus a 12-pixel margin, leaving the height to
    // the grids.
    MemoObs->setMaximumHeight(fontMetrics().height() * 3 + 12);
    return cab;
}

void TFMostraDadosMov::montarGrades() {
    // Every grid stretches its last column to fill the width left over by the given column widths.
    const auto grade = [this](const char* nome, db::Dataset* d, const QList<ColunaGrade>& colunas) {
        auto* g = new DbGrid(this);
        g->setObjectName(QString::fromLatin1(nome));
        g->setDataset(d, colunas);
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    GridProdutos = grade("GridProdutos", QProdutos,
                         {{QStringLiteral("CODPRODUTO"), u"Código"_s, 8},
                          {QStringLiteral("PRODUTO"), u"Produto"_s, 22},
                          {QStringLiteral("QTD"), u"Qtd"_s, 8},
                          {QStringLiteral("VALOR"), u"Valor"_s, 11},
                          {QStringLiteral("TOTAL"), u"Total"_s, 11}});
    GridCheques = grade("GridCheques", QCheques,
                        {{QStringLiteral("NRCHEQUE"), u"Nº Cheque"_s, 9},
                         {QStringLiteral("AGENCIA"), u"Agência"_s, 7},
                         {QStringLiteral("CONTA"), u"Conta"_s, 9},
                         {QStringLiteral("BANCO"), u"Banco"_s, 5},
                         {QStringLiteral("VALOR"), u"Valor"_s, 11},
                         {QStringLiteral("CPFCNPJ"), u"CPF\\CNPJ"_s, 16},
                         {QStringLiteral("VENCIMENTO"), u"Vencimento"_s, 10},
                         {QStringLiteral("DATADEPOSITO"), u"Dt. Depósito"_s, 10},
                         {QStringLiteral("ALINEA"), u"Alínea"_s, 6}});
    GridParcelas = grade("GridParcelas", QParcelas,
                         {{QStringLiteral("NRPARCELA"), u"Nº Parcela"_s, 9},
                          {QStringLiteral("VALORPARCELA"), u"Valor"_s, 12},
                          {QStringLiteral("VENCIMENTO"), u"Vencimento"_s, 11}});
    // The text colour of each row is decided by the cores functions from the dataset and the row
    // index. Installments and cheques handed over use different rules.
    GridParcelas->modelo()->corTexto = [this](int row) { return cores::corParcela(QParcelas, row); };
    GridCheques->modelo()->corTexto = [this](int row) { return cores::corChequeEntregue(QCheques, row); };
}

void TFMostraDadosMov::montarLayout(QGridLayout* cab) {
    auto* baixo = new QGridLayout;
    baixo->addWidget(new QLabel(u"Produtos"_s, this), 0, 0);
    baixo->addWidget(new QLabel(u"Parcelas"_s, this), 0, 1);
    baixo->addWidget(GridProdutos, 1, 0);
    auto* parcelas = new QVBoxLayout;
    parcelas->setSpacing(2);
    parcelas->addWidget(GridParcelas, 1);
    LbCodigo = new QLabel(this);
    LbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    LbCodigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    parcelas->addWidget(LbCodigo);
    baixo->addLayout(parcelas, 1, 1);
    // The label is refreshed both when the current installment moves and when the list is reset by
    // a reopen. That way abrir's reopen also clears or refreshes it.
    const auto mostrarCodigo = [this] { LbCodigo->setText(codigoMostrado(QParcelas)); };
    connect(QParcelas, &db::Dataset::currentChanged, this, mostrarCodigo);
    connect(QParcelas, &db::Dataset::rowsReset, this, mostrarCodigo);
    baixo->addWidget(new QLabel(u"Cheques"_s, this), 2, 0, 1, 2);
    baixo->addWidget(GridCheques, 3, 0, 1, 2);
    // Products get three parts of the width and installments two.
    baixo->setColumnStretch(0, 3);
    baixo->setColumnStretch(1, 2);

    auto* sair = new QLabel(u"Para Sair Pressione Esc"_s, this);
    sair->setAlignment(Qt::AlignCenter);
    ui::aplicar(sair, ui::Aparencia::FaixaRodape);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(cab);
    lay->addWidget(MemoObs);
    lay->addLayout(baixo, 1);
    lay->addWidget(sair);
    resize(980, 640);
}

void TFMostraDadosMov::montarAcoes() {
    MnMostraPgto = new QAction(u"Mostra Pagamentos"_s, this);
    // The WindowShortcut context plus addAction makes Ctrl+M work from any widget in the dialog.
    // ActionsContextMenu lists both actions on a right-click.
    MnMostraPgto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    MnMostraPgto->setShortcutContext(Qt::WindowShortcut);
    addAction(MnMostraPgto);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Handing over QParcelas makes the payments window follow this dialog's installment list while
    // the user moves through it.
    ui::ligar(MnMostraPgto, &QAction::triggered, this, [this] { TFMostraPgtoParcelas::mostrar(QParcelas, this); });
    MnCopiarCodigo = new QAction(u"Copiar Boleto ou PIX"_s, this);
    MnCopiarCodigo->setShortcut(QKeySequence(Qt::Key_F9));
    MnCopiarCodigo->setShortcutContext(Qt::WindowShortcut);
    addAction(MnCopiarCodigo);
    ui::ligar(MnCopiarCodigo, &QAction::triggered, this, [this] { copiarCodigo(); });
}

TFMostraDadosMov::~TFMostraDadosMov() = default;

// Each dataset is closed before its parameter is set and then reopened, so a second call with
// another code re-queries everything. preencher runs only after all lists are open.
void TFMostraDadosMov::abrir(int codMovimento) {
    QMovimento->close();
    QMovimento->paramByName(QStringLiteral("CODMOVIMENTO")).setValue(codMovimento);
    QMovimento->open();
    for (db::Dataset* d : {QContas, QAcresDesc, QDespesasReceitas, QProdutos, QCheques, QParcelas, QDespesas}) {
        d->close();
        d->paramByName(QStringLiteral("CODMOVIMENTO")).setValue(codMovimento);
        d->open();
    }
    preencher();
}

void TFMostraDadosMov::preencher() {
    // Reads the current row only, which is the first row right after open. It returns null for a
    // closed or empty list and for a field the query does not return.
    const auto valor = [](db::Dataset* d, const char* campo) -> QVariant {
        if (!d->active() || d->isEmpty())
            return {};
        db::Field* f = d->findField(QString::fromLatin1(campo));
        return f && f->index() >= 0 ? f->value() : QVariant();
    };
    // A null value gives an empty box rather than a formatted zero.
    const auto dinheiro = [](const QVariant& v) {
        return v.isNull() ? QString() : db::formatFloat(kMoeda, v.toDouble());
    };
    const auto pus = [this](const QString& rotulo, const QString& t) { caixas_.value(rotulo)->setText(t); };
    pus(u"Código"_s, valor(QMovimento, "CODMOVIMENTO").toString());
    pus(u"Data"_s, valor(QMovimento, "DATA").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    pus(u"Hora"_s, valor(QMovimento, "HORA").toTime().toString(QStringLiteral("hh:mm")));
    pus(u"Funcionário"_s, valor(QMovimento, "FUNCIONARIO").toString());
    pus(u"Forma de Pagamento"_s, valor(QContas, "DESCRICAO").toString());
    pus(u"Em Dinheiro"_s, dinheiro(valor(QContas, "DINHEIRO")));
    // Shows the amount followed by its type. A discount of 10 with type "$" becomes the formatted
    // 10, a space and "$". With no amount the box stays empty and the type is not shown.
    const auto ajuste = [&](const char* campo, const char* tipo) {
        const QVariant v = valor(QAcresDesc, campo);
        return v.isNull() ? QString() : dinheiro(v) + QLatin1Char(' ') + valor(QAcresDesc, tipo).toString();
    };
    pus(u"Desconto"_s, ajuste("DESCONTO", "TIPODESCONTO"));
    pus(u"Acréscimo"_s, ajuste("ACRESCIMO", "TIPOACRESCIMO"));
    pus(u"Sub-Total"_s, dinheiro(valor(QAcresDesc, "VALORMOVIMENTO")));
    pus(u"Total"_s, dinheiro(valor(QAcresDesc, "TOTALFINAL")));
    pus(u"Valor"_s, dinheiro(valor(QDespesasReceitas, "VALOR")));
    pus(u"Descrição"_s, valor(QDespesasReceitas, "DESCRICAO").toString());
    // The note comes from the expense row's OBS; with no expense row the memo is emptied.
    MemoObs->setPlainText(valor(QDespesasReceitas, "OBS").toString());
}

// Nothing happens without a current installment, and no message is shown in that case.
void TFMostraDadosMov::copiarCodigo() {
    if (!QParcelas->active() || QParcelas->isEmpty())
        return;
    const QString linha = QParcelas->field(QStringLiteral("LINHADIGITAVEL"))->asString();
    // The same precedence as the label: the boleto line first, and PIX only when the line is
    // empty.
    const QString codigo = linha.isEmpty() ? QParcelas->field(QStringLiteral("PIX"))->asString() : linha;
    if (codigo.isEmpty()) {
        Mensagem(u"A parcela não tem boleto nem PIX."_s);
        return;
    }
    QGuiApplication::clipboard()->setText(codigo);
}

// Returns an empty string for a label that has no box, since the hash yields nullptr then.
QString TFMostraDadosMov::texto(const QString& rotulo) const {
    QLineEdit* e = caixas_.value(rotulo);
    return e ? e->text() : QString();
}

// Shortcuts are dispatched first, so a key bound to an action never reaches the Escape test or the
// base class.
void TFMostraDadosMov::keyPressEvent(QKeyEvent* e) {
    if (ui::dispararAtalho(this, e))
        return;
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFMostraDadosMov::done(int r) {
    // The payments window follows QParcelas, so it is closed before that list is closed under it.
    TFMostraPgtoParcelas::fechar();
    for (db::Dataset* d :
         {QMovimento, QContas, QAcresDesc, QDespesasReceitas, QProdutos, QCheques, QParcelas, QDespesas})
        d->close();
    QDialog::done(r);
}
