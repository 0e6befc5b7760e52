/*
 * Builds and runs a print screen around a TFBuilder host. One form shows a list of templates from
 * DmAuxiliar's QRelatorios, with an SQL button, above the Vídeo, Impressora, Configurar and Sair
 * buttons; the ModelosFixos form shows the printer panel in place of the list. Printing goes
 * through imprimirEm, which calls Preparar (the subclass's PrepararRelatorio plus the template's
 * stored SQL definitions) before handing the device to the host; Configurar prepares the same way
 * before opening the designer. The queries that listarModelos opens stay open while listados_ is
 * set and are closed when the list is made again and in the destructor. The printer kind and the
 * last device can be remembered per screen name in the settings file.
 */
#include "dialogs/impressao/telaimpressao.h"

#include "common/configuracaolocal.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "dialogs/impressao/tfbuilder.h"
#include "dialogs/impressao/tfsqlrelatorio.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TelaImpressao::TelaImpressao(const QString& tipoModelo, const QStringList& modelosPadrao, const QString& titulo,
                             QWidget* parent, const QString& rotuloModelos)
    : ui::BorderlessDialog(parent), nomeTela_(tipoModelo) {
    setObjectName(tipoModelo);
    host = std::make_unique<TFBuilder>();
    // Order matters: montarLista creates the grid and the SQL button, montar creates Layout and
    // the printer panel, and finalizarLista needs all of them.
    montarLista(rotuloModelos);
    montar(titulo);
    finalizarLista();
    // Only this constructor lists templates; with the TipoDoChamador form, listados_ stays false
    // until the caller calls listarModelos.
    listarModelos(tipoModelo, modelosPadrao);
}

TelaImpressao::TelaImpressao(const QString& nomeTela, const QString& titulo, QWidget* parent, TipoDoChamador,
                             const QString& rotuloModelos)
    : ui::BorderlessDialog(parent), nomeTela_(nomeTela) {
    setObjectName(nomeTela);
    host = std::make_unique<TFBuilder>();
    montarLista(rotuloModelos);
    montar(titulo);
    finalizarLista();
}

void TelaImpressao::listarModelos(const QString& tipoModelo, const QStringList& modelosPadrao) {
    TDmAuxiliar* aux = DmAuxiliar();
    // Listed again for another caller: the list's use is counted once.
    if (listados_) {
        db::FecharQuery(aux->QRelatorios);
        db::FecharQuery(aux->QSqlRelatorios);
    }
    tipo_ = tipoModelo;
    aux->AbrirRelatorios(tipo_);
    listados_ = true;
    // A new installation has no model of this type yet: the shipped ones print out of the box.
    db::Dataset* rel = aux->QRelatorios;
    bool registrados = false;
    // Shipped templates are registered only when the type has none; empty names and names whose
    // file is missing are skipped, so two defaults with one file present register one row.
    if (rel->isEmpty()) {
        for (const QString& modelo : modelosPadrao) {
            if (modelo.isEmpty() || !QFile::exists(TFBuilder::arquivoModelo(modelo)))
                continue;
            rel->append();
            rel->field(QStringLiteral("NOME"))->setValue(modelo);
            rel->field(QStringLiteral("TIPO"))->setValue(tipo_);
            rel->post();
            registrados = true;
        }
    }
    // The commit runs only when a row was appended, and first() brings the cursor back from the
    // last appended row.
    if (registrados) {
        db::Transaction* tr = rel->transaction();
        if (!tr->inTransaction())
            tr->startTransaction();
        tr->commitRetaining();
        rel->first();
    }
}

