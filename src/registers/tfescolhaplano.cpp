/*
 * A modal chooser for one entry of the chart of accounts. The user types a description, and Enter
 * filters DmLk's QLocPlano look-up list through FiltrarPlanos. Enter or activating a grid row
 * accepts, but only when the list has rows. One window from instancia() is reused across the run,
 * so ligarLista rebinds the grid only when DmLk hands out a different dataset object. It is called
 * both on show and before each filter.
 */
#include "registers/tfescolhaplano.h"

#include "data/tdmlk.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/keypreview.h"
#include "dialogs/cores.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

TFEscolhaPlano::TFEscolhaPlano(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FEscolhaPlano"));
    setWindowTitle(QStringLiteral("Escolha de Plano de Contas"));
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    // The filter lets eventFilter select the whole description each time the box gains focus.
    EdDescricao->installEventFilter(this);
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Digite a Descrição"), this));
    lay->addWidget(EdDescricao);
    lay->addWidget(Grid, 1);
    auto* ajuda = new QLabel(QStringLiteral("Enter escolhe   •   F3 volta à descrição   •   Esc cancela"), this);
    ui::aplicar(ajuda, ui::Aparencia::Ajuda);
    lay->addWidget(ajuda);
    resize(560, 420);

    ui::ligar(Grid, &DbGrid::linhaAtivada, this, [this] { GridConfirmar(); });
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter filters from the description box and confirms from the grid. Anywhere else it
            // moves focus on. The key is consumed in every case.
            if (foco == EdDescricao)
                ui::protegido([this] { EdDescricaoEnter(); });
            else if (foco == Grid)
                GridConfirmar();
            else
                ui::focusNext(foco);
            return true;
        case Qt::Key_F3:
            EdDescricao->setFocus();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

TFEscolhaPlano* TFEscolhaPlano::instancia() {
    // QPointer turns null once the window is deleted, so a later call builds a new window instead
    // of returning a dangling pointer.
    static QPointer<TFEscolhaPlano> janela;
    if (!janela) {
        janela = new TFEscolhaPlano;
        // The window has no parent, so it is deleted only through deleteLater when the application
        // is about to quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela, &QObject::deleteLater);
    }
    return janela;
}

// The data modules of a run (or of a test) may be new since the last showing.
void TFEscolhaPlano::ligarLista() {
    db::Dataset* lista = DmLk()->QLocPlano;
    // lista_ is a QPointer: it becomes null if the old dataset is destroyed, so a new data module
    // always triggers a rebind.
    if (lista_ == lista)
        return;
    lista_ = lista;
    Grid->setDataset(lista, {{QStringLiteral("CODIGOCONTABIL"), QStringLiteral("Código Contábil"), 16},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}});
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Rows 0, 2, 4… get cores::linhaImpar(), which counts from one; the other rows are white.
    Grid->modelo()->corFundo = [](int row) { return row % 2 == 0 ? cores::linhaImpar() : QColor(Qt::white); };
}

void TFEscolhaPlano::showEvent(QShowEvent* e) {
    ligarLista();
    QDialog::showEvent(e);
    // Focus and selection come after the base show, so the description kept from the last use can
    // be typed over at once.
    EdDescricao->setFocus();
    EdDescricao->selectAll();
}

bool TFEscolhaPlano::eventFilter(QObject* o, QEvent* e) {
    // Deferred to the event loop, so the selection is made after the event that gave focus is
    // fully handled and cannot clear it.
    if (o == EdDescricao && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, EdDescricao, [this] { EdDescricao->selectAll(); });
    return QDialog::eventFilter(o, e);
}

void TFEscolhaPlano::EdDescricaoEnter() {
    ligarLista();
    // The grid is rebound first, so the filter result shows in a grid tied to the current dataset.
    DmLk()->FiltrarPlanos(TDmLk::FiltroDescricaoPlano(EdDescricao->text()));
    // When nothing matches, focus stays in the description for another try.
    if (!DmLk()->QLocPlano->isEmpty())
        Grid->setFocus();
}

void TFEscolhaPlano::GridConfirmar() {
    // Accepting leaves QLocPlano on the grid's current row, which the caller reads as the choice.
    if (lista_ && lista_->active() && !lista_->isEmpty())
        accept();
}
