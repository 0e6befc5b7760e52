/*
 * Searches expense movements into the movement module's QLocDESPREC dataset and shows them in a
 * grid; Confirmar accepts only when the list has rows. Every search path (code, document number,
 * supplier, date, period, plan of accounts) builds a SQL fragment that is appended to kBase. It
 * passes that fragment, with any named parameters, to pesquisar, which rebuilds the query, binds,
 * opens and goes to the last row. The code/document order is read from local configuration on show
 * and written back, with the grid's column layout, in done. Keys pass through a KeyPreview and an
 * application-wide filter that takes F12.
 */
#include "payables/tflocdesprec.h"
#include "dialogs/exportargrade.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "data/sqltexto.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "dialogs/dialogos.h"
#include "dialogs/layoutgrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperguntatexto.h"
#include "dialogs/tfperiodo.h"
#include "payables/tfloccpr.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/db/queries.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

// Expense movements only.
const QString kBase = QStringLiteral("WHERE SP.TIPO IN ('DP')");
// Where the chosen order is remembered, read back from the same place.
const QString kSecaoOrdem = QStringLiteral("CHECK");
// Serves as the dialog's object name and as the configuration key for the remembered order.
const QString kChave = QStringLiteral("FLocDespRec");

db::Dataset* lista() { return DmMovimento()->QLocDESPREC; }

// Like ui::botao, plus a tooltip taken from UTF-8 text.
QPushButton* botaoComDica(const char* nome, const char* texto, const char* dica, QWidget* parent) {
    QPushButton* b = ui::botao(nome, texto, parent);
    b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace

// ligarAcoes runs last because it connects and filters the widgets built by the three calls before
// it.
TFLocDespRec::TFLocDespRec(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(kChave);
    setWindowTitle(u"Movimentação de Produtos"_s);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 12);
    lay->addWidget(dialogos::titulo(u"Pesquisar Despesas"_s, this));

    montarPesquisa(lay);
    montarGrade(lay);
    montarBotoes(lay);
    ligarAcoes();
}

void TFLocDespRec::montarPesquisa(QVBoxLayout* lay) {
    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(u"EdPesquisa"_s);
    EdPesquisa->setPlaceholderText(u"Código"_s);
    BtnPesquisa = botaoComDica("BtnPesquisa", "F3", "Pesquisar Movimentação por código", this);
    EdDocumento = new QLineEdit(this);
    EdDocumento->setObjectName(u"EdDocumento"_s);
    EdDocumento->setPlaceholderText(u"Nr. de Documento (NF)"_s);
    BtnDocumento = botaoComDica("BtnDocumento", "F5", "Pesquisar Movimentação por nr de Documento (NF)", this);
    RbCodigo = new QRadioButton(u"Código"_s, this);
    RbCodigo->setObjectName(u"RbCodigo"_s);
    RbCodigo->setChecked(true);
    RbDoc = new QRadioButton(u"Nr. de Doc."_s, this);
    RbDoc->setObjectName(u"RbDoc"_s);
    auto* caixaOrdem = new QGroupBox(u"Ordenar por"_s, this);
    auto* layOrdem = new QHBoxLayout(caixaOrdem);
    layOrdem->addWidget(RbCodigo);
    layOrdem->addWidget(RbDoc);

    for (QPushButton* b : {BtnPesquisa, BtnDocumento})
        b->setMaximumWidth(56);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(u"Código"_s, this), 0, 0);
    topo->addWidget(new QLabel(u"Nr. Documento"_s, this), 0, 2);
    topo->addWidget(EdPesquisa, 1, 0);
    topo->addWidget(BtnPesquisa, 1, 1);
    topo->addWidget(EdDocumento, 1, 2);
    topo->addWidget(BtnDocumento, 1, 3);
    // The order box spans both rows at column 4, and stretching column 5 pushes spare width to the
    // right of the search boxes.
    topo->addWidget(caixaOrdem, 0, 4, 2, 1);
    topo->setColumnStretch(5, 1);
    lay->addLayout(topo);
}

void TFLocDespRec::montarGrade(QVBoxLayout* lay) {
    Grid = new DbGrid(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setDataset(lista(), {{u"CODMOVIMENTO"_s, u"Código"_s, 7},
                               {u"NRDOCUMENTO"_s, {}, 11},
                               {u"DATA"_s, u"Data"_s, 10},
                               {u"CODIGOCONTABIL"_s, {}, 9},
                               {u"PLANODECONTAS"_s, {}, 18},
                               {u"CODPESSOA"_s, u"Cod. Forn"_s, 6},
                               {u"NOMEPESSOA"_s, u"Fornecedor"_s, 22},
                               {u"SITUACAO"_s, {}, 3},
                               {u"VALOR"_s, u"Valor"_s, 11}});
    // Exported grids are titled with the window title followed by the filter described from the
    // grid's parameters.
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); });
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Odd record numbers (the first, third, ...) on a light background; the situation colours the text.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? QColor(0xED, 0xF4, 0xFC) : QColor(Qt::white); };
    // Reads SITUACAO of the row straight from the dataset, trimmed, so a padded "C " still counts
    // as C. C is red, CO green, anything else black. A missing field or a row past the end (row 5
    // of 5 records) returns an invalid colour.
    Grid->modelo()->corTexto = [](int row) -> QColor {
        db::Dataset* d = lista();
        db::Field* f = d->findField(u"SITUACAO"_s);
        if (!f || row >= d->recordCount())
            return {};
        const QString s = d->rowValue(row, f->index()).toString().trimmed();
        if (s == QLatin1String("C"))
            return QColor(Qt::red);
        if (s == QLatin1String("CO"))
            return QColor(0x00, 0x80, 0x00);
        return QColor(Qt::black);
    };
    lay->addWidget(Grid, 1);
    // Loaded after the columns are set, so a saved layout overrides the default widths above.
    layoutgrade::Carregar(Grid, layoutgrade::Arquivo(this, Grid));
}