void TelaImpressao::montarLista(const QString& rotuloModelos) {
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A single column, NOME, with width 40 and the caller's caption.
    DBGrid1->setDataset(DmAuxiliar()->QRelatorios, {{QStringLiteral("NOME"), rotuloModelos, 40}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopModelos = new QMenu(this);
    ui::ligar(PopModelos->addAction(QStringLiteral("Novo")), &QAction::triggered, this, &TelaImpressao::NovoClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Copiar")), &QAction::triggered, this, &TelaImpressao::CopiarClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Excluir")), &QAction::triggered, this,
              &TelaImpressao::ExcluirClick);
    ui::ligar(PopModelos->addAction(QStringLiteral("Importar")), &QAction::triggered, this,
              &TelaImpressao::ImportarClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopModelos->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // A double-click prints to the screen only when the list is open and has a row.
    ui::ligar(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (listados_ && !DmAuxiliar()->QRelatorios->isEmpty())
            ImpVideoClick();
    });
    BtnSql = new QPushButton(QStringLiteral("SQL..."), this);
    BtnSql->setObjectName(QStringLiteral("BtnSql"));
    BtnSql->setToolTip(QStringLiteral("Definições SQL do modelo"));
    // Without focus, the button is never reached by Tab or by Enter's focusNextChild.
    BtnSql->setFocusPolicy(Qt::NoFocus);
    ui::ligar(BtnSql, &QPushButton::clicked, this, &TelaImpressao::SqlClick);
}

void TelaImpressao::finalizarLista() {
    auto* linhaModelos = new QHBoxLayout;
    linhaModelos->addWidget(DBGrid1, 1);
    auto* lateral = new QVBoxLayout;
    lateral->addWidget(BtnSql);
    lateral->addStretch(1);
    linhaModelos->addLayout(lateral);
    // In montar the title sits at index 0 and the button row at 1, so the list goes between them
    // and its stretch of 1 gives it the spare height.
    Layout->insertLayout(1, linhaModelos, 1);
    // The printer kind is kept for the other print screens; it changes nothing here.
    PainelImpressora->setVisible(false);
    resize(460, 300);
}

TelaImpressao::TelaImpressao(const QString& nomeTela, const QString& titulo, QWidget* parent, ModelosFixos)
    : ui::BorderlessDialog(parent), nomeTela_(nomeTela), tipo_(nomeTela) {
    setObjectName(nomeTela);
    host = std::make_unique<TFBuilder>();
    montar(titulo);
    // The fixed form has no grid: the printer panel goes between the title and the buttons, and
    // here it stays visible.
    Layout->insertWidget(1, PainelImpressora);
    resize(460, 200);
}

void TelaImpressao::montar(const QString& titulo) {
    BtnVideo = dialogos::botao(QStringLiteral("BtnVideo"), QStringLiteral("Vídeo"), QStringLiteral("F6"), this);
    BtnVideo->setToolTip(QStringLiteral("Gerar Relatório em Vídeo"));
    BtnImpressora =
        dialogos::botao(QStringLiteral("BtnImpressora"), QStringLiteral("Impressora"), QStringLiteral("F7"), this);
    BtnImpressora->setToolTip(QStringLiteral("Gerar Relatório direto para impressora"));
    BtnConfigurar =
        dialogos::botao(QStringLiteral("BtnConfigurar"), QStringLiteral("Configurar"), QStringLiteral("F8"), this);
    BtnConfigurar->setToolTip(QStringLiteral("Configurar Relatório"));
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), QStringLiteral("Sair"), QStringLiteral("Esc"), this);
    ui::ligar(BtnVideo, &QPushButton::clicked, this, &TelaImpressao::ImpVideoClick);
    ui::ligar(BtnImpressora, &QPushButton::clicked, this, &TelaImpressao::ImpImpressoraClick);
    ui::ligar(BtnConfigurar, &QPushButton::clicked, this, &TelaImpressao::ImpConfigurarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    auto* grupo = new QGroupBox(QStringLiteral("Impressora"), this);
    grupo->setObjectName(QStringLiteral("PainelImpressora"));
    PainelImpressora = grupo;
    RbMatricial = new QRadioButton(QStringLiteral("&Matricial"), grupo);
    RbMatricial->setObjectName(QStringLiteral("RbMatricial"));
    RbOutros = new QRadioButton(QStringLiteral("&Outros"), grupo);
    RbOutros->setObjectName(QStringLiteral("RbOutros"));
    RbOutros->setChecked(true);
    auto* radios = new QHBoxLayout(grupo);
    radios->addWidget(RbMatricial);
    radios->addWidget(RbOutros);
    radios->addStretch(1);

    Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(16, 12, 16, 14);
    Layout->addWidget(dialogos::titulo(titulo, this));
    Layout->addLayout(dialogos::linhaBotoes({BtnVideo, BtnImpressora, BtnConfigurar, BtnSair}));

    new ui::KeyPreview(this, [this](QWidget* w, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6:
            ui::protegido([this] { ImpVideoClick(); });
            return true;
        case Qt::Key_F7:
            ui::protegido([this] { ImpImpressoraClick(); });
            return true;
        case Qt::Key_F8:
            ui::protegido([this] { ImpConfigurarClick(); });
            return true;
        case Qt::Key_F3:
            // Without templates, F3 is not used and passes on.
            if (!temModelos())
                return false;
            DBGrid1->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter prints to the screen only from the grid of a list with rows; anywhere else it
            // moves the focus to the next control.
            if (temModelos() && w == DBGrid1 && listados_ && !DmAuxiliar()->QRelatorios->isEmpty()) {
                ui::protegido([this] { ImpVideoClick(); });
                return true;
            }
            focusNextChild();
            return true;
        default:
            return false;
        }
    });
}

TelaImpressao::~TelaImpressao() {
    // A dialog destroyed without closing still goes through done, so the printer choice is saved.
    if (!fechado_)
        done(QDialog::Rejected);
    if (listados_) {
        db::FecharQuery(DmAuxiliar()->QRelatorios);
        db::FecharQuery(DmAuxiliar()->QSqlRelatorios);
    }
}

void TelaImpressao::showEvent(QShowEvent* e) {
    // A screen of fixed templates is as tall as its choices.
    if (!temModelos())
        resize(width(), sizeHint().height());
    ui::BorderlessDialog::showEvent(e);
    // With nothing remembered, the focus goes to the list when there is one, otherwise to Vídeo,
    // and the settings are not read.
    if (!lembrarEscolhas_) {
        if (temModelos())
            DBGrid1->setFocus();
        else
            BtnVideo->setFocus();
        return;
    }
    // A stored "M" selects Matricial; any other value, none included, selects Outros.
    if (lembrarImpressora_)
        (LerIni(QStringLiteral("IMPRESSORAS"), nomeTela_) == QLatin1String("M") ? RbMatricial : RbOutros)
            ->setChecked(true);
    // A stored "I" puts the focus on Impressora; anything else puts it on Vídeo.
    if (LerIni(QStringLiteral("FOCO"), nomeTela_) == QLatin1String("I"))
        BtnImpressora->setFocus();
    else
        BtnVideo->setFocus();
}

void TelaImpressao::done(int r) {
    // fechado_ keeps a second done, such as the destructor's, from writing the choice again or
    // closing twice.
    if (!fechado_ && lembrarEscolhas_ && lembrarImpressora_)
        dialogos::gravarSemFalhar(QStringLiteral("IMPRESSORAS"), nomeTela_,
                                  RbMatricial->isChecked() ? QStringLiteral("M") : QStringLiteral("O"));
    fechado_ = true;
    ui::BorderlessDialog::done(r);
}

void TelaImpressao::carregarModelo() {
    db::Dataset* rel = DmAuxiliar()->QRelatorios;
    host->Report->templateFileName =
        TFBuilder::arquivoModelo(rel->isEmpty() ? QString() : rel->value(QStringLiteral("NOME")).toString());
    host->Report->loadFromFile();
}

void TelaImpressao::carregarArquivo(const QString& nomeModelo) {
    host->Report->templateFileName = TFBuilder::arquivoModelo(nomeModelo);
    host->Report->loadFromFile();
}

void TelaImpressao::nomearDocumento(const QString& titulo) {
    host->Report->documentName = QStringLiteral("Talimar - ") + titulo;
}

void TelaImpressao::prepararSlot(db::Dataset* q, report::DatasetPipeline* p, const QStringList& sql,
                                 const QString& nome) {
    // The query is closed first, so the new SQL takes effect on the open that follows.
    q->close();
    q->setSql(sql);
    p->setName(nome);
    q->open();
}

