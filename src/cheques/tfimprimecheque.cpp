#include "cheques/tfimprimecheque.h"

#include "common/configuracaolocal.h"
#include "common/extenso.h"
#include "common/utilitarios.h"
#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "platform/db/dataset.h"
#include "platform/db/database.h"
#include "platform/db/queries.h"
#include "platform/os/paths.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "reports/tfbuilder.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

const QString kSecao = QStringLiteral("CONF");
const QString kChTexto = QStringLiteral("CHTEXTO");
const QString kChRepetir = QStringLiteral("CHREPETIR");

// Letters a to z raised; whatever else the fill holds prints as typed.
QString maiusculasAZ(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

QString entreAspas(QString s) {
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

TFImprimeCheque::TFImprimeCheque(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FImprimeCheque"));
    setWindowTitle(QStringLiteral("Imprimir Cheque"));

    host = std::make_unique<TFBuilder>();
    DmAuxiliar()->AbrirRelatorios(tipoModelo());
    garantirModeloPadrao();

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(DmAuxiliar()->QRelatorios, {{QStringLiteral("NOME"), QStringLiteral("Modelos de Cheque"), 40}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    EdText = new QLineEdit(QStringLiteral("X-"), this);
    EdText->setObjectName(QStringLiteral("EdText"));
    EdRepetir = new QSpinBox(this);
    EdRepetir->setObjectName(QStringLiteral("EdRepetir"));
    EdRepetir->setRange(INT_MIN, INT_MAX);
    EdRepetir->setValue(20);

    BtnVideo = dialogos::botao(QStringLiteral("BtnVideo"), QStringLiteral("Vídeo"), QStringLiteral("F6"), this);
    BtnVideo->setToolTip(QStringLiteral("Gerar Relatório em Vídeo"));
    BtnImpressora = dialogos::botao(QStringLiteral("BtnImpressora"), QStringLiteral("Impressora"), QStringLiteral("F7"), this);
    BtnImpressora->setToolTip(QStringLiteral("Gerar Relatório direto para impressora"));
    BtnConfigurar = dialogos::botao(QStringLiteral("BtnConfigurar"), QStringLiteral("Configurar"), QStringLiteral("F8"), this);
    BtnConfigurar->setToolTip(QStringLiteral("Configurar Relatório"));
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Esc"), this);
    ui::ligar(BtnVideo, &QPushButton::clicked, this, &TFImprimeCheque::ImpVideoClick);
    ui::ligar(BtnImpressora, &QPushButton::clicked, this, &TFImprimeCheque::ImpImpressoraClick);
    ui::ligar(BtnConfigurar, &QPushButton::clicked, this, &TFImprimeCheque::ImpConfigurarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    PopModelos = new QMenu(this);
    ui::ligar(PopModelos->addAction(QStringLiteral("Novo")), &QAction::triggered, this, &TFImprimeCheque::NovoClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Copiar")), &QAction::triggered, this, &TFImprimeCheque::CopiarClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Excluir")), &QAction::triggered, this, &TFImprimeCheque::ExcluirClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Importar")), &QAction::triggered, this, &TFImprimeCheque::ImportarClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopModelos->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    ui::ligar(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DmAuxiliar()->QRelatorios->isEmpty())
            ImpVideoClick();
    });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 14);
    lay->addWidget(dialogos::titulo(QStringLiteral("Imprimir Cheque"), this));
    lay->addWidget(DBGrid1, 1);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Texto Complementar"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Nr de Vezes p/ Repetir"), this), 0, 1);
    campos->addWidget(EdText, 1, 0);
    campos->addWidget(EdRepetir, 1, 1);
    lay->addLayout(campos);
    lay->addLayout(dialogos::linhaBotoes({BtnVideo, BtnImpressora, BtnConfigurar, BtnSair}));
    resize(460, 320);

    new ui::KeyPreview(this, [this](QWidget* w, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6: ui::protegido([this] { ImpVideoClick(); }); return true;
        case Qt::Key_F7: ui::protegido([this] { ImpImpressoraClick(); }); return true;
        case Qt::Key_F8: ui::protegido([this] { ImpConfigurarClick(); }); return true;
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (w == DBGrid1 && !DmAuxiliar()->QRelatorios->isEmpty()) {
                ui::protegido([this] { ImpVideoClick(); });
                return true;
            }
            return false;
        default: return false;
        }
    });
}

TFImprimeCheque::~TFImprimeCheque() {
    if (!gravado_)
        done(QDialog::Rejected);
    db::FecharQuery(DmAuxiliar()->QRelatorios);
    db::FecharQuery(DmAuxiliar()->QSqlRelatorios);
}