void TFLocDespRec::montarBotoes(QVBoxLayout* lay) {
    BtnColunas = botaoComDica("BtnColunas", "Colunas", "Configurar Colunas que devem aparecer na grade", this);
    BtnFornecedor = ui::botao("BtnFornecedor", "Fornecedor F8", this);
    BtnData = ui::botao("BtnData", "Data F11", this);
    BtnPeriodo = ui::botao("BtnPeriodo", "Período F12", this);
    BtnPlanoContas = ui::botao("BtnPlanoContas", "Plan. Contas F4", this);
    BtnConfirmar = ui::botao("BtnConfirmar", "Confirmar", this);
    BtnVoltar = ui::botao("BtnVoltar", "Voltar Esc", this);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnColunas, BtnFornecedor, BtnData, BtnPeriodo, BtnPlanoContas})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnVoltar);
    lay->addLayout(botoes);
    resize(1040, 540);
}

void TFLocDespRec::ligarAcoes() {
    ui::ligar(BtnPesquisa, &QPushButton::clicked, this, &TFLocDespRec::EdPesquisaEnter);
    ui::ligar(BtnDocumento, &QPushButton::clicked, this, &TFLocDespRec::EdDocumentoEnter);
    ui::ligar(BtnFornecedor, &QPushButton::clicked, this, &TFLocDespRec::BtnFornecedorClick);
    ui::ligar(BtnData, &QPushButton::clicked, this, &TFLocDespRec::BtnDataClick);
    ui::ligar(BtnPeriodo, &QPushButton::clicked, this, &TFLocDespRec::BtnPeriodoClick);
    ui::ligar(BtnPlanoContas, &QPushButton::clicked, this, &TFLocDespRec::BtnPlanoContasClick);
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFLocDespRec::BtnConfirmarClick);
    ui::ligar(BtnColunas, &QPushButton::clicked, this, &TFLocDespRec::BtnColunasClick);
    connect(BtnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row goes through the same guarded confirmation as the Confirmar button and
    // Enter on the grid.
    connect(Grid, &DbGrid::linhaAtivada, this, [this](int) { ui::protegido([this] { BtnConfirmarClick(); }); });
    // The preview sees keys before the focused widget; tecla returning true swallows the key.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) { return tecla(foco, k); });
    // F12 is this dialog's period search, not the calculator's: seen before the program-wide shortcut.
    qApp->installEventFilter(this);
}

// qApp is checked because the application object may already be gone when the dialog is destroyed.
TFLocDespRec::~TFLocDespRec() {
    if (qApp)
        qApp->removeEventFilter(this);
}

// Takes F12 only while the dialog is visible, and only when the event targets the focused widget
// inside this window. So a press meant for another window, or the same press seen at another
// receiver, is left alone. Returning true keeps the program-wide shortcut from seeing it.
bool TFLocDespRec::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F12 && isVisible() &&
        o == QApplication::focusWidget() && static_cast<QWidget*>(o)->window() == this) {
        BtnPeriodo->click();
        return true;
    }
    return ui::BorderlessDialog::eventFilter(o, e);
}

