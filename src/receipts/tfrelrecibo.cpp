#include "receipts/tfrelrecibo.h"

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
const QString kChave = QStringLiteral("FRelRecibo");
}

TFRelRecibo::TFRelRecibo(QWidget* parent) : ui::BorderlessDialog(parent) {
    setObjectName(QStringLiteral("FRelRecibo"));
    setWindowTitle(QStringLiteral("Imprimir Recibo"));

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
    ui::ligar(BtnVideo, &QPushButton::clicked, this, &TFRelRecibo::ImpVideoClick);
    ui::ligar(BtnImpressora, &QPushButton::clicked, this, &TFRelRecibo::ImpImpressoraClick);
    ui::ligar(BtnConfigurar, &QPushButton::clicked, this, &TFRelRecibo::ImpConfigurarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // The printer kind is kept for the other print screens; it changes nothing here.
    auto* painel = new QWidget(this);
    painel->setVisible(false);
    RbMatricial = new QRadioButton(QStringLiteral("&Matricial"), painel);
    RbOutros = new QRadioButton(QStringLiteral("&Outros"), painel);
    RbOutros->setChecked(true);

    PopModelos = new QMenu(this);
    ui::ligar(PopModelos->addAction(QStringLiteral("Novo")), &QAction::triggered, this, &TFRelRecibo::NovoClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Copiar")), &QAction::triggered, this, &TFRelRecibo::CopiarClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Excluir")), &QAction::triggered, this, &TFRelRecibo::ExcluirClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Importar")), &QAction::triggered, this, &TFRelRecibo::ImportarClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopModelos->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    ui::ligar(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DmAuxiliar()->QRelatorios->isEmpty())
            ImpVideoClick();
    });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 14);
    lay->addWidget(dialogos::titulo(QStringLiteral("Imprimir Recibo"), this));
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnVideo, BtnImpressora, BtnConfigurar, BtnSair}));
    resize(440, 300);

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
            focusNextChild();
            return true;
        default: return false;
        }
    });
}

TFRelRecibo::~TFRelRecibo() {
    if (!fechado_)
        done(QDialog::Rejected);
    db::FecharQuery(DmAuxiliar()->QRelatorios);
    db::FecharQuery(DmAuxiliar()->QSqlRelatorios);
}

void TFRelRecibo::showEvent(QShowEvent* e) {
    ui::BorderlessDialog::showEvent(e);
    (LerIni(QStringLiteral("IMPRESSORAS"), kChave) == QLatin1String("M") ? RbMatricial : RbOutros)->setChecked(true);
    if (LerIni(QStringLiteral("FOCO"), kChave) == QLatin1String("I"))
        BtnImpressora->setFocus();
    else
        BtnVideo->setFocus();
}

void TFRelRecibo::done(int r) {
    if (!fechado_) {
        fechado_ = true;
        dialogos::gravarSemFalhar(QStringLiteral("IMPRESSORAS"), kChave,
                                  RbMatricial->isChecked() ? QStringLiteral("M") : QStringLiteral("O"));
    }
    ui::BorderlessDialog::done(r);
}

void TFRelRecibo::PrepararRelatorio() {
    ui::BusyCursorGuard cursor;
    db::Dataset* q = host->QMaster;
    q->close();
    q->setSql(QStringList{QStringLiteral("SELECT * FROM RECIBO"), QStringLiteral("WHERE CODRECIBO=:CODRECIBO")});
    q->paramByName(QStringLiteral("CODRECIBO")).setValue(CodRecibo);
    host->PipeMaster->setName(QStringLiteral("Recibo"));
    q->open();
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    host->Report->templateFileName =
        TFBuilder::arquivoModelo(rel->isEmpty() ? QString() : rel->value(QStringLiteral("NOME")).toString());
    host->Report->loadFromFile();
}

void TFRelRecibo::ImpVideoClick() {
    PrepararRelatorio();
    host->Report->deviceType = QStringLiteral("Screen");
    host->imprimir(this);
    dialogos::gravarSemFalhar(QStringLiteral("FOCO"), kChave, QStringLiteral("V"));
}

void TFRelRecibo::ImpImpressoraClick() {
    PrepararRelatorio();
    host->Report->deviceType = QStringLiteral("Printer");
    dialogos::gravarSemFalhar(QStringLiteral("FOCO"), kChave, QStringLiteral("I"));
    host->imprimir(this);
}

void TFRelRecibo::ImpConfigurarClick() {
    PrepararRelatorio();
    host->mostrarDesigner(this);
}

void TFRelRecibo::NovoClick() {
    if (host->NovoModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFRelRecibo::CopiarClick() {
    if (host->CopiarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFRelRecibo::ImportarClick() {
    if (host->ImportarModelo(tipoModelo()))
        ImpConfigurarClick();
}
void TFRelRecibo::ExcluirClick() {
    if (!DmAuxiliar()->QRelatorios->isEmpty())
        host->ExcluirModelo();
}
