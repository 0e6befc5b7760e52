/*
 * Shows a cash-outflow projection. fluxocaixa::Ler returns, from today and at the scale chosen in
 * CbEscala, bands with installments, cheques, a running total and an overdue flag, filtered by
 * branch, supplier and chart-of-accounts code. Atualizar rebuilds the stacked bar chart and the
 * table from that projection. Clicking a bar, or double-clicking or pressing Enter on a row, opens
 * TFFaixaFluxo with that band's lists. The table and chart also feed a PNG, a PDF and a print
 * preview built as 297 by 210 pages, and registrarFluxoCaixa makes the screen reachable through
 * telas.
 */
#include "reports/tffluxocaixa.h"
#include "platform/ui/aparencia.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "dialogs/dialogos.h"
#include "dialogs/exportargrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/db/dataset.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/db/queries.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/modal.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

QString valor(double v) { return db::formatFloat(QStringLiteral("###,##0.00"), v); }
QString dataBr(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// One colour per series. CorVencidas also colours overdue rows in the table.
const QColor CorParcelas(0x2a, 0x5d, 0x9c);
const QColor CorCheques(0xe0, 0x8a, 0x1e);
const QColor CorVencidas(0xb0, 0x20, 0x20);
const QColor CorAcumulado(0x2e, 0x7d, 0x32);

// Builds the band label. An overdue band reads as "Vencidas (até end date)", a one-day band shows
// a single date, and any other band shows "start a end".
QString periodo(const fluxocaixa::Faixa& f) {
    if (f.vencidas)
        return QStringLiteral("Vencidas (até %1)").arg(dataBr(f.fim));
    if (f.inicio == f.fim)
        return dataBr(f.inicio);
    return QStringLiteral("%1 a %2").arg(dataBr(f.inicio), dataBr(f.fim));
}

// The installments and cheques of one period.
class TFFaixaFluxo : public QDialog {
public:
    // Only shows the two lists that listas already opened. The caller owns listas and keeps it
    // alive while this modal dialog runs.
    TFFaixaFluxo(fluxocaixa::Listas* listas, const QString& titulo, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("FFaixaFluxo"));
        setWindowTitle(titulo);
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(dialogos::titulo(titulo, this));
        lay->addWidget(new QLabel(QStringLiteral("Parcelas"), this));
        GridParcelas = new DbGrid(this);
        GridParcelas->setObjectName(QStringLiteral("GridParcelas"));
        GridParcelas->setDataset(listas->QParcelasFaixa,
                                 {{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 10},
                                  {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 26},
                                  {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 10},
                                  {QStringLiteral("NRPARCELA"), QStringLiteral("Parc."), 5},
                                  {QStringLiteral("RESTANTE"), QStringLiteral("Restante"), 11},
                                  {QStringLiteral("PLANODECONTAS"), QStringLiteral("Plano de Contas"), 18},
                                  {QStringLiteral("FILIAL"), QStringLiteral("Filial"), 12}});
        GridParcelas->horizontalHeader()->setStretchLastSection(true);
        // Installments get twice the vertical stretch of cheques.
        lay->addWidget(GridParcelas, 2);
        lay->addWidget(new QLabel(QStringLiteral("Cheques a pagar"), this));
        GridCheques = new DbGrid(this);
        GridCheques->setObjectName(QStringLiteral("GridCheques"));
        GridCheques->setDataset(listas->QChequesFaixa,
                                {{QStringLiteral("VENCIMENTO"), QStringLiteral("Data"), 10},
                                 {QStringLiteral("NRCHEQUE"), QStringLiteral("Nr. Cheque"), 9},
                                 {QStringLiteral("BANCO"), QStringLiteral("Banco"), 5},
                                 {QStringLiteral("NOME"), QStringLiteral("Nome"), 26},
                                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 11},
                                 {QStringLiteral("PLANODECONTAS"), QStringLiteral("Plano de Contas"), 18}});
        GridCheques->horizontalHeader()->setStretchLastSection(true);
        lay->addWidget(GridCheques, 1);
        // Both grids export under a title naming the period and its total.
        for (DbGrid* g : {GridParcelas, GridCheques})
            exportargrade::Instalar(g, [titulo] { return QStringLiteral("Fluxo de Caixa — ") + titulo; });
        auto* sair = ui::botao("BtnSair", "Fechar  Esc", this);
        connect(sair, &QPushButton::clicked, this, &QDialog::reject);
        lay->addLayout(dialogos::linhaBotoes({sair}));
        resize(900, 560);
    }
    DbGrid* GridParcelas;
    DbGrid* GridCheques;
};

} // namespace

TFFluxoCaixa::TFFluxoCaixa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFluxoCaixa"));
    setWindowTitle(QStringLiteral("Fluxo de Caixa"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(dialogos::titulo(QStringLiteral("Fluxo de Caixa — o que vai sair"), this));

    auto* filtros = new QHBoxLayout;
    CbEscala = new QComboBox(this);
    CbEscala->setObjectName(QStringLiteral("CbEscala"));
    CbEscala->addItems({QStringLiteral("13 semanas"), QStringLiteral("90 dias"), QStringLiteral("12 meses")});
    filtros->addWidget(new QLabel(QStringLiteral("Período:"), this));
    filtros->addWidget(CbEscala);
    filtros->addSpacing(12);
    CbFilial = new QComboBox(this);
    CbFilial->setObjectName(QStringLiteral("CbFilial"));
    CbFilial->addItem(QStringLiteral("Todas"), 0);
    // Branches come from Dmconf's QFiliais only when it is already active; otherwise only Todas,
    // carrying code 0, is offered.
    if (TDmconf* conf = Dmconf(); conf && conf->QFiliais->active()) {
        db::Dataset* f = conf->QFiliais;
        const int cod = f->field(QStringLiteral("CODFILIAL"))->index(),
                  nome = f->field(QStringLiteral("NOME"))->index();
        // Every branch row is read by index with rowValue, without calling the dataset's
        // navigation methods.
        for (int r = 0; r < f->recordCount(); ++r)
            CbFilial->addItem(f->rowValue(r, nome).toString(), f->rowValue(r, cod).toInt());
    }
    filtros->addWidget(new QLabel(QStringLiteral("Filial:"), this));
    filtros->addWidget(CbFilial);
    filtros->addSpacing(12);
    BtnFornecedor = ui::botao("BtnFornecedor", "Fornecedor  F3", this);
    LbFornecedor = new QLabel(QStringLiteral("Todos"), this);
    LbFornecedor->setObjectName(QStringLiteral("LbFornecedor"));
    BtnLimparFornecedor = ui::botao("BtnLimparFornecedor", "Todos", this);
    filtros->addWidget(BtnFornecedor);
    filtros->addWidget(LbFornecedor);
    filtros->addWidget(BtnLimparFornecedor);
    filtros->addSpacing(12);
    CbPlano = new QComboBox(this);
    CbPlano->setObjectName(QStringLiteral("CbPlano"));
    CbPlano->addItem(QStringLiteral("Todos"), QString());
    // Each pair from PlanosDeContas gives the item text (description) and its data (code).
    if (TDm* dm = Dm())
        for (const auto& [codigo, descricao] : fluxocaixa::PlanosDeContas(dm->Transaction))
            CbPlano->addItem(descricao, codigo);
    filtros->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), this));
    filtros->addWidget(CbPlano, 1);
    lay->addLayout(filtros);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    Grafico = new QChartView(divisor);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->setRenderHint(QPainter::Antialiasing);
    Grafico->setMinimumHeight(260);
    Tabela = new QTableWidget(0, 5, divisor);
    Tabela->setObjectName(QStringLiteral("Tabela"));
    Tabela->setHorizontalHeaderLabels({QStringLiteral("Período"), QStringLiteral("Parcelas"), QStringLiteral("Cheques"),
                                       QStringLiteral("Total"), QStringLiteral("Acumulado")});
    Tabela->verticalHeader()->hide();
    Tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    Tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    divisor->addWidget(Grafico);
    divisor->addWidget(Tabela);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    lay->addWidget(divisor, 1);
    LbPosteriores = new QLabel(this);
    LbPosteriores->setObjectName(QStringLiteral("LbPosteriores"));
    lay->addWidget(LbPosteriores);

    BtnPng = ui::botao("BtnPng", "PNG", this);
    BtnPdf = ui::botao("BtnPdf", "PDF", this);
    BtnImprimir = ui::botao("BtnImprimir", "Imprimir  Ctrl+P", this);
    BtnSair = ui::botao("BtnSair", "Sair  Esc", this);
    lay->addLayout(dialogos::linhaBotoes({BtnPng, BtnPdf, BtnImprimir, BtnSair}));

    // Each filter change reruns the whole projection through Atualizar, wrapped in ui::protegido.
    const auto atualizar = [this] { ui::protegido([this] { Atualizar(); }); };
    connect(CbEscala, &QComboBox::currentIndexChanged, this, atualizar);
    connect(CbFilial, &QComboBox::currentIndexChanged, this, atualizar);
    connect(CbPlano, &QComboBox::currentIndexChanged, this, atualizar);
    ui::ligar(BtnFornecedor, &QPushButton::clicked, this, &TFFluxoCaixa::BtnFornecedorClick);
    connect(BtnLimparFornecedor, &QPushButton::clicked, this, [this] {
        ui::protegido([this] {
            codFornecedor_.clear();
            LbFornecedor->setText(QStringLiteral("Todos"));
            Atualizar();
        });
    });
    connect(BtnPng, &QPushButton::clicked, this, [this] { ui::protegido([this] { salvarPng(); }); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { ui::protegido([this] { salvarPdf(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { ui::protegido([this] { imprimir(); }); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Tabela, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ui::protegido([this, row] { MostrarFaixa(row); }); });
    resize(1100, 720);
    // The first load runs in the constructor, so the dialog opens already filled with the default
    // scale and no filters.
    Atualizar();
}

// Collects branch, supplier and plan. The scale is not part of the filter; Atualizar reads it
// separately.
fluxocaixa::Filtro TFFluxoCaixa::filtro() const {
    fluxocaixa::Filtro f;
    f.codFilial = CbFilial->currentData().toInt();
    f.codFornecedor = codFornecedor_;
    f.codigoContabil = CbPlano->currentData().toString();
    return f;
}

QString TFFluxoCaixa::descricaoFiltro() const {
    QStringList partes{CbEscala->currentText(), QStringLiteral("Filial: ") + CbFilial->currentText(),
                       QStringLiteral("Fornecedor: ") + LbFornecedor->text(),
                       QStringLiteral("Plano de Contas: ") + CbPlano->currentText()};
    return partes.join(QStringLiteral(" — "));
}

void TFFluxoCaixa::Atualizar() {
    db::BusyCursor ocupado;
    // A currentIndex of -1 is clamped to 0. The index is cast straight to Escala, so the combo
    // items must stay in the enum's order.
    const auto escala = static_cast<fluxocaixa::Escala>(std::max(0, CbEscala->currentIndex()));
    // projecao_ is replaced whole. Chart, table, MostrarFaixa and all exports read it afterwards,
    // and MostrarFaixa reuses its hoje.
    projecao_ = fluxocaixa::Ler(Dm()->Transaction, QDate::currentDate(), escala, filtro());
    montarGrafico();
    montarTabela();
    // Amounts after the last band are in no bar or row; they are only mentioned here, and only
    // when positive.
    LbPosteriores->setText(projecao_.posteriores > 0
                               ? QStringLiteral("Depois do último período: %1").arg(valor(projecao_.posteriores))
                               : QString());
}

void TFFluxoCaixa::montarGrafico() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Fluxo de Caixa — ") + descricaoFiltro());
    auto* parcelas = new QBarSet(QStringLiteral("Parcelas"));
    auto* cheques = new QBarSet(QStringLiteral("Cheques a pagar"));
    // The overdue amount is a bar of its own colour at the start.
    auto* vencidas = new QBarSet(QStringLiteral("Vencidas"));
    parcelas->setColor(CorParcelas);
    cheques->setColor(CorCheques);
    vencidas->setColor(CorVencidas);
    auto* acumulado = new QLineSeries;
    acumulado->setName(QStringLiteral("Acumulado"));
    acumulado->setColor(CorAcumulado);
    acumulado->setPointsVisible(true);
    QStringList rotulos;
    double maior = 0, maiorAcumulado = 0;
    // An overdue band puts its whole total on the vencidas set and zero on the other two, so
    // nothing is stacked twice. Other bands leave vencidas at zero. Band i is x position i on the
    // running-total line.
    for (size_t i = 0; i < projecao_.faixas.size(); ++i) {
        const fluxocaixa::Faixa& f = projecao_.faixas[i];
        *parcelas << (f.vencidas ? 0 : f.parcelas);
        *cheques << (f.vencidas ? 0 : f.cheques);
        *vencidas << (f.vencidas ? f.total() : 0);
        acumulado->append(double(i), f.acumulado);
        rotulos << f.rotulo;
        maior = std::max(maior, f.total());
        maiorAcumulado = std::max(maiorAcumulado, f.acumulado);
    }
    auto* barras = new QStackedBarSeries;
    // Append order sets stack order: overdue at the bottom, then installments, then cheques.
    barras->append(vencidas);
    barras->append(parcelas);
    barras->append(cheques);
    chart->addSeries(barras);
    chart->addSeries(acumulado);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(rotulos);
    // Day-scale labels are turned vertical so the many short categories fit.
    if (projecao_.escala == fluxocaixa::Escala::Dias)
        eixoX->setLabelsAngle(-90);
    auto* eixoY = new QValueAxis;
    // Gives 10% headroom over the tallest band. For example, a tallest band of 5000 gives 0..5500,
    // and an all-zero projection gets 0..1 so the axis has a range.
    eixoY->setRange(0, maior > 0 ? maior * 1.1 : 1);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    eixoY->setTitleText(QStringLiteral("No período (R$)"));
    // The running total has its own right-hand axis because it grows past any single band.
    auto* eixoAcumulado = new QValueAxis;
    eixoAcumulado->setRange(0, maiorAcumulado > 0 ? maiorAcumulado * 1.1 : 1);
    eixoAcumulado->setLabelFormat(QStringLiteral("%.0f"));
    eixoAcumulado->setTitleText(QStringLiteral("Acumulado (R$)"));
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    chart->addAxis(eixoAcumulado, Qt::AlignRight);
    barras->attachAxis(eixoX);
    barras->attachAxis(eixoY);
    acumulado->attachAxis(eixoX);
    acumulado->attachAxis(eixoAcumulado);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A click on any segment passes the bar index, which is the band's index in projecao_.faixas.
    const auto clique = [this](int indice) { ui::protegido([this, indice] { MostrarFaixa(indice); }); };
    for (QBarSet* b : {vencidas, parcelas, cheques})
        connect(b, &QBarSet::clicked, this, clique);
    // setChart releases the previous chart without deleting it, so it is deleted here once the
    // view holds the new one.
    QChart* antigo = Grafico->chart();
    Grafico->setChart(chart);
    delete antigo;
}

void TFFluxoCaixa::montarTabela() {
    // One row per band plus a final total row.
    Tabela->setRowCount(int(projecao_.faixas.size()) + 1);
    // Figure columns (every one after the first) are right-aligned; negrito marks the total row.
    const auto celula = [this](int r, int c, const QString& texto, bool negrito = false) {
        auto* i = new QTableWidgetItem(texto);
        if (c > 0)
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (negrito) {
            i->setFont(ui::fonte(ui::Fonte::Negrito, i->font()));
        }
        Tabela->setItem(r, c, i);
        return i;
    };
    double parcelas = 0, cheques = 0;
    for (size_t i = 0; i < projecao_.faixas.size(); ++i) {
        const fluxocaixa::Faixa& f = projecao_.faixas[i];
        const int r = int(i);
        celula(r, 0, periodo(f));
        celula(r, 1, valor(f.parcelas));
        celula(r, 2, valor(f.cheques));
        celula(r, 3, valor(f.total()));
        celula(r, 4, valor(f.acumulado));
        // Every cell of an overdue row takes the overdue colour.
        if (f.vencidas)
            for (int c = 0; c < 5; ++c)
                Tabela->item(r, c)->setForeground(CorVencidas);
        parcelas += f.parcelas;
        cheques += f.cheques;
    }
    // The total row sums installments and cheques over every band, overdue included. Its
    // running-total cell stays blank.
    const int t = int(projecao_.faixas.size());
    celula(t, 0, QStringLiteral("Total"), true);
    celula(t, 1, valor(parcelas), true);
    celula(t, 2, valor(cheques), true);
    celula(t, 3, valor(parcelas + cheques), true);
    celula(t, 4, QString(), true);
    Tabela->resizeColumnsToContents();
    // resizeColumnsToContents overrides the earlier stretch, so the period column is stretched
    // again.
    Tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// The supplier picker works through DmLk's QLocFornecedores. On acceptance its current row gives
// the code, and the label falls back to the code when there is no NOME field. A cancelled picker
// or an empty list keeps the previous supplier.
void TFFluxoCaixa::BtnFornecedorClick() {
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    codFornecedor_ = forn->field(QStringLiteral("CODFORNECEDOR"))->asString();
    db::Field* nome = forn->findField(QStringLiteral("NOME"));
    LbFornecedor->setText(nome ? nome->asString() : codFornecedor_);
    Atualizar();
}

void TFFluxoCaixa::MostrarFaixa(int indice) {
    // Out-of-range indices are ignored, including -1 from Enter with no current table row.
    if (indice < 0 || indice >= int(projecao_.faixas.size()))
        return;
    const fluxocaixa::Faixa& f = projecao_.faixas[size_t(indice)];
    // listas lives only for this call, which outlasts the modal dialog that displays it.
    fluxocaixa::Listas listas(Dm()->Transaction);
    {
        // The busy cursor covers only opening the lists, not the time the dialog is open.
        db::BusyCursor ocupado;
        listas.Abrir(f, projecao_.hoje, filtro());
    }
    TFFaixaFluxo janela(&listas, periodo(f) + QStringLiteral(": ") + valor(f.total()), this);
    execModal(&janela);
}

QImage TFFluxoCaixa::imagem(const QSize& tamanho) const {
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at the picture's size, not the window's.
    QChart* chart = Grafico->chart();
    const QSizeF antes = chart->size();
    const QPointF pos = chart->pos();
    // The chart is resized and moved only for this drawing and then put back, so the on-screen
    // view is unchanged.
    chart->resize(tamanho);
    chart->setPos(0, 0);
    // Source and target are the same rectangle from the scene origin, so the chart is drawn 1:1
    // into the image.
    Grafico->scene()->render(&p, QRectF(QPointF(0, 0), tamanho), QRectF(QPointF(0, 0), tamanho));
    chart->setPos(pos);
    chart->resize(antes);
    return img;
}

report::PageStore TFFluxoCaixa::paginas() const {
    report::PageStore store;
    // Page geometry in report units: 297 wide, 210 high, a margin of 10, and 5 per text row.
    const double largura = 297, altura = 210, margem = 10, linha = 5;
    report::Page pagina;
    pagina.width = largura;
    pagina.height = altura;
    const auto texto = [&](double x, double y, double w, const QString& t, report::HAlign a = report::HAlign::Left,
                           bool negrito = false) {
        report::PageItem i;
        i.kind = report::ItemKind::Text;
        i.rect = QRectF(x, y, w, linha);
        i.text = t;
        i.align = a;
        i.font.size = 9;
        i.font.bold = negrito;
        pagina.items.push_back(i);
    };
    int numero = 1;
    // cabecalho replaces the current page with a fresh one, numbered from 1, and puts the title
    // and issue time on it. texto always appends to whichever page is current.
    const auto cabecalho = [&] {
        pagina = report::Page{};
        pagina.number = numero++;
        pagina.width = largura;
        pagina.height = altura;
        report::PageItem t;
        t.kind = report::ItemKind::Text;
        t.rect = QRectF(margem, margem, largura - 2 * margem, 7);
        t.text = QStringLiteral("Fluxo de Caixa — ") + descricaoFiltro();
        t.font.size = 12;
        t.font.bold = true;
        pagina.items.push_back(t);
        texto(margem, margem + 7, largura - 2 * margem,
              QStringLiteral("Emitido em ") +
                  QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    };
    cabecalho();
    report::PageItem grafico;
    grafico.kind = report::ItemKind::Image;
    // The chart spans the printable width of 277 and is 105 high. Its image is 2000 pixels wide
    // with the same proportions: 2000*105/277 gives 758 pixels high.
    grafico.rect = QRectF(margem, margem + 14, largura - 2 * margem, 105);
    grafico.image = imagem(QSize(2000, int(2000 * 105 / (largura - 2 * margem))));
    pagina.items.push_back(grafico);
    // The table starts just under the chart: 10+14+105+4 = 133.
    double y = grafico.rect.bottom() + 4;
    // Column left edges; the period column is 88 wide and each figure column is 42 wide,
    // right-aligned.
    const double colunas[] = {margem, margem + 90, margem + 135, margem + 180, margem + 225};
    const auto titulos = [&] {
        const QStringList t{QStringLiteral("Período"), QStringLiteral("Parcelas"), QStringLiteral("Cheques"),
                            QStringLiteral("Total"), QStringLiteral("Acumulado")};
        for (int c = 0; c < 5; ++c)
            texto(colunas[c], y, c == 0 ? 88 : 42, t[c], c == 0 ? report::HAlign::Left : report::HAlign::Right, true);
        y += linha;
    };
    titulos();
    // Rows come from the on-screen table, total row included, so the printout matches the screen.
    // A row that would pass the bottom margin (y + 5 > 200) starts a new page, with titles at 26
    // below the header. About 12 rows fit under the chart on the first page.
    for (int r = 0; r < Tabela->rowCount(); ++r) {
        if (y + linha > altura - margem) {
            store.add(pagina);
            cabecalho();
            y = margem + 16;
            titulos();
        }
        // The last table row is the total and is printed bold.
        const bool total = r == Tabela->rowCount() - 1;
        for (int c = 0; c < 5; ++c)
            texto(colunas[c], y, c == 0 ? 88 : 42, Tabela->item(r, c) ? Tabela->item(r, c)->text() : QString(),
                  c == 0 ? report::HAlign::Left : report::HAlign::Right, total);
        y += linha;
    }
    store.add(pagina);
    return store;
}

// Suggests a file in the home directory named with today's date and the suffix. An empty string
// means the dialog was cancelled or nothing was chosen.
QString TFFluxoCaixa::perguntarArquivo(const QString& titulo, const QString& filtro, const QString& sufixo) {
    QFileDialog d(this, titulo,
                  QDir::home().filePath(QStringLiteral("Fluxo de Caixa ") +
                                        QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('.') +
                                        sufixo),
                  filtro);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(sufixo);
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

// A non-empty dado is used as the path directly and skips the file dialog; the same holds in
// salvarPdf.
void TFFluxoCaixa::salvarPng(const QString& dado) {
    const QString arquivo = dado.isEmpty() ? perguntarArquivo(QStringLiteral("Salvar PNG"),
                                                              QStringLiteral("PNG (*.png)"), QStringLiteral("png"))
                                           : dado;
    if (arquivo.isEmpty())
        return;
    // The image is saved at imagem()'s default size, and a failed write is reported through Aviso.
    if (!imagem().save(arquivo, "PNG"))
        Aviso(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
}

void TFFluxoCaixa::salvarPdf(const QString& dado) {
    const QString arquivo = dado.isEmpty() ? perguntarArquivo(QStringLiteral("Salvar PDF"),
                                                              QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"))
                                           : dado;
    if (arquivo.isEmpty())
        return;
    db::BusyCursor ocupado;
    // Builds the same pages as the print preview and writes them to the chosen file.
    report::writePdf(paginas(), arquivo, QStringLiteral("Fluxo de Caixa"));
}

void TFFluxoCaixa::imprimir() {
    report::TFPreview preview(paginas(), QStringLiteral("Fluxo de Caixa"), this);
    execModal(&preview);
}

// F3 picks a supplier, Ctrl+P prints, and Enter on the table opens the current row's band. Every
// other key, Esc included, goes to QDialog.
void TFFluxoCaixa::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) {
        ui::protegido([this] { BtnFornecedorClick(); });
        return;
    }
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        ui::protegido([this] { imprimir(); });
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Tabela->hasFocus()) {
        ui::protegido([this] { MostrarFaixa(Tabela->currentRow()); });
        return;
    }
    QDialog::keyPressEvent(e);
}

// Registers the screen under its telas name; the QObject argument is not used.
void registrarFluxoCaixa() {
    telas::registrar(telas::nomes::TFFluxoCaixa, [](QWidget* p, QObject*) {
        TFFluxoCaixa f(p);
        return execModal(&f);
    });
}
