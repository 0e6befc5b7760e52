/*
 * Lists a grid's column titles as check boxes, in the order the header shows them, checked where
 * the column is visible. Confirming hides every column whose title matches an unchecked item,
 * shows those matching a checked one, and accepts. On show, the editor's position and size come
 * from local settings; on close, by either button, its position is written back.
 */
#include "dialogs/tfconfiggrids.h"

#include "common/configuracaolocal.h"
#include "dialogs/dialogos.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used both as the object name and as the key that the geometry is read and written under.
const QString kChave = QStringLiteral("FConfigGrids");

// Titles come from the model's header, so both the list and the confirmation match columns by
// displayed text, not by index.
QString titulo(const DbGrid* g, int coluna) {
    return g->model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}
} // namespace

TFConfigGrids::TFConfigGrids(DbGrid* grade, QWidget* parent) : QDialog(parent), grade_(grade) {
    setObjectName(kChave);
    setWindowTitle(QStringLiteral("Editor de Colunas"));
    setWindowFlag(Qt::Tool);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    BtnConfirmar =
        dialogos::botao(QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar"), QStringLiteral("Enter"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Esc"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Colunas visíveis"), this));
    lay->addWidget(CheckListBox1, 1);
    lay->addLayout(dialogos::linhaBotoes({BtnConfirmar, BtnCancelar}));
    resize(300, 420);

    // Column order as the person sees it; two columns titled alike share one item.
    const QHeaderView* h = grade_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // v is the visual position and i the logical column that the model and the hide calls use;
        // they differ once columns have been dragged.
        const int i = h->logicalIndex(v);
        const QString t = titulo(grade_, i);
        auto achados = CheckListBox1->findItems(t, Qt::MatchExactly);
        // With duplicate titles, the column later in visual order sets the shared item's check: a
        // hidden then a visible "Valor" leaves it checked.
        QListWidgetItem* item = achados.isEmpty() ? new QListWidgetItem(t, CheckListBox1) : achados.front();
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(h->isSectionHidden(i) ? Qt::Unchecked : Qt::Checked);
    }
    CheckListBox1->setCurrentRow(0);

    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, &TFConfigGrids::BtnConfirmarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BtnConfirmar->click();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

void TFConfigGrids::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A position that is not a number is ignored rather than stopping the editor.
    const auto ler = [](const char* secao, int& valor) {
        bool ok = false;
        const int v = LerIni(QString::fromLatin1(secao), kChave).toInt(&ok);
        if (ok)
            valor = v;
        return ok;
    };
    // The current geometry is the default, so a missing entry leaves that value as the dialog
    // already has it.
    int topo = y(), margem = x(), largura = width(), altura = height();
    ler("TOPO", topo);
    ler("MARGEM", margem);
    ler("LARGURA", largura);
    ler("ALTURA", altura);
    resize(largura, altura);
    move(margem, topo);
}

void TFConfigGrids::BtnConfirmarClick() {
    QHeaderView* h = grade_->horizontalHeader();
    for (int r = 0; r < CheckListBox1->count(); ++r) {
        const QListWidgetItem* item = CheckListBox1->item(r);
        // Every column carrying the item's title gets the same state, so duplicates shown as one
        // item are hidden or shown together.
        for (int i = 0; i < h->count(); ++i)
            if (titulo(grade_, i) == item->text())
                h->setSectionHidden(i, item->checkState() != Qt::Checked);
    }
    accept();
}

void TFConfigGrids::done(int r) {
    // done runs on accept and on reject alike, so the position is saved however the editor closes.
    dialogos::gravarSemFalhar(QStringLiteral("TOPO"), kChave, QString::number(y()));
    dialogos::gravarSemFalhar(QStringLiteral("MARGEM"), kChave, QString::number(x()));
    QDialog::done(r);
}
