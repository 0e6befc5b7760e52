/*
 * Shows the login reminder of overdue installments and of those falling due within a chosen number
 * of business days. It takes a ready `lembrete::Resumo` and fills two tables from it: one row per
 * installment, and one row per branch with both totals side by side. Changing the day count saves
 * it to the settings, reads the summary again through the main transaction and redraws everything
 * in `mostrar`. Accepting, rejecting and "Não mostrar hoje" all end the dialog, and only the last
 * one records anything.
 */
#include "app/tflembrete.h"

#include "data/tdm.h"
#include "dialogs/dialogos.h"
#include "platform/db/field.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/db/queries.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/gradbutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The pattern groups thousands and always shows two decimals; the separators come from
// `db::formatFloat`.
QString valor(double v) { return db::formatFloat(QStringLiteral("###,##0.00"), v); }
QString dataBr(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Cells are enabled and selectable but lack `ItemIsEditable`, so the grids stay read-only even
// apart from their `NoEditTriggers`.
QTableWidgetItem* celula(const QString& texto, bool direita = false) {
    auto* i = new QTableWidgetItem(texto);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Tables start with no rows, take their column count from the titles, select whole rows and hide
// the row numbers.
QTableWidget* tabela(const char* nome, const QStringList& titulos, QWidget* pai) {
    auto* t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(false);
    return t;
}

} // namespace

TFLembrete::TFLembrete(const lembrete::Resumo& resumo, const QString& login, QWidget* parent)
    : QDialog(parent), resumo_(resumo), login_(login) {
    setObjectName(QStringLiteral("FLembrete"));
    setWindowTitle(QStringLiteral("Lembrete de Vencimentos"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(dialogos::titulo(QStringLiteral("Lembrete de Vencimentos"), this));

    LbVencidas = new QLabel(this);
    LbVencidas->setObjectName(QStringLiteral("LbVencidas"));
    ui::aplicar(LbVencidas, ui::Aparencia::Vencido);
    LbAVencer = new QLabel(this);
    LbAVencer->setObjectName(QStringLiteral("LbAVencer"));
    ui::aplicar(LbAVencer, ui::Aparencia::DestaqueNegrito);
    auto* dias = new QHBoxLayout;
    dias->addWidget(LbAVencer, 1);
    dias->addWidget(new QLabel(QStringLiteral("Dias úteis:"), this));
    EdDias = new QSpinBox(this);
    EdDias->setObjectName(QStringLiteral("EdDias"));
    EdDias->setRange(0, 30);
    // Set before the `valueChanged` connection below, so the initial value does not trigger
    // `mudarDias`.
    EdDias->setValue(resumo.faixas.dias);
    dias->addWidget(EdDias);
    lay->addWidget(LbVencidas);
    lay->addLayout(dias);

    GridParcelas = tabela("GridParcelas",
                          {QStringLiteral("Situação"), QStringLiteral("Vencimento"), QStringLiteral("Fornecedor"),
                           QStringLiteral("Documento"), QStringLiteral("Parc."), QStringLiteral("Restante"),
                           QStringLiteral("Filial")},
                          this);
    // Column 2 (Fornecedor) takes the spare width.
    GridParcelas->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    lay->addWidget(GridParcelas, 1);
    lay->addWidget(new QLabel(QStringLiteral("Por filial"), this));
    GridFiliais =
        tabela("GridFiliais", {QStringLiteral("Filial"), QStringLiteral("Vencidas"), QStringLiteral("A vencer")}, this);
    GridFiliais->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The branch grid is capped in height so the installment grid keeps most of the space.
    GridFiliais->setMaximumHeight(130);
    lay->addWidget(GridFiliais);

    BtnAbrir = ui::botao("BtnAbrir", "Abrir lista  Enter", this);
    BtnNaoMostrar = ui::botao("BtnNaoMostrar", "Não mostrar hoje", this);
    BtnFechar = ui::botao("BtnFechar", "Fechar  Esc", this);
    lay->addLayout(dialogos::linhaBotoes({BtnAbrir, BtnNaoMostrar, BtnFechar}));
    connect(BtnAbrir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // The day hidden is the one the summary was read for, not the current clock. The dialog then
    // ends as Rejected, the same result as Esc.
    connect(BtnNaoMostrar, &QPushButton::clicked, this, [this] {
        ui::protegido([this] {
            lembrete::OcultarHoje(login_, resumo_.faixas.hoje);
            reject();
        });
    });
    // Each change of the spin box re-reads the summary; `mudarDias` ignores a value equal to the
    // one already shown.
    connect(EdDias, &QSpinBox::valueChanged, this, [this](int n) { ui::protegido([this, n] { mudarDias(n); }); });
    resize(820, 520);
    // Fills the labels and grids once from the summary passed in.
    mostrar();
}

// An unchanged value returns at once. This keeps the spin box's own echo from re-reading, provided
// the re-read summary carries the new day count.
void TFLembrete::mudarDias(int dias) {
    if (dias == resumo_.faixas.dias)
        return;
    db::BusyCursor ocupado;
    // The new count is saved before reading, so it is kept even when reading fails.
    dialogos::gravarSemFalhar(QStringLiteral("LEMBRETE"), QStringLiteral("DIAS"), QString::number(dias));
    resumo_ = lembrete::Ler(Dm()->Transaction, resumo_.faixas.hoje, dias);
    // Only needed when called directly rather than from the spin box, to make the spin box show
    // the count the summary now uses.
    if (EdDias->value() != dias)
        EdDias->setValue(dias);
    mostrar();
}

void TFLembrete::mostrar() {
    const lembrete::Faixas& f = resumo_.faixas;
    LbVencidas->setText(QStringLiteral("Vencidas: %1 parcela(s), total %2")
                            .arg(resumo_.vencidas.parcelas.size())
                            .arg(valor(resumo_.vencidas.total)));
    LbAVencer->setText(QStringLiteral("A vencer até %1: %2 parcela(s), total %3")
                           .arg(dataBr(f.ultimaAVencer))
                           .arg(resumo_.aVencer.parcelas.size())
                           .arg(valor(resumo_.aVencer.total)));
    // Clears every row, since each call rebuilds the grid from `resumo_`.
    GridParcelas->setRowCount(0);
    // Appends one row per installment of a group, all cells in the group's colour. Overdue rows
    // are added first, then the ones falling due.
    const auto linhas = [this](const lembrete::Grupo& g, const QString& situacao, const QColor& cor) {
        for (const lembrete::Parcela& p : g.parcelas) {
            const int r = GridParcelas->rowCount();
            GridParcelas->insertRow(r);
            const QList<QTableWidgetItem*> itens{celula(situacao),
                                                 celula(dataBr(p.vencimento)),
                                                 celula(p.fornecedor),
                                                 celula(p.documento),
                                                 celula(QString::number(p.nrParcela), true),
                                                 celula(valor(p.restante), true),
                                                 celula(p.filial)};
            for (int c = 0; c < itens.size(); ++c) {
                itens[c]->setForeground(cor);
                GridParcelas->setItem(r, c, itens[c]);
            }
        }
    };
    linhas(resumo_.vencidas, QStringLiteral("Vencida"), QColor(0xb0, 0, 0));
    linhas(resumo_.aVencer, QStringLiteral("A vencer"), QColor(0x1f, 0x3b, 0x63));
    GridParcelas->resizeColumnsToContents();
    GridParcelas->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    struct Linha {
        QString nome;
        double vencidas = 0, aVencer = 0;
    };
    QList<Linha> filiais;
    // Merges the per-branch totals of both groups into one line per branch name. For example,
    // overdue A:100 and falling-due A:50, B:20 give A (100, 50) and B (0, 20).
    const auto somar = [&filiais](const lembrete::Grupo& g, bool vencidas) {
        for (const lembrete::TotalFilial& t : g.porFilial) {
            // Branches with an empty name from either group share the single "(sem filial)" line.
            const QString nome = t.filial.isEmpty() ? QStringLiteral("(sem filial)") : t.filial;
            auto it = std::find_if(filiais.begin(), filiais.end(), [&](const Linha& l) { return l.nome == nome; });
            if (it == filiais.end()) {
                // The append may invalidate `it`, so it is pointed again at the new last element.
                filiais << Linha{nome};
                it = filiais.end() - 1;
            }
            (vencidas ? it->vencidas : it->aVencer) += t.total;
        }
    };
    somar(resumo_.vencidas, true);
    somar(resumo_.aVencer, false);
    // `QString`'s `<` compares code units, so "(sem filial)" sorts before names starting with
    // letters or digits.
    std::sort(filiais.begin(), filiais.end(), [](const Linha& a, const Linha& b) { return a.nome < b.nome; });
    GridFiliais->setRowCount(int(filiais.size()));
    for (int r = 0; r < filiais.size(); ++r) {
        GridFiliais->setItem(r, 0, celula(filiais[r].nome));
        GridFiliais->setItem(r, 1, celula(valor(filiais[r].vencidas), true));
        GridFiliais->setItem(r, 2, celula(valor(filiais[r].aVencer), true));
    }
}

void TFLembrete::keyPressEvent(QKeyEvent* e) {
    // Enter or Return accepts wherever the focus is, including the day spin box. Other keys, Esc
    // among them, keep the standard `QDialog` handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
