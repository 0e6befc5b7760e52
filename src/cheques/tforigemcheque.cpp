/*
 * Shows where a cheque came from, in four window kinds: installments or a movement, on the
 * supplier side or the client side. A static table indexed by Tipo supplies each kind's title,
 * labels and columns, and the installment kinds add a grid. Each window mirrors the current row of
 * the dataset it is given, refreshing when the dataset resets or its row changes. Windows open
 * through the screen registry, which keeps at most one per kind, and closing a window also closes
 * its dataset. Ctrl+D opens the movement's data from the current row.
 */
#include "cheques/tforigemcheque.h"

#include "data/tdmconsultas.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/datasetmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One row of the table: the registry name (its first character is cut for the object name), the
// window title, the label and column pairs, and whether the installment grid is shown.
struct Definicao {
    const char* nome;
    const char* titulo;
    QList<QPair<const char*, const char*>> campos; // label, column
    bool grade;
};

// The table is read by the enum's value, so its rows must stay in the order of Tipo's values, and
// t must be one of the four kinds.
const Definicao& definicao(TFOrigemCheque::Tipo t) {
    static const Definicao defs[] = {
        {"TFOrigemCHParcelaForn",
         "Cadastrado para Pagamento de Parcela(s)",
         {{"Data", "DATA"}, {"Tipo", "TIPO"}, {"Valor Total", "TOTALGERAL"}, {"Fornecedor", "FORNECEDOR"}},
         true},
        {"TFOrigemChMovForn",
         "Para Pgto de Compra ou Despesa",
         {{"Código", "CODMOVIMENTO"},
          {"Data", "DATA"},
          {"Tipo", "TIPO"},
          {"Parcelas", "PARCELAS"},
          {"Cheque", "CHEQUE"},
          {"Valor Total", "TOTALGERAL"},
          {"Fornecedor", "FONECEDOR"}},
         false},
        {"TFOrigemCHParcelaCli",
         "Cadastrado para Recebimento de Parcela(s)",
         {{"Data", "DATA"}, {"Tipo", "TIPO"}, {"Valor Total", "TOTALGERAL"}, {"Cliente", "CLIENTE"}},
         true},
        {"TFOrigemChMovCli",
         "Para Pgto de Venda ou Receita",
         {{"Código", "CODMOVIMENTO"},
          {"Data", "DATA"},
          {"Tipo", "TIPO"},
          {"Parcelas", "PARCELAS"},
          {"Cheque", "CHEQUE"},
          {"Valor Total", "TOTALGERAL"},
          {"Cliente", "CLIENTE"}},
         false},
    };
    return defs[int(t)];
}

// One guarded slot per kind. QPointer becomes null once the window is deleted, which
// WA_DeleteOnClose causes on close, so the next look-up builds a fresh window.
QPointer<TFOrigemCheque>& aberta(TFOrigemCheque::Tipo t) {
    static QPointer<TFOrigemCheque> janelas[4];
    return janelas[int(t)];
}

} // namespace

TFOrigemCheque::TFOrigemCheque(Tipo tipo, db::Dataset* origem, QWidget* parent)
    : QDialog(parent, Qt::Tool), tipo_(tipo), origem_(origem) {
    const Definicao& d = definicao(tipo);
    // mid(1) drops the leading "T": for example, "TFOrigemChMovCli" becomes "FOrigemChMovCli".
    setObjectName(QString::fromUtf8(d.nome).mid(1)); // "FOrigem..."
    setWindowTitle(QString::fromUtf8(d.titulo));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* campos = new QFormLayout;
    for (const auto& [rotulo, coluna] : d.campos) {
        auto* v = new QLabel(this);
        // Valores and campos_ are filled in step, so index i pairs a label with its column.
        v->setObjectName(QStringLiteral("Lb") + QString::fromUtf8(coluna));
        v->setMinimumWidth(v->fontMetrics().averageCharWidth() * 30);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        campos->addRow(QString::fromUtf8(rotulo), v);
        Valores << v;
        campos_ << QString::fromUtf8(coluna);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(campos);
    if (d.grade) {
        Grid = new DbGrid(this);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setDataset(origem, {{QStringLiteral("CODMOVIMENTO"), QStringLiteral("Cód.Mov"), 8},
                                  {QStringLiteral("NRPARCELA"), {}, 6},
                                  {QStringLiteral("VALORPARCELA"), {}, 10},
                                  {QStringLiteral("VENCIMENTO"), {}, 10},
                                  {QStringLiteral("DOCUMENTO"), {}, 14}});
        Grid->horizontalHeader()->setStretchLastSection(true);
        // Activating a grid row opens the movement data, subject to the column check in
        // MostrarDadosMov.
        ui::ligar(Grid, &DbGrid::linhaAtivada, this, &TFOrigemCheque::MostrarDadosMov);
        lay->addWidget(Grid, 1);
        resize(520, 300);
    }
    auto* menu = new QMenu(this);
    QAction* dados = menu->addAction(u"Mostrar Dados da Movimentação"_s);
    // The shortcut text shows in the menu; the key itself is caught in keyPressEvent.
    dados->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ui::ligar(dados, &QAction::triggered, this, &TFOrigemCheque::MostrarDadosMov);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(mapToGlobal(p)); });
    // Both a reset and a row change refresh the labels, so they follow the dataset as it moves.
    ui::ligar(origem, &db::Dataset::rowsReset, this, &TFOrigemCheque::atualizar);
    ui::ligar(origem, &db::Dataset::currentChanged, this, &TFOrigemCheque::atualizar);
    atualizar();
}

