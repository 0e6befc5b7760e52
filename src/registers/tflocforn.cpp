/*
 * A supplier chooser over DmLk's QLocFornecedores, shown in a grid. Enter in the name box filters
 * by name and Enter in the code box filters by code; focus moves to the grid when rows remain.
 * Confirming by button, Enter or grid activation accepts only while the list is open and has rows,
 * leaving it on the chosen row. F3 and F7 jump to the name and code boxes, F2 opens the supplier
 * search screen, and Esc cancels.
 */
#include "registers/tflocforn.h"
#include "dialogs/exportargrade.h"

#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "data/tdmlk.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "dialogs/cores.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFLocForn::TFLocForn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FLocForn"));
    setWindowTitle(QStringLiteral("Fornecedores"));
    db::Dataset* lista = DmLk()->QLocFornecedores;
    // A list that is already open is left as it is, with whatever filter it last had.
    if (!lista->active())
        lista->open();

    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdCodigo = new QLineEdit(this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    // Wide enough for ten digits plus a 16-pixel margin.
    EdCodigo->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    BtnLocalizar = dialogos::botao(QStringLiteral("BtnLocalizar"), QStringLiteral("<="), QStringLiteral("F3"), this);
    BtnFornecedores =
        dialogos::botao(QStringLiteral("BtnFornecedores"), QStringLiteral("Fornecedores"), QStringLiteral("F2"), this);
    BtnConfirmar =
        dialogos::botao(QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar"), QStringLiteral("Enter"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Esc"), this);

    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(lista, {{QStringLiteral("CODFORNECEDOR"), QStringLiteral("Código"), 8},
                             {QStringLiteral("NOME"), QStringLiteral("Nome"), 50}});
    // The export title is the window title, a dash, and the description that FiltroPelosParametros
    // builds from the grid.
    exportargrade::Instalar(
        Grid, [this] { return windowTitle() + QStringLiteral(" — ") + exportargrade::FiltroPelosParametros(Grid); });
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Rows 0, 2, 4… get cores::linhaImpar() and the rest are white; text is always black.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? cores::linhaImpar() : QColor(Qt::white); };
    Grid->modelo()->corTexto = [](int) { return QColor(Qt::black); };

    auto* busca = new QGridLayout;
    busca->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 0);
    busca->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 2);
    busca->addWidget(EdNome, 1, 0);
    busca->addWidget(BtnLocalizar, 1, 1);
    busca->addWidget(EdCodigo, 1, 2);
    busca->setColumnStretch(0, 1);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(busca);
    lay->addWidget(Grid, 1);
    auto* botoes = dialogos::linhaBotoes({BtnConfirmar, BtnCancelar});
    botoes->insertWidget(0, BtnFornecedores);
    lay->addLayout(botoes);
    resize(620, 440);

    // The "<=" button only returns focus to the name box.
    connect(BtnLocalizar, &QPushButton::clicked, EdNome, [this] { EdNome->setFocus(); });
    ui::ligar(BtnFornecedores, &QPushButton::clicked, this, [this] { BtnFornecedoresClick(); });
    ui::ligar(BtnConfirmar, &QPushButton::clicked, this, [this] { GridConfirmar(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui::ligar(Grid, &DbGrid::linhaAtivada, this, [this] { GridConfirmar(); });

    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter filters from either search box, confirms from the grid, clicks a focused
            // button, and otherwise moves focus on.
            if (foco == EdNome)
                ui::protegido([this] { EdNomeEnter(); });
            else if (foco == EdCodigo)
                ui::protegido([this] { EdCodigoEnter(); });
            else if (foco == Grid)
                GridConfirmar();
            else if (auto* b = qobject_cast<QPushButton*>(foco))
                b->click();
            else
                ui::focusNext(foco);
            return true;
        case Qt::Key_F3:
            EdNome->setFocus();
            return true;
        case Qt::Key_F7:
            EdCodigo->setFocus();
            return true;
        case Qt::Key_F2:
            BtnFornecedores->click();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

void TFLocForn::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The name is cleared on each showing, but the list's filter is not reset.
    EdNome->clear();
    EdNome->setFocus();
}

void TFLocForn::EdNomeEnter() {
    DmLk()->FiltrarFornecedores(TDmLk::FiltroNomeFornecedor(EdNome->text()));
    if (!DmLk()->QLocFornecedores->isEmpty())
        Grid->setFocus();
}

void TFLocForn::EdCodigoEnter() {
    // A blank code leaves the filter unchanged. For example, with 20 rows from an earlier search,
    // Enter on an empty code still moves to those 20 rows.
    if (!EdCodigo->text().trimmed().isEmpty())
        DmLk()->FiltrarFornecedores(TDmLk::FiltroCodigoFornecedor(EdCodigo->text().trimmed()));
    // When the list is empty, focus stays in the code box.
    if (!DmLk()->QLocFornecedores->isEmpty())
        Grid->setFocus();
}

// Opens the supplier search screen; the look-up list is not reopened afterwards.
void TFLocForn::BtnFornecedoresClick() { telas::abrir(telas::nomes::TFPesqForncedor, this); }

void TFLocForn::GridConfirmar() {
    db::Dataset* lista = DmLk()->QLocFornecedores;
    // The caller reads the chosen supplier from the list's current row after accept.
    if (lista->active() && !lista->isEmpty())
        accept();
}
