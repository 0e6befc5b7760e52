/*
 * Edits the single configuration row of Dmconf()->QConf and the messages dataset, with combos and
 * the decimals field bound to the row through ComboVinculado and CampoVinculado. The constructor
 * opens the lookup lists and puts the row into edit (or append). Gravar posts and commits in the
 * main transaction, and Cancelar only cancels the rows. Every other close passes through
 * closeEvent, which asks about unsaved changes. fechando_ records that a save or cancel has
 * already run, so reject and closeEvent then let the dialog go without asking again.
 */
#include "app/tfconfiguracoes.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "dialogs/dialogos.h"
#include "platform/db/database.h"
#include "platform/db/queries.h"
#include "platform/os/paths.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextStream>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
db::Dataset* conf() { return Dmconf()->QConf; }
} // namespace

// Blank lines are skipped after trimming, and a file that is missing, unreadable or holds only
// blank lines yields the single built-in entry, so the combo never ends up empty.
QStringList TFConfiguracoes::TiposProducao() {
    QFile f(QDir(os::configFolder()).filePath(QStringLiteral("TIPOPRODUCAO.txt")));
    QStringList linhas;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString l = in.readLine().trimmed();
            if (!l.isEmpty())
                linhas << l;
        }
    }
    if (linhas.isEmpty())
        linhas << QStringLiteral("MADEIREIRA MARCENARIA");
    return linhas;
}

TFConfiguracoes::TFConfiguracoes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FConfiguracoes"));
    setWindowTitle(u"Configurações"_s);
    TDmconf* c = Dmconf();
    db::Dataset* q = conf();
    // The configuration dataset must be open before editOrAppend puts its row into edit or append
    // right below.
    if (!q->active())
        q->open();
    q->editOrAppend();
    if (c->QMensagemsRecados->active())
        c->QMensagemsRecados->edit();
    // These lookups are only opened if closed and stay open after the dialog.
    for (db::Dataset* d : {Dm()->QTipoEnd, Dm()->QMoeda, Dm()->QTipoDespesas})
        if (!d->active())
            d->open();
    // Opened through db::AbrirQuery, these three are the ones the destructor releases with
    // db::FecharQuery.
    for (db::Dataset* d : {DmMovimento()->QCFOP, Dm()->QPlanosPgto, DmMovimento()->QPlanosDeContas})
        db::AbrirQuery(d, true);
    if (!c->QFiliais->active())
        c->QFiliais->open();

    PnGeral = new QWidget(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    // Every combo is parented to PnGeral so the page can be moved out with its fields; 280 px is
    // the minimum width.
    const auto combo = [this](const char* nome) {
        auto* cb = new QComboBox(PnGeral);
        cb->setObjectName(QString::fromLatin1(nome));
        cb->setMinimumWidth(280);
        return cb;
    };
    CbMoeda = combo("CbMoeda");
    CbFilial = combo("CbFilial");
    CbTipoEmpresa = combo("CbTipoEmpresa");
    CbContaCompra = combo("CbContaCompra");
    CbCFOPCompra = combo("CbCFOPCompra");
    CbContaDespesa = combo("CbContaDespesa");
    EdCasasCompra = new QLineEdit(PnGeral);
    EdCasasCompra->setObjectName(QStringLiteral("EdCasasCompra"));
    EdCasasCompra->setMaximumWidth(60);
    CkValidarCnpj = new QCheckBox(QStringLiteral("Validar CNPJ"), PnGeral);
    CkValidarCnpj->setObjectName(QStringLiteral("CkValidarCnpj"));

    new ui::ComboVinculado(CbMoeda, q, QStringLiteral("CODMOEDA"), Dm()->QMoeda, QStringLiteral("CODMOEDA"),
                           QStringLiteral("DESCRICAO"));
    new ui::CampoVinculado(EdCasasCompra, q, QStringLiteral("CASASDECIMAISCOMPRA"));
    new ui::ComboVinculado(CbFilial, q, QStringLiteral("FILIALPADRAO"), c->QFiliais, QStringLiteral("CODFILIAL"),
                           QStringLiteral("NOME"));
    // The business kind is bound to a plain list of texts from TiposProducao instead of a lookup
    // dataset.
    new ui::ComboVinculado(CbTipoEmpresa, q, QStringLiteral("TIPOPRODUCAO"), TiposProducao());
    new ui::ComboVinculado(CbContaCompra, q, QStringLiteral("CONTACOMPRA"), DmMovimento()->QPlanosDeContas,
                           QStringLiteral("CODIGOCONTABIL"), QStringLiteral("DESCRICAO"));
    new ui::ComboVinculado(CbCFOPCompra, q, QStringLiteral("CFOPCOMPRA"), DmMovimento()->QCFOP,
                           QStringLiteral("CODCFOP"), QStringLiteral("DESCRICAO"));
    new ui::ComboVinculado(CbContaDespesa, q, QStringLiteral("CONTADESPESA"), DmMovimento()->QPlanosDeContas,
                           QStringLiteral("CODIGOCONTABIL"), QStringLiteral("DESCRICAO"));
    // The check box has no binding of its own: each toggle writes "S" or "N" into VALIDARCNPJ, and
    // puts the row back into edit first if it has left edit mode.
    connect(CkValidarCnpj, &QCheckBox::toggled, this, [this](bool on) {
        ui::protegido([on] {
            if (!conf()->editing())
                conf()->edit();
            conf()->field(QStringLiteral("VALIDARCNPJ"))->setValue(on ? QStringLiteral("S") : QStringLiteral("N"));
        });
    });

    auto* form = new QFormLayout(PnGeral);
    form->addRow(u"Moeda Padrão"_s, CbMoeda);
    form->addRow(u"Casas Dec. Compra"_s, EdCasasCompra);
    form->addRow(u"Filial Padrao"_s, CbFilial);
    form->addRow(u"Tipo de Empresa"_s, CbTipoEmpresa);
    form->addRow(u"Plano de Contas p/ Compra"_s, CbContaCompra);
    form->addRow(u"CFOP P/ Compra"_s, CbCFOPCompra);
    form->addRow(u"Plano de Contas p/ Despesas"_s, CbContaDespesa);
    form->addRow(QString(), CkValidarCnpj);

    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Esc"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Geral"), this));
    lay->addWidget(PnGeral, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnGravar, BtnCancelar}));
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFConfiguracoes::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFConfiguracoes::BtnCancelarClick);
    // F6, Return and Enter save, and Esc goes through Cancelar; any other key returns false and
    // reaches the focused widget.
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BtnGravar->click();
            return true;
        case Qt::Key_Escape:
            BtnCancelar->click();
            return true;
        default:
            return false;
        }
    });
    // Only "S" counts as checked, after trimming; an empty value or any other value shows the box
    // unchecked.
    CkValidarCnpj->setChecked(q->field(QStringLiteral("VALIDARCNPJ"))->asString().trimmed() == QLatin1String("S"));
}

