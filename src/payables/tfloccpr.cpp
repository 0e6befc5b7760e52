#include "payables/tfloccpr.h"

#include "data/tdmmovimento.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modal.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

TFLocCPR::TFLocCPR(QWidget* parent) : QDialog(parent) {
    setObjectName(S("FLocCPR"));
    setWindowTitle(S("Outras Formas de Pagamento"));
    setWindowFlags(windowFlags() | Qt::Tool);
    db::Dataset* formas = DmMovimento()->QContasPagarReceber;
    Grid = new DbGrid(this);
    Grid->setObjectName(S("Grid"));
    Grid->setDataset(formas, {{S("LKPLANOPGTO"), S("Forma de Pagamento"), 30}});
    Grid->horizontalHeader()->setStretchLastSection(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addWidget(Grid, 1);
    auto* dica = new QLabel(S("Ctrl+Del: excluir a forma selecionada"), this);
    dica->setStyleSheet(S("color: #555;"));
    lay->addWidget(dica);
    resize(320, 220);

    Menu = new QMenu(this);
    MnExcluirFaturamento = Menu->addAction(S("Excluir Faturamento"));
    MnExcluirFaturamento->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MnExcluirFaturamento->setShortcutContext(Qt::WindowShortcut);
    addAction(MnExcluirFaturamento);
    ui::ligar(MnExcluirFaturamento, &QAction::triggered, this, &TFLocCPR::MnExcluirFaturamentoClick);
    connect(Grid, &DbGrid::linhaAtivada, this, &QDialog::accept);
}

void TFLocCPR::MnExcluirFaturamentoClick() {
    TDmMovimento* mov = DmMovimento();
    if (!mov->QMovimentos->editing())
        return;
    if (!mov->QContasPagarReceber->active() || mov->QContasPagarReceber->isEmpty())
        return;
    if (Pergunta(S("Excluir Faturamento?")) != QMessageBox::Yes)
        return;
    mov->ExcluirFaturamento();
}

void TFLocCPR::keyPressEvent(QKeyEvent* e) {
    if (ui::dispararAtalho(this, e))
        return;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TFLocCPR::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }
