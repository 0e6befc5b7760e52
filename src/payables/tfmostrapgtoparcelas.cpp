/*
 * Shows how one installment was paid: payments made without a cheque in one grid and the cheques
 * used in another, both queried by CODPARCELA. One window is shared through the static pointer
 * returned by atual(). mostrar creates or reuses it, and seguir attaches it to a caller's
 * installment list, reopening both queries whenever that list's current row moves or its rows are
 * reset. The position is read from settings on show and written on close. The window deletes
 * itself on close, which nulls the shared pointer, so the next mostrar builds a new one.
 */
#include "payables/tfmostrapgtoparcelas.h"

#include "common/configuracaolocal.h"
#include "data/tdm.h"
#include "data/tdmconsultas.h"
#include "payables/movimento_cores.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/datasetmodel.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// A function-local static QPointer becomes null once the window is destroyed, which is how mostrar
// and fechar tell whether a window exists.
QPointer<TFMostraPgtoParcelas>& atual() {
    static QPointer<TFMostraPgtoParcelas> janela;
    return janela;
}
const QString kNome = QStringLiteral("FMostraPgtoParcelas");
} // namespace

TFMostraPgtoParcelas::TFMostraPgtoParcelas(QWidget* parent) : QDialog(parent) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Formas de Pagamento da Parcela selecionada"));
    // Deleted on close, so closing and reopening always builds a fresh window with fresh datasets.
    setAttribute(Qt::WA_DeleteOnClose);
    TDm* dm = Dm();
    QPgtoDinheiro = dm->novoDataset(QStringLiteral("QPgtoDinheiro"));
    QPgtoDinheiro->setParent(this);
    // Lists only payments with no row in CHPARCELAS. A payment tied to a cheque appears in the
    // cheques grid instead.
    QPgtoDinheiro->setSql(QStringLiteral(
        "SELECT PG.* FROM PARCELASPGTO PG WHERE PG.CODPARCELA=:CODPARCELA AND PG.CODPARCELAPGTO NOT IN (SELECT "
        "CP.CODPARCELAPGTO FROM CHPARCELAS CP)"));
    QCheques = dm->novoDataset(QStringLiteral("QCheques"));
    QCheques->setParent(this);
    QCheques->setSql(QStringLiteral(
        "SELECT CH.*, CD.DATADEPOSITO, CV.DATA AS DATADEVOLUCAO, CV.ALINEA FROM PARCELASPGTO PG JOIN CHPARCELAS CP ON "
        "(CP.CODPARCELAPGTO = PG.CODPARCELAPGTO) JOIN CHEQUES    CH ON (CH.CODCHEQUE      = CP.CODCHEQUE) LEFT JOIN "
        "CHDEPOSITADOS CD ON (CD.CODCHEQUE  = CH.CODCHEQUE) LEFT JOIN CHDEVOLVIDOS CV ON (CV.CODCHEQUE  = "
        "CH.CODCHEQUE) "
        "WHERE PG.CODPARCELA=:CODPARCELA"));
    QPgtoDinheiro->addField(QStringLiteral("VALOR"), db::FieldType::Double)->displayFormat =
        QStringLiteral("###,##0.00");
    QCheques->addField(QStringLiteral("VALOR"), db::FieldType::Double)->displayFormat = QStringLiteral("###,##0.00");

    GridDinheiro = new DbGrid(this);
    GridDinheiro->setObjectName(QStringLiteral("GridDinheiro"));
    GridDinheiro->setDataset(QPgtoDinheiro, {{QStringLiteral("DATA"), QStringLiteral("Data"), 11},
                                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 12}});
    GridCheques = new DbGrid(this);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setDataset(QCheques, {{QStringLiteral("NRCHEQUE"), QStringLiteral("Nr"), 8},
                                       {QStringLiteral("CONTA"), QStringLiteral("Conta"), 9},
                                       {QStringLiteral("BANCO"), QStringLiteral("Banco"), 6},
                                       {QStringLiteral("VALOR"), QStringLiteral("Valor"), 11},
                                       {QStringLiteral("CPFCNPJ"), QStringLiteral("CPF\\CNPJ"), 16},
                                       {QStringLiteral("VENCIMENTO"), QStringLiteral("Venc"), 11},
                                       {QStringLiteral("DATAEMISSAO"), QStringLiteral("Dt.Emiss"), 11}});
    GridCheques->horizontalHeader()->setStretchLastSection(true);
    // Cheques are coloured by the received-cheque rule, which is not the rule TFMostraDadosMov
    // uses for cheques handed over.
    GridCheques->modelo()->corTexto = [this](int row) { return cores::corChequeRecebido(QCheques, row); };

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Em Dinheiro"), this));
    lay->addWidget(GridDinheiro, 1);
    lay->addWidget(new QLabel(QStringLiteral("Em Cheque"), this));
    // The cheques grid takes twice the height of the cash grid.
    lay->addWidget(GridCheques, 2);
    resize(720, 360);

    Menu = new QMenu(this);
    MnOrigens = Menu->addAction(QStringLiteral("Origens"));
    MnOrigens->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MnOrigens->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well as to the menu, so Ctrl+O works without opening the menu.
    addAction(MnOrigens);
    connect(MnOrigens, &QAction::triggered, this, [this] {
        ui::protegido([this] {
            // Uses the current cheque row's CODCHEQUE; with no cheque listed the action does
            // nothing.
            if (QCheques->active() && !QCheques->isEmpty())
                DmConsultas()->MostrarOrigens(QCheques->field(QStringLiteral("CODCHEQUE"))->asInteger());
        });
    });
}

