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
#include <QVBoxLayout>

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

QString S(const char* s) { return QString::fromUtf8(s); }

// Expense movements only.
const QString kBase = QStringLiteral("WHERE SP.TIPO IN ('DP')");
// Where the chosen order is remembered, read back from the same place.
const QString kSecaoOrdem = QStringLiteral("CHECK");
const QString kChave = QStringLiteral("FLocDespRec");

db::Dataset* lista() { return DmMovimento()->QLocDESPREC; }

QPushButton* botaoComDica(const char* nome, const char* texto, const char* dica, QWidget* parent) {
    QPushButton* b = ui::botao(nome, texto, parent);
    b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace

TFLocDespRec::TFLocDespRec(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(kChave);
    setWindowTitle(S("Movimentação de Produtos"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 12);
    lay->addWidget(dialogos::titulo(S("Pesquisar Despesas"), this));

    montarPesquisa(lay);
    montarGrade(lay);
    montarBotoes(lay);
    ligarAcoes();
}

void TFLocDespRec::montarPesquisa(QVBoxLayout* lay) {
    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(S("EdPesquisa"));
    EdPesquisa->setPlaceholderText(S("Código"));
    BtnPesquisa = botaoComDica("BtnPesquisa", "F3", "Pesquisar Movimentação por código", this);
    EdDocumento = new QLineEdit(this);
    EdDocumento->setObjectName(S("EdDocumento"));
    EdDocumento->setPlaceholderText(S("Nr. de Documento (NF)"));
    BtnDocumento = botaoComDica("BtnDocumento", "F5", "Pesquisar Movimentação por nr de Documento (NF)", this);
    RbCodigo = new QRadioButton(S("Código"), this);
    RbCodigo->setObjectName(S("RbCodigo"));
    RbCodigo->setChecked(true);
    RbDoc = new QRadioButton(S("Nr. de Doc."), this);
    RbDoc->setObjectName(S("RbDoc"));
    auto* caixaOrdem = new QGroupBox(S("Ordenar por"), this);
    auto* layOrdem = new QHBoxLayout(caixaOrdem);
    layOrdem->addWidget(RbCodigo);
    layOrdem->addWidget(RbDoc);

    for (QPushButton* b : {BtnPesquisa, BtnDocumento})
        b->setMaximumWidth(56);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(S("Código"), this), 0, 0);
    topo->addWidget(new QLabel(S("Nr. Documento"), this), 0, 2);
    topo->addWidget(EdPesquisa, 1, 0);
    topo->addWidget(BtnPesquisa, 1, 1);
    topo->addWidget(EdDocumento, 1, 2);
    topo->addWidget(BtnDocumento, 1, 3);
    topo->addWidget(caixaOrdem, 0, 4, 2, 1);
    topo->setColumnStretch(5, 1);
    lay->addLayout(topo);
}

void TFLocDespRec::montarGrade(QVBoxLayout* lay) {
    Grid = new DbGrid(this);
    Grid->setObjectName(S("Grid"));
    Grid->setDataset(lista(), {{S("CODMOVIMENTO"), S("Código"), 7},
                               {S("NRDOCUMENTO"), {}, 11},
                               {S("DATA"), S("Data"), 10},
                               {S("CODIGOCONTABIL"), {}, 9},
                               {S("PLANODECONTAS"), {}, 18},
                               {S("CODPESSOA"), S("Cod. Forn"), 6},
                               {S("NOMEPESSOA"), S("Fornecedor"), 22},
                               {S("SITUACAO"), {}, 3},
                               {S("VALOR"), S("Valor"), 11}});
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); });
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Odd record numbers (the first, third, ...) on a light background; the situation colours the text.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? QColor(0xED, 0xF4, 0xFC) : QColor(Qt::white); };
    Grid->modelo()->corTexto = [](int row) -> QColor {
        db::Dataset* d = lista();
        db::Field* f = d->findField(S("SITUACAO"));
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
    connect(Grid, &DbGrid::linhaAtivada, this, [this](int) { ui::protegido([this] { BtnConfirmarClick(); }); });
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) { return tecla(foco, k); });
    // F12 is this dialog's period search, not the calculator's: seen before the program-wide shortcut.
    qApp->installEventFilter(this);
}

TFLocDespRec::~TFLocDespRec() {
    if (qApp)
        qApp->removeEventFilter(this);
}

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

void TFLocDespRec::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    EdPesquisa->clear();
    EdPesquisa->setFocus();
    const QString ordemLida = LerIni(kSecaoOrdem, kChave).trimmed().toUpper();
    (ordemLida == QLatin1String("DOC") ? RbDoc : RbCodigo)->setChecked(true);
    ui::protegido([this] { pesquisar(S("AND DATA=:DATAI"), {{S("DATAI"), QDate::currentDate()}}, false); });
}

QString TFLocDespRec::ordem() const {
    return RbDoc->isChecked() ? S("ORDER BY SP.NRDOCUMENTO") : S("ORDER BY SP.CODMOVIMENTO");
}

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
    if (texto.isEmpty()) {
        pesquisar(QString(), {});
        return;
    }
    bool ok = false;
    const qlonglong codigo = texto.toLongLong(&ok);
    if (!ok || codigo < 0 || codigo > std::numeric_limits<int>::max()) {
        Mensagem(S("Digite um Número Válido"));
        return;
    }
    pesquisar(S("AND CODMOVIMENTO=") + QString::number(codigo), {});
}

void TFLocDespRec::EdDocumentoEnter() { pesquisar(S("AND NRDOCUMENTO=") + sqltexto::Aspas(EdDocumento->text()), {}); }

void TFLocDespRec::BtnFornecedorClick() {
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    pesquisar(S("AND CODPESSOA=") + sqltexto::Aspas(forn->field(S("CODFORNECEDOR"))->asString()), {});
}

void TFLocDespRec::BtnDataClick() {
    QDate data;
    // Converted before the list is touched: a wrong date leaves the list as it was.
    if (!PerguntarData(this, data))
        return;
    pesquisar(S("AND DATA=:DATAI"), {{S("DATAI"), data}});
}

void TFLocDespRec::BtnPeriodoClick() {
    QDate inicio, fim;
    if (!PerguntarPeriodo(this, inicio, fim))
        return;
    pesquisar(S("AND DATA>=:DATAI AND DATA<=:DATAF"), {{S("DATAI"), inicio}, {S("DATAF"), fim}});
}

void TFLocDespRec::BtnPlanoContasClick() {
    QString texto;
    if (!PerguntarTexto(S("Plano de Contas"), S("Digite a Descrição"), texto, this))
        return;
    pesquisar(S("AND UPPER(PLANODECONTAS) LIKE UPPER('") + sqltexto::Escapar(texto) + S("%')"), {});
}

void TFLocDespRec::BtnConfirmarClick() {
    if (!lista()->active() || lista()->isEmpty())
        return;
    accept();
}

void TFLocDespRec::BtnColunasClick() { telas::abrir(telas::nomes::TFConfigGrids, this, Grid); }

void TFLocDespRec::done(int r) {
    layoutgrade::Salvar(Grid, layoutgrade::Arquivo(this, Grid));
    dialogos::gravarSemFalhar(kSecaoOrdem, kChave, RbDoc->isChecked() ? S("DOC") : S("COD"));
    ui::BorderlessDialog::done(r);
}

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