void TFOrigemCheque::atualizar() {
    // An inactive or empty dataset gives blank labels, and so does a column the dataset lacks,
    // since findField then yields no field.
    const bool tem = origem_->active() && !origem_->isEmpty();
    for (int i = 0; i < Valores.size(); ++i) {
        db::Field* f = tem ? origem_->findField(campos_[i]) : nullptr;
        Valores[i]->setText(f ? f->displayText() : QString());
    }
}

void TFOrigemCheque::MostrarDadosMov() {
    if (!origem_->active() || origem_->isEmpty())
        return;
    // In the installment windows the code is taken from the grid's movement column only.
    if (Grid && Grid->modelo()->campoDaColuna(Grid->currentIndex().column()) != QLatin1String("CODMOVIMENTO"))
        return;
    // The dataset itself is passed as the context, so the opened screen works from its current
    // row.
    telas::abrir(telas::nomes::TFMostraDadosMov, this, origem_);
}

void TFOrigemCheque::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The corner depends on the kind. Movement kinds go right and supplier kinds go low:
    // ParcelaForn sits bottom left, MovForn bottom right, ParcelaCli top left and MovCli top
    // right. The bottom ones are 30 pixels above the edge; the others are 10 pixels in.
    const QRect tela = (screen() ? screen() : QApplication::primaryScreen())->availableGeometry();
    const QSize s = frameGeometry().size();
    const bool direita = tipo_ == Tipo::MovForn || tipo_ == Tipo::MovCli;
    const bool baixo = tipo_ == Tipo::ParcelaForn || tipo_ == Tipo::MovForn;
    move(direita ? tela.right() - 10 - s.width() : tela.left() + 10,
         baixo ? tela.bottom() - 30 - s.height() : tela.top() + 10);
}

void TFOrigemCheque::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_D && e->modifiers() == Qt::ControlModifier) {
        ui::protegido([this] { MostrarDadosMov(); });
        return;
    }
    QDialog::keyPressEvent(e); // Esc closes
}

void TFOrigemCheque::closeEvent(QCloseEvent* e) {
    // After the window closes, the dataset it was given is closed as well.
    origem_->close();
    QDialog::closeEvent(e);
}

// Registers one opener per kind under the table's name. The opener returns 0 and does nothing when
// the context is not a dataset, and returns 1 after showing and raising the window.
void registrarJanelasOrigem() {
    for (auto tipo : {TFOrigemCheque::Tipo::ParcelaForn, TFOrigemCheque::Tipo::MovForn,
                      TFOrigemCheque::Tipo::ParcelaCli, TFOrigemCheque::Tipo::MovCli}) {
        telas::registrar(QString::fromUtf8(definicao(tipo).nome), [tipo](QWidget* p, QObject* contexto) {
            auto* origem = qobject_cast<db::Dataset*>(contexto);
            if (!origem)
                return 0;
            // One window of each kind: a later look-up refreshes the one still open.
            QPointer<TFOrigemCheque>& j = aberta(tipo);
            // A window already open keeps the dataset it was built with; the dataset of a later
            // call is not handed to it. Without a given parent, the active window becomes the
            // parent.
            if (!j)
                j = new TFOrigemCheque(tipo, origem, p ? p : QApplication::activeWindow());
            j->show();
            j->raise();
            return 1;
        });
    }
}

// Closes each kind still open; each close also closes that window's dataset and, through
// WA_DeleteOnClose, deletes the window.
void fecharJanelasOrigem() {
    for (auto tipo : {TFOrigemCheque::Tipo::ParcelaForn, TFOrigemCheque::Tipo::MovForn,
                      TFOrigemCheque::Tipo::ParcelaCli, TFOrigemCheque::Tipo::MovCli})
        if (QPointer<TFOrigemCheque>& j = aberta(tipo))
            j->close();
}