TFMostraPgtoParcelas::~TFMostraPgtoParcelas() = default;

void TFMostraPgtoParcelas::seguir(db::Dataset* parcelas) {
    // Connections to a previous list are dropped first, so a reused window stops following the
    // list it was shown for before.
    for (auto& c : ligacoes_)
        disconnect(c);
    fonte_ = parcelas;
    ligacoes_[0] = ui::ligar(parcelas, &db::Dataset::currentChanged, this, [this] { reabrir(); });
    ligacoes_[1] = ui::ligar(parcelas, &db::Dataset::rowsReset, this, [this] { reabrir(); });
    reabrir();
}

// With no list, a deleted list (fonte_ is a QPointer) or an empty one, the parameter stays null
// and both queries reopen bound to null.
void TFMostraPgtoParcelas::reabrir() {
    QVariant parcela;
    if (fonte_ && fonte_->active() && !fonte_->isEmpty())
        parcela = fonte_->field(QStringLiteral("CODPARCELA"))->value();
    for (db::Dataset* d : {QPgtoDinheiro, QCheques}) {
        d->close();
        d->paramByName(QStringLiteral("CODPARCELA")).setValue(parcela);
        d->open();
    }
}

TFMostraPgtoParcelas* TFMostraPgtoParcelas::mostrar(db::Dataset* parcelas, QWidget* parent) {
    // Reuses the open window and only re-targets it, keeping at most one payments window at a
    // time.
    if (!atual())
        atual() = new TFMostraPgtoParcelas(parent);
    TFMostraPgtoParcelas* j = atual();
    j->seguir(parcelas);
    j->show();
    j->raise();
    j->activateWindow();
    return j;
}

void TFMostraPgtoParcelas::fechar() {
    if (atual())
        atual()->close();
}

void TFMostraPgtoParcelas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    bool okTopo = false, okMargem = false;
    // TOPO and MARGEM are checked separately; a missing or non-numeric value keeps that
    // coordinate. A valid TOPO of 120 alone moves the window to (x(), 120).
    const int topo = LerIni(QStringLiteral("TOPO"), kNome).toInt(&okTopo);
    const int margem = LerIni(QStringLiteral("MARGEM"), kNome).toInt(&okMargem);
    if (okTopo || okMargem)
        move(okMargem ? margem : x(), okTopo ? topo : y());
}

void TFMostraPgtoParcelas::closeEvent(QCloseEvent* e) {
    try {
        GravarIni(QStringLiteral("TOPO"), kNome, QString::number(y()));
        GravarIni(QStringLiteral("MARGEM"), kNome, QString::number(x()));
    } catch (...) {
        // The position is a convenience; a settings file that cannot be written does not keep the window open.
    }
    // Without disconnecting, the parcel list could still reopen these queries after the window has
    // closed.
    for (auto& c : ligacoes_)
        disconnect(c);
    QPgtoDinheiro->close();
    QCheques->close();
    QDialog::closeEvent(e);
}

void TFMostraPgtoParcelas::keyPressEvent(QKeyEvent* e) {
    if (ui::dispararAtalho(this, e))
        return;
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFMostraPgtoParcelas::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }
