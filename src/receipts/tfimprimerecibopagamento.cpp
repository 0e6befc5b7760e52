#include "receipts/tfimprimerecibopagamento.h"

#include "common/configuracaolocal.h"
#include "data/datamodules.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "reports/tfbuilder.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const QString kChave = QStringLiteral("FImprimeReciboPagamento");
}

TFImprimeReciboPagamento::TFImprimeReciboPagamento(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FImprimeReciboPagamento"));
    setWindowTitle(QStringLiteral("Imprimir"));

    host = std::make_unique<TFBuilder>();
    TDmAuxiliar* aux = DmAuxiliar();
    aux->AbrirRelatorios(tipoModelo());
    // A new installation has no receipt model yet: the shipped one prints out of the box.
    db::Dataset* rel = aux->QRelatorios;
    if (rel->isEmpty() && QFile::exists(TFBuilder::arquivoModelo(modeloPadrao()))) {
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

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(rel, {{QStringLiteral("NOME"), QStringLiteral("Modelos"), 40}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    BtnVideo = dialogos::botao(QStringLiteral("BtnVideo"), QStringLiteral("Vídeo"), QStringLiteral("F6"), this);
    BtnVideo->setToolTip(QStringLiteral("Gerar Relatório em Vídeo"));
    BtnImpressora = dialogos::botao(QStringLiteral("BtnImpressora"), QStringLiteral("Impressora"), QStringLiteral("F7"), this);
    BtnImpressora->setToolTip(QStringLiteral("Gerar Relatório direto para impressora"));
    BtnConfigurar = dialogos::botao(QStringLiteral("BtnConfigurar"), QStringLiteral("Configurar"), QStringLiteral("F8"), this);
    BtnConfigurar->setToolTip(QStringLiteral("Configurar Relatório"));
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Esc"), this);
    ui::ligar(BtnVideo, &QPushButton::clicked, this, &TFImprimeReciboPagamento::ImpVideoClick);
    ui::ligar(BtnImpressora, &QPushButton::clicked, this, &TFImprimeReciboPagamento::ImpImpressoraClick);
    ui::ligar(BtnConfigurar, &QPushButton::clicked, this, &TFImprimeReciboPagamento::ImpConfigurarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // The printer kind is kept for the other print screens; it changes nothing here.
    auto* painel = new QWidget(this);
    painel->setVisible(false);
    RbMatricial = new QRadioButton(QStringLiteral("&Matricial"), painel);
    RbOutros = new QRadioButton(QStringLiteral("&Outros"), painel);
    RbOutros->setChecked(true);

    PopModelos = new QMenu(this);
    ui::ligar(PopModelos->addAction(QStringLiteral("Novo")), &QAction::triggered, this, &TFImprimeReciboPagamento::NovoClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Copiar")), &QAction::triggered, this, &TFImprimeReciboPagamento::CopiarClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Excluir")), &QAction::triggered, this, &TFImprimeReciboPagamento::ExcluirClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Importar")), &QAction::triggered, this, &TFImprimeReciboPagamento::ImportarClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopModelos->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    ui::ligar(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DmAuxiliar()->QRelatorios->isEmpty())
            ImpVideoClick();
    });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 14);
    lay->addWidget(dialogos::titulo(QStringLiteral("Recibo de Pagamento"), this));
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnVideo, BtnImpressora, BtnConfigurar, BtnSair}));
    resize(440, 300);

    new ui::KeyPreview(this, [this](QWidget* w, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6: ui::protegido([this] { ImpVideoClick(); }); return true;
        case Qt::Key_F7: ui::protegido([this] { ImpImpressoraClick(); }); return true;
        case Qt::Key_F8: ui::protegido([this] { ImpConfigurarClick(); }); return true;
        case Qt::Key_F3: DBGrid1->setFocus(); return true;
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

TFImprimeReciboPagamento::~TFImprimeReciboPagamento() {
    if (!fechado_)
        done(QDialog::Rejected);
    db::FecharQuery(DmAuxiliar()->QRelatorios);
    db::FecharQuery(DmAuxiliar()->QSqlRelatorios);
}

void TFImprimeReciboPagamento::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    (LerIni(QStringLiteral("IMPRESSORAS"), kChave) == QLatin1String("M") ? RbMatricial : RbOutros)->setChecked(true);
    if (LerIni(QStringLiteral("FOCO"), kChave) == QLatin1String("I"))
        BtnImpressora->setFocus();
    else
        BtnVideo->setFocus();
}

void TFImprimeReciboPagamento::done(int r) {
    if (!fechado_) {
        fechado_ = true;
        dialogos::gravarSemFalhar(QStringLiteral("IMPRESSORAS"), kChave,
                                  RbMatricial->isChecked() ? QStringLiteral("M") : QStringLiteral("O"));
    }
    ui::BorderlessDialog::done(r);
}

void TFImprimeReciboPagamento::PrepararRelatorio() {
    ui::BusyCursorGuard cursor;
    // No selection cannot happen; an empty list still gives a valid statement, with no rows.
    const QString lista = Parcelas.isEmpty() ? QStringLiteral("NULL") : Parcelas;
    const auto preparar = [](db::Dataset* q, report::DatasetPipeline* p, const QStringList& sql, const QString& nome) {
        q->close();
        q->setSql(sql);
        p->setName(nome);
        q->open();
    };
    preparar(host->QMaster, host->PipeMaster,
             {QStringLiteral("SELECT * FROM SPCONTASPAGAS"), QStringLiteral("WHERE PAGO = 'S'"),
              QStringLiteral("AND CODPARCELA IN (") + lista + QLatin1Char(')')},
             QStringLiteral("PARCELAS"));
    preparar(host->Q1, host->Pipe1,
             {QStringLiteral("SELECT PG.* FROM PARCELASPGTO PG"),
              QStringLiteral("WHERE PG.CODPARCELAPGTO NOT IN(SELECT CHP.CODPARCELAPGTO FROM  CHPARCELAS CHP)"),
              QStringLiteral("AND PG.CODPARCELA IN (") + lista + QLatin1Char(')')},
             QStringLiteral("Dinheiro"));
    // A cheque that paid several of the installments is one cheque handed over: listed once, so that the
    // receipt adds up to what was paid.
    preparar(host->Q2, host->Pipe2,
             {QStringLiteral("SELECT CH.* FROM CHEQUES CH"),
              QStringLiteral("WHERE CH.CODCHEQUE IN (SELECT CHP.CODCHEQUE FROM PARCELASPGTO PG"),
              QStringLiteral("JOIN CHPARCELAS CHP ON (CHP.CODPARCELAPGTO = PG.CODPARCELAPGTO)"),
              QStringLiteral("AND PG.CODPARCELA IN (") + lista + QStringLiteral("))"),
              QStringLiteral("ORDER BY CH.CODCHEQUE")},
             QStringLiteral("CHEQUES"));
    // The several-installments payment links every payment row to every cheque and writes no row of its own
    // for the cash, so the cash part is what was paid less the cheques; discounts were not paid.
    const QString emLista = QStringLiteral("PG.CODPARCELA IN (") + lista + QLatin1Char(')');
    const QString pagos =
        QStringLiteral("COALESCE((SELECT SUM(PG.VALOR) FROM PARCELASPGTO PG WHERE %1), 0) - "
                       "COALESCE((SELECT SUM(D.VALOR) FROM DESCONTOPARCELA D WHERE D.CODDESCONTOPARCELA IN "
                       "(SELECT L.CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO PG ON "
                       "(PG.CODPARCELAPGTO = L.CODPARCELAPGTO) WHERE %1)), 0)")
            .arg(emLista);
    const QString cheques =
        QStringLiteral("COALESCE((SELECT SUM(CH.VALOR) FROM CHEQUES CH WHERE CH.CODCHEQUE IN (SELECT CHP.CODCHEQUE "
                       "FROM PARCELASPGTO PG JOIN CHPARCELAS CHP ON (CHP.CODPARCELAPGTO = PG.CODPARCELAPGTO) "
                       "WHERE %1)), 0)")
            .arg(emLista);
    preparar(host->QID1, host->PipeId1,
             {QStringLiteral("SELECT ROUND(%1, 2) AS PAGO, ROUND(%2, 2) AS CHEQUES, ROUND(%1, 2) - ROUND(%2, 2) AS DINHEIRO")
                  .arg(pagos, cheques),
              QStringLiteral("FROM RDB$DATABASE")},
             QStringLiteral("TOTAIS"));
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    host->Report->templateFileName =
        TFBuilder::arquivoModelo(rel->isEmpty() ? QString() : rel->value(QStringLiteral("NOME")).toString());
    host->Report->loadFromFile();
}

void TFImprimeReciboPagamento::ImpVideoClick() {
    PrepararRelatorio();
    host->Report->deviceType = QStringLiteral("Screen");
    host->imprimir(this);
    dialogos::gravarSemFalhar(QStringLiteral("FOCO"), kChave, QStringLiteral("V"));
}

void TFImprimeReciboPagamento::ImpImpressoraClick() {
    PrepararRelatorio();
    host->Report->deviceType = QStringLiteral("Printer");
    dialogos::gravarSemFalhar(QStringLiteral("FOCO"), kChave, QStringLiteral("I"));
    host->imprimir(this);
}

void TFImprimeReciboPagamento::ImpConfigurarClick() {
    PrepararRelatorio();
    host->mostrarDesigner(this);
}

void TFImprimeReciboPagamento::NovoClick() {
    host->NovoModelo(tipoModelo());
    if (!DmAuxiliar()->QRelatorios->isEmpty())
        ImpConfigurarClick();
}
void TFImprimeReciboPagamento::CopiarClick() {
    if (host->CopiarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFImprimeReciboPagamento::ImportarClick() {
    if (host->ImportarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFImprimeReciboPagamento::ExcluirClick() {
    if (!DmAuxiliar()->QRelatorios->isEmpty())
        host->ExcluirModelo();
}
