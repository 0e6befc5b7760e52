/*
 * Shows the payment forms of the movement module's QContasPagarReceber dataset in a one-column
 * grid, and lets the user delete the movement's billing. Return, Enter and Escape all accept, as
 * does activating a row. The delete action is reached by Ctrl+Del or the context menu. It runs
 * only while QMovimentos is in edit and the list has rows, and only after a Yes to the
 * confirmation.
 */
#include "payables/tfloccpr.h"

#include "data/tdmmovimento.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modal.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFLocCPR::TFLocCPR(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FLocCPR"_s);
    setWindowTitle(u"Outras Formas de Pagamento"_s);
    // The Tool flag is added to the flags already set, not put in their place.
    setWindowFlags(windowFlags() | Qt::Tool);
    db::Dataset* formas = DmMovimento()->QContasPagarReceber;
    Grid = new DbGrid(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setDataset(formas, {{u"LKPLANOPGTO"_s, u"Forma de Pagamento"_s, 30}});
    Grid->horizontalHeader()->setStretchLastSection(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addWidget(Grid, 1);
    auto* dica = new QLabel(u"Ctrl+Del: excluir a forma selecionada"_s, this);
    ui::aplicar(dica, ui::Aparencia::Dica);
    lay->addWidget(dica);
    resize(320, 220);

    Menu = new QMenu(this);
    MnExcluirFaturamento = Menu->addAction(u"Excluir Faturamento"_s);
    MnExcluirFaturamento->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MnExcluirFaturamento->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog makes Ctrl+Del fire with the menu closed; WindowShortcut
    // keeps it to this window.
    addAction(MnExcluirFaturamento);
    ui::ligar(MnExcluirFaturamento, &QAction::triggered, this, &TFLocCPR::MnExcluirFaturamentoClick);
    connect(Grid, &DbGrid::linhaAtivada, this, &QDialog::accept);
}

void TFLocCPR::MnExcluirFaturamentoClick() {
    TDmMovimento* mov = DmMovimento();
    // Outside edit the deletion is silently ignored, as it is on a closed or empty list below.
    if (!mov->QMovimentos->editing())
        return;
    if (!mov->QContasPagarReceber->active() || mov->QContasPagarReceber->isEmpty())
        return;
    if (Pergunta(u"Excluir Faturamento?"_s) != QMessageBox::Yes)
        return;
    mov->ExcluirFaturamento();
}

// Shortcuts get the key first; Escape accepts instead of rejecting, so the caller sees the same
// result however the list is left.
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