// The copy gets the origin's SQL and its parameter values by position, so the report reads the
// same rows as the list it copies.
void TelaImpressao::copiarLista(db::Dataset* origem, db::Dataset* q, report::DatasetPipeline* p, const QString& nome) {
    q->close();
    q->setSql(origem->sql());
    for (int i = 0; i < origem->paramCount(); ++i)
        q->param(i).setValue(origem->param(i).value);
    p->setName(nome);
    q->open();
}

bool TelaImpressao::Preparar() {
    // Earlier definitions are cleared first, so one template's SQL does not carry over to the next
    // print.
    host->LimparDefinicoes();
    if (!PrepararRelatorio())
        return false;
    // Fixed templates, an unlisted screen or an empty list print with only what PrepararRelatorio
    // set.
    if (!temModelos() || !listados_ || DmAuxiliar()->QRelatorios->isEmpty())
        return true;
    db::Dataset* d = DmAuxiliar()->QSqlRelatorios;
    if (!d->active() || d->isEmpty())
        return true;
    std::vector<TFBuilder::DefinicaoSql> definicoes;
    // Values are read by row index, so the SQL list's cursor is not moved.
    const auto valor = [d](int r, const char* campo) {
        return d->rowValue(r, d->field(QString::fromLatin1(campo))->index()).toString();
    };
    // Each stored row becomes one definition: query name, data source, user name, SQL and order.
    for (int r = 0; r < d->recordCount(); ++r)
        definicoes.push_back({valor(r, "NOMEQUERY"), valor(r, "DATASOURCE"), valor(r, "USERNAMEQUERY"), valor(r, "SQL"),
                              valor(r, "ORDEM")});
    db::BusyCursor cursor;
    // The definitions are applied to the template named on the list's current row.
    host->AplicarDefinicoes(DmAuxiliar()->QRelatorios->value(QStringLiteral("NOME")).toString(), definicoes);
    return true;
}

void TelaImpressao::imprimirEm(const QString& dispositivo) {
    if (!Preparar())
        return;
    host->Report->deviceType = dispositivo;
    // The device is remembered as "I" for the printer and "V" otherwise, and showEvent uses it to
    // place the focus.
    if (lembrarEscolhas_)
        dialogos::gravarSemFalhar(QStringLiteral("FOCO"), nomeTela_,
                                  dispositivo == QLatin1String("Printer") ? QStringLiteral("I") : QStringLiteral("V"));
    host->imprimir(this);
}

void TelaImpressao::ImpVideoClick() { imprimirEm(QStringLiteral("Screen")); }

void TelaImpressao::ImpImpressoraClick() { imprimirEm(QStringLiteral("Printer")); }

void TelaImpressao::ImpConfigurarClick() {
    // What failed to prepare is not designed either: the designer would offer the wrong tables and could save a
    // template that was never loaded over a file.
    if (!Preparar())
        return;
    host->mostrarDesigner(this);
}

void TelaImpressao::NovoClick() {
    // The designer opens straight away only when the host reports that the new template was
    // created.
    if (listados_ && host->NovoModelo(tipo_))
        ImpConfigurarClick();
}

void TelaImpressao::CopiarClick() {
    if (listados_ && host->CopiarModelo(tipo_))
        ImpConfigurarClick();
}

void TelaImpressao::ImportarClick() {
    if (listados_ && host->ImportarModelo(tipo_))
        ImpConfigurarClick();
}

void TelaImpressao::ExcluirClick() {
    // Nothing is deleted from a list that is unlisted or empty.
    if (listados_ && !DmAuxiliar()->QRelatorios->isEmpty())
        host->ExcluirModelo();
}

void TelaImpressao::SqlClick() {
    // The fixed form has no SQL; a list with no template gets a message instead.
    if (!temModelos())
        return;
    if (!listados_ || DmAuxiliar()->QRelatorios->isEmpty()) {
        Mensagem(QStringLiteral("Só é possível criar Sql depois de Criar o Relatorio"));
        return;
    }
    // The SQL editor runs modally over the host's definitions.
    TFSqlRelatorio f(host.get(), this);
    execModal(&f);
}