bool TFLocDespRec::tecla(QWidget* foco, QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_F3:
        EdPesquisa->setFocus();
        return true;
    case Qt::Key_F5:
        EdDocumento->setFocus();
        return true;
    case Qt::Key_F4:
        BtnPlanoContas->click();
        return true;
    case Qt::Key_F8:
        BtnFornecedor->click();
        return true;
    case Qt::Key_F11:
        BtnData->click();
        return true;
    case Qt::Key_Escape:
        BtnVoltar->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter means search in the two edit boxes and confirm on the grid; anywhere else it is
        // passed on untouched.
        if (foco == EdPesquisa) {
            ui::protegido([this] { EdPesquisaEnter(); });
            return true;
        }
        if (foco == EdDocumento) {
            ui::protegido([this] { EdDocumentoEnter(); });
            return true;
        }
        if (foco == Grid) {
            ui::protegido([this] { BtnConfirmarClick(); });
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Each showing starts from an empty code box and lists today's movements, unordered. The guard
// keeps a failing query from escaping the show event.
void TFLocDespRec::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    EdPesquisa->clear();
    EdPesquisa->setFocus();
    // Only "DOC", after trimming and upper-casing (so " doc " counts), selects document order;
    // anything else, an empty value included, selects code order.
    const QString ordemLida = LerIni(kSecaoOrdem, kChave).trimmed().toUpper();
    (ordemLida == QLatin1String("DOC") ? RbDoc : RbCodigo)->setChecked(true);
    ui::protegido([this] { pesquisar(u"AND DATA=:DATAI"_s, {{u"DATAI"_s, QDate::currentDate()}}, false); });
}

QString TFLocDespRec::ordem() const {
    return RbDoc->isChecked() ? u"ORDER BY SP.NRDOCUMENTO"_s : u"ORDER BY SP.CODMOVIMENTO"_s;
}

// The busy cursor lasts the whole call. Parameters are bound after the query text is rebuilt and
// before open, so they reach the query that runs. Calls that pass two arguments take the default
// for ordenar.
void TFLocDespRec::pesquisar(const QString& peca, const Parametros& parametros, bool ordenar) {
    db::BusyCursor ocupado;
    DmMovimento()->FiltrarDespRec(kBase + peca, ordenar ? ordem() : QString());
    for (const auto& [nome, valor] : parametros)
        lista()->paramByName(nome).setValue(valor);
    lista()->open();
    lista()->last();
    Grid->setFocus();
}

void TFLocDespRec::EdPesquisaEnter() {
    const QString texto = EdPesquisa->text().trimmed();
    // An empty code lists every expense movement, with no extra condition.
    if (texto.isEmpty()) {
        pesquisar(QString(), {});
        return;
    }
    bool ok = false;
    const qlonglong codigo = texto.toLongLong(&ok);
    // Accepts 0 to the int maximum: "12a" fails the conversion and "3000000000" is over the limit.
    // Only digits reach the SQL, so no quoting is needed.
    if (!ok || codigo < 0 || codigo > std::numeric_limits<int>::max()) {
        Mensagem(u"Digite um Número Válido"_s);
        return;
    }
    pesquisar(u"AND CODMOVIMENTO="_s + QString::number(codigo), {});
}

// The text is neither trimmed nor checked; an empty box searches for an empty quoted document
// number.
void TFLocDespRec::EdDocumentoEnter() { pesquisar(u"AND NRDOCUMENTO="_s + sqltexto::Aspas(EdDocumento->text()), {}); }

// Runs only when the supplier search was accepted and left a current record; its CODFORNECEDOR is
// matched against CODPESSOA.
void TFLocDespRec::BtnFornecedorClick() {
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    pesquisar(u"AND CODPESSOA="_s + sqltexto::Aspas(forn->field(u"CODFORNECEDOR"_s)->asString()), {});
}

void TFLocDespRec::BtnDataClick() {
    QDate data;
    // Converted before the list is touched: a wrong date leaves the list as it was.
    if (!PerguntarData(this, data))
        return;
    pesquisar(u"AND DATA=:DATAI"_s, {{u"DATAI"_s, data}});
}

void TFLocDespRec::BtnPeriodoClick() {
    QDate inicio, fim;
    if (!PerguntarPeriodo(this, inicio, fim))
        return;
    // Both ends of the period are inclusive: DATAI to DATAF, each date matched in full.
    pesquisar(u"AND DATA>=:DATAI AND DATA<=:DATAF"_s, {{u"DATAI"_s, inicio}, {u"DATAF"_s, fim}});
}

void TFLocDespRec::BtnPlanoContasClick() {
    QString texto;
    if (!PerguntarTexto(u"Plano de Contas"_s, u"Digite a Descrição"_s, texto, this))
        return;
    // A case-insensitive prefix match, with the text escaped inside the quotes before the percent
    // sign is added: "agua" gives LIKE UPPER('agua%').
    pesquisar(u"AND UPPER(PLANODECONTAS) LIKE UPPER('"_s + sqltexto::Escapar(texto) + u"%')"_s, {});
}

// With a closed or empty list the dialog stays open, so the caller never gets Accepted without a
// current record.
void TFLocDespRec::BtnConfirmarClick() {
    if (!lista()->active() || lista()->isEmpty())
        return;
    accept();
}

void TFLocDespRec::BtnColunasClick() { telas::abrir(telas::nomes::TFConfigGrids, this, Grid); }

// Whatever the result, Escape included, the column layout and the order ("DOC" or "COD", read back
// in showEvent) are saved before closing.
void TFLocDespRec::done(int r) {
    layoutgrade::Salvar(Grid, layoutgrade::Arquivo(this, Grid));
    dialogos::gravarSemFalhar(kSecaoOrdem, kChave, RbDoc->isChecked() ? u"DOC"_s : u"COD"_s);
    ui::BorderlessDialog::done(r);
}

// Each opening builds a fresh dialog on the stack, runs it modally and returns that result; the
// dialog is destroyed on return.
void registrarPesquisasDespesas() {
    telas::registrar(telas::nomes::TFLocDespRec, [](QWidget* p, QObject*) {
        TFLocDespRec f(p);
        return execModal(&f);
    });
    telas::registrar(telas::nomes::TFLocCPR, [](QWidget* p, QObject*) {
        TFLocCPR f(p);
        return execModal(&f);
    });
}