// A new installation has no cheque model yet: the shipped one is offered so that cheques print out of the box.
void TFImprimeCheque::garantirModeloPadrao() {
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    if (!rel->isEmpty() || !QFile::exists(TFBuilder::arquivoModelo(modeloPadrao())))
        return;
    rel->append();
    rel->field(QStringLiteral("NOME"))->setValue(modeloPadrao());
    rel->field(QStringLiteral("TIPO"))->setValue(tipoModelo());
    rel->post();
    db::Transaction* tr = rel->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    tr->commitRetaining();
    rel->first();
}

void TFImprimeCheque::lerCheque(QObject* contexto) {
    if (!contexto)
        return;
    QVariant cod, valor;
    if (auto* ds = qobject_cast<db::Dataset*>(contexto); ds && ds->active() && !ds->isEmpty()) {
        cod = ds->value(QStringLiteral("CODCHEQUE"));
        valor = ds->value(QStringLiteral("VALOR"));
    } else {
        cod = contexto->property("CODCHEQUE");
        valor = contexto->property("VALOR");
    }
    CodCheque = cod.toInt();
    // As the list shows it: currency, four decimals.
    Valor = std::round(valor.toDouble() * 10000.0) / 10000.0;
}

void TFImprimeCheque::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    const QString texto = LerIni(kSecao, kChTexto);
    if (!texto.isEmpty())
        EdText->setText(texto);
    const QString repetir = LerIni(kSecao, kChRepetir);
    bool ok = false;
    const int n = repetir.toInt(&ok);
    if (!repetir.isEmpty() && ok)
        EdRepetir->setValue(n);
    DBGrid1->setFocus();
}

void TFImprimeCheque::done(int r) {
    if (!gravado_) {
        gravado_ = true;
        dialogos::gravarSemFalhar(kSecao, kChTexto, EdText->text());
        dialogos::gravarSemFalhar(kSecao, kChRepetir, QString::number(EdRepetir->value()));
    }
    ui::BorderlessDialog::done(r);
}

QString TFImprimeCheque::linhaDados(double valor, const QString& preenchimento, int repeticoes, const QDate& data) {
    bool fora = false;
    const QString palavras = Extenso(valor, preenchimento, repeticoes, [&](const QString&) { fora = true; });
    if (fora)
        return {};
    return entreAspas(maiusculasAZ(palavras)) + QLatin1Char(',') + entreAspas(DataPorExtenso(data));
}

bool TFImprimeCheque::PrepararRelatorio() {
    QString linha;
    const QDate data = hoje();
    {
        ui::BusyCursorGuard cursor;
        db::Dataset* q = host->QMaster;
        q->close();
        q->setSql(QStringList{QStringLiteral("SELECT * FROM SPCHEQUESPAGAR SP"),
                              QStringLiteral("WHERE SP.CODCHEQUE=:CODCHEQUE")});
        q->paramByName(QStringLiteral("CODCHEQUE")).setValue(CodCheque);
        host->PipeMaster->setName(QStringLiteral("Cheque"));
        q->open();

        db::Dataset* rel = DmAuxiliar()->QRelatorios;
        const QString nome = rel->isEmpty() ? QString() : rel->value(QStringLiteral("NOME")).toString();
        host->Report->templateFileName = TFBuilder::arquivoModelo(nome);
        host->Report->loadFromFile();
        host->Report->documentName = QStringLiteral("Cheque");

        linha = linhaDados(Valor, EdText->text(), EdRepetir->value(), data);
        if (!linha.isEmpty()) {
            host->ExportarTexto(linha, QStringLiteral("Dados"));
            host->ExportarDataCheque(QStringLiteral("DataCheque"), data);
        }
    }
    if (linha.isEmpty()) {
        // Words missing from a cheque would leave room to write any amount in: not printed.
        Aviso(ExtensoForaDoIntervalo);
        return false;
    }
    return true;
}

void TFImprimeCheque::imprimirEm(const QString& dispositivo) {
    if (!PrepararRelatorio())
        return;
    host->Report->deviceType = dispositivo;
    host->imprimir(this);
}

void TFImprimeCheque::ImpVideoClick() { imprimirEm(QStringLiteral("Screen")); }
void TFImprimeCheque::ImpImpressoraClick() { imprimirEm(QStringLiteral("Printer")); }

void TFImprimeCheque::ImpConfigurarClick() {
    PrepararRelatorio();
    host->mostrarDesigner(this);
}

void TFImprimeCheque::NovoClick() {
    if (host->NovoModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFImprimeCheque::CopiarClick() {
    if (host->CopiarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFImprimeCheque::ImportarClick() {
    if (host->ImportarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFImprimeCheque::ExcluirClick() {
    if (!DmAuxiliar()->QRelatorios->isEmpty())
        host->ExcluirModelo();
}