TFConfiguracoes::~TFConfiguracoes() {
    ui::protegido([] {
        for (db::Dataset* d : {DmMovimento()->QPlanosDeContas, DmMovimento()->QCFOP, Dm()->QPlanosPgto})
            db::FecharQuery(d);
    });
}

void TFConfiguracoes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Signals are blocked while the box is reread from the row, so showing the dialog writes
    // nothing back into VALIDARCNPJ.
    QSignalBlocker b(CkValidarCnpj);
    CkValidarCnpj->setChecked(conf()->field(QStringLiteral("VALIDARCNPJ"))->asString().trimmed() == QLatin1String("S"));
}

// Needs a dataset that is both in edit and modified; a row merely put into edit by the constructor
// does not count as a change.
bool TFConfiguracoes::alterado() const {
    db::Dataset* m = Dmconf()->QMensagemsRecados;
    return (conf()->editing() && conf()->modified()) || (m->editing() && m->modified());
}

void TFConfiguracoes::BtnGravarClick() {
    db::Transaction* tr = Dm()->Transaction;
    // Starts the main transaction when none is open, so commitRetaining below has one to commit.
    if (!tr->inTransaction())
        tr->startTransaction();
    db::Dataset* m = Dmconf()->QMensagemsRecados;
    // checkBrowseMode takes the messages dataset out of edit, writing its pending changes, before
    // the configuration row is posted.
    if (m->editing())
        m->checkBrowseMode();
    if (conf()->editing())
        conf()->post();
    // Commits while keeping the transaction's context, so the datasets opened by this and other
    // screens stay usable.
    tr->commitRetaining();
    // Set before accept, so the reject and closeEvent that follow let the dialog go without a
    // question.
    fechando_ = true;
    accept();
}

void TFConfiguracoes::BtnCancelarClick() {
    // Nothing of this page was written: cancelling its rows is enough, and other pages' work is kept.
    db::Dataset* m = Dmconf()->QMensagemsRecados;
    if (m->editing())
        m->cancel();
    if (conf()->editing())
        conf()->cancel();
    fechando_ = true;
    QDialog::reject();
}

// Esc and other rejections are routed through close(), so the unsaved-changes question applies;
// after a save or cancel the dialog rejects directly.
void TFConfiguracoes::reject() {
    if (fechando_)
        return QDialog::reject();
    close();
}

void TFConfiguracoes::closeEvent(QCloseEvent* e) {
    if (fechando_)
        return QDialog::closeEvent(e);
    // With nothing changed the rows are just cancelled and the close goes on without a question.
    if (!alterado()) {
        ui::protegido([this] { BtnCancelarClick(); });
        return QDialog::closeEvent(e);
    }
    // The event is ignored first and accepted only if Sim or Não reached the line that sets
    // fechando_. Cancelar, or a save or cancel that failed inside ui::protegido before that line,
    // leaves the dialog open.
    e->ignore();
    const auto r = Pergunta(u"O Tabela foi alterada! Deseja salvar as alterações?"_s,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes)
        ui::protegido([this] { BtnGravarClick(); });
    else if (r == QMessageBox::No)
        ui::protegido([this] { BtnCancelarClick(); });
    if (fechando_)
        e->accept();
}
