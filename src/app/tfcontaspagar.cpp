/*
 * Builds the main window: the open installments of QContasPagar above the cheques to pay of
 * QPesquisaChPagar, a toolbar, a footer with totals and command keys, and a context menu. Each
 * search builds a Filtro, made of SQL fragments, parameters and a description, and aplicarFiltro
 * rebuilds the query through DmMovimento, reopens it and refreshes the totals. Payments settle the
 * chosen installments in TsMovimento and open the payment dialog. On return, normal or by
 * exception, whatever was left pending is undone and the list is reread. Changes signalled from
 * other workstations reach relerPorOutraEstacao through a ReleituraAdiada that holds back while a
 * payment is pending.
 */
#include "app/tfcontaspagar.h"

#include "common/versao.h"

#include "cheques/tfpesqchpagar.h"

#include "access/tflogin.h"
#include "app/tflembrete.h"
#include "data/lembrete.h"
#include "dialogs/botaoreticencias.h"
#include "dialogs/calculadora.h"
#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "dialogs/dialogos.h"
#include "dialogs/exportargrade.h"
#include "dialogs/layoutgrade.h"
#include "dialogs/nomestelas.h"
#include "dialogs/entregas.h"
#include "dialogs/telas.h"
#include "dialogs/tfdata.h"
#include "dialogs/tfperguntatexto.h"
#include "dialogs/tfperiodo.h"
#include "data/sqltexto.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/releitura.h"
#include "platform/ui/valoredit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Mask given to db::formatFloat for the cheque total label.
const QString FormatoValor = QStringLiteral("###,##0.00");

// Holds the window last constructed; being a QPointer, it becomes null once that window is
// destroyed, so FContasPagar() then returns null.
QPointer<TFContasPagar>& principal() {
    static QPointer<TFContasPagar> p;
    return p;
}

// Installments grid: every column of the list, in the documented order; widths in characters.
const QList<ColunaGrade> ColunasParcelas{
    {QStringLiteral("CODFORNECEDOR"), {}, 6}, {QStringLiteral("FORNECEDOR"), {}, 21},
    {QStringLiteral("CODMOVIMENTO"), {}, 9},  {QStringLiteral("VENCIMENTO"), {}, 10},
    {QStringLiteral("NRPARCELA"), {}, 5},     {QStringLiteral("VALORPARCELA"), {}, 10},
    {QStringLiteral("DOCUMENTO"), {}, 9},     {QStringLiteral("TOTALPAGO"), {}, 10},
    {QStringLiteral("RESTANTE"), {}, 10},     {QStringLiteral("PLANODECONTAS"), {}, 20},
    {QStringLiteral("FILIAL"), {}, 12},       {QStringLiteral("NRDOCUMENTOMOV"), {}, 10}};

// Cheque grid columns, in the same shape as the installments list, with widths in characters.
const QList<ColunaGrade> ColunasCheques{
    {QStringLiteral("NRCHEQUE"), {}, 8},        {QStringLiteral("BANCO"), {}, 5},
    {QStringLiteral("AGENCIA"), {}, 6},         {QStringLiteral("CONTA"), {}, 8},
    {QStringLiteral("CPFCNPJ"), {}, 15},        {QStringLiteral("VALOR"), {}, 10},
    {QStringLiteral("VENCIMENTO"), {}, 10},     {QStringLiteral("NOME"), {}, 29},
    {QStringLiteral("DATAEMISSAO"), {}, 10},    {QStringLiteral("ALINEA"), {}, 5},
    {QStringLiteral("CODIGOCONTABIL"), {}, 10}, {QStringLiteral("PLANODECONTAS"), {}, 18}};

// Day and month in two digits and a four-digit year, day first, as used in every filter
// description.
QString dataBr(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// With a NOME field the text reads "Fornecedor: name (cód. code)"; a dataset without NOME gives
// only the code after the label.
QString nomeDoFornecedor(db::Dataset* forn) {
    db::Field* nome = forn->findField(QStringLiteral("NOME"));
    const QString codigo = forn->field(QStringLiteral("CODFORNECEDOR"))->asString();
    return QStringLiteral("Fornecedor: ") +
           (nome ? nome->asString() + QStringLiteral(" (cód. ") + codigo + QLatin1Char(')') : codigo);
}

QIcon icone(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p); }

} // namespace

TFContasPagar* FContasPagar() { return principal(); }

// ---------------------------------------------------------------------------------------------------------
// Creation

TFContasPagar::TFContasPagar(bool iniciadoComArgumento, QWidget* parent)
    : QMainWindow(parent), iniciadoComArgumento_(iniciadoComArgumento) {
    setObjectName(QStringLiteral("FContasPagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    // From here on FContasPagar() returns this window.
    principal() = this;

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    setCentralWidget(central);
    montarTopo();
    lay->addWidget(PnMenu);
    montarGrades();
    auto* meio = new QVBoxLayout;
    meio->setContentsMargins(6, 6, 6, 0);
    meio->addWidget(Splitter, 1);
    lay->addLayout(meio, 1);
    montarRodape();
    montarMenu();
    resize(1280, 760);

    // Cheque panel as remembered ("S" or nothing shows it).
    const QString mostrar = LerIni(QStringLiteral("CP"), QStringLiteral("MOSTRACH"));
    // A value never saved (empty) or "S" shows the panel; "N", or any other text, hides it.
    const bool comCheques = mostrar.isEmpty() || mostrar == QStringLiteral("S");
    CbMostraCheque->setChecked(comCheques);
    PnCheques->setVisible(comCheques);

    // Started with a command-line argument, the toolbar is hidden, and AjustarMenus also hides the
    // configuration entries.
    PnMenu->setVisible(!iniciadoComArgumento_);
    AjustarMenus();

    // Opening filter: installments due up to today, ordered by due date. The DATA parameter is set
    // only after FiltrarContasPagar, which rebuilds the query text, and the cheques are read only
    // when their panel is shown.
    ui::protegido([this] {
        TDmMovimento* mov = DmMovimento();
        FiltroAtual = QStringLiteral("AND PC.VENCIMENTO<=:DATA");
        OrdemAtual = QStringLiteral("ORDER BY PC.VENCIMENTO");
        DescricaoFiltro = QStringLiteral("Vencimento até ") + dataBr(QDate::currentDate());
        DescricaoCheques = DescricaoFiltro;
        mov->FiltrarContasPagar(FiltroAtual, OrdemAtual);
        mov->QContasPagar->paramByName(QStringLiteral("DATA")).setValue(QDate::currentDate());
        abrirContasPagar();
        AtualizarTotal();
        if (CbMostraCheque->isChecked()) {
            filtrarCheques(QStringLiteral("AND SP.VENCIMENTO<=:DATA"),
                           {{QStringLiteral("DATA"), QDate::currentDate()}});
            AtualizarTotalCheques();
        }
    });
    // Column layouts saved on close are restored for each grid from the file layoutgrade::Arquivo
    // names for this window and that grid.
    layoutgrade::Carregar(Grid, layoutgrade::Arquivo(this, Grid));
    layoutgrade::Carregar(GridChPagar, layoutgrade::Arquivo(this, GridChPagar));
    atualizarFiliais();

    // Every read of a list passes here, whoever asked for it (a search, a payment, another screen working on
    // the same list, another workstation's change): its totals follow.
    {
        TDmMovimento* mov = DmMovimento();
        // The connections are kept so the destructor can cut exactly these and leave the datasets'
        // other listeners alone.
        totaisDasListas_ << connect(mov->QContasPagar, &db::Dataset::rowsReset, this, [this] {
            ui::protegido([this] {
                AtualizarTotal();
                // The selection total is recomputed too, from whatever rows are selected after the
                // reread.
                EdTotalSelecionado->setValue(TotalSelecionado());
            });
        });
        totaisDasListas_ << connect(mov->QPesquisaChPagar, &db::Dataset::rowsReset, this,
                                    [this] { ui::protegido([this] { AtualizarTotalCheques(); }); });
    }

    // Payments and settlements made on other workstations: the lists follow, but never under a payment or
    // any other work of this one in progress (the payment dialogs stand on the current installment).
    releitura_ = new ui::ReleituraAdiada(
        this, [this](int listas) { relerPorOutraEstacao(listas); },
        [] {
            // The postponement test: true with no movement module, with uncommitted changes in
            // TsMovimento or with a payment being edited; relerPorOutraEstacao receives the lists
            // as bit flags.
            TDmMovimento* mov = DmMovimento();
            return !mov || mov->TsMovimento->dirty() || mov->QPagamento->editing();
        });
    if (TDm* dm = Dm())
        connect(dm, &TDm::alteradoEmOutraEstacao, releitura_, [this](int alteracoes) {
            // Example: a change flagged Pagamentos alone asks for both lists, Cheques alone only
            // for the cheques, and a change with neither flag passes 0.
            int listas = 0;
            if (alteracoes & (TDm::Parcelas | TDm::Pagamentos))
                listas |= ListaParcelas;
            // A cheque's origin comes from the payment it made.
            if (alteracoes & (TDm::Cheques | TDm::Pagamentos))
                listas |= ListaCheques;
            releitura_->pedir(listas);
        });

    // The window-wide key preview gets F3 to F10 and Esc before the focused widget does; see
    // teclaPrevia.
    new ui::KeyPreview(this, [this](QWidget*, QKeyEvent* k) { return teclaPrevia(k); });
    calculadora::InstalarAtalho();
}

TFContasPagar::~TFContasPagar() {
    // The lists outlive the screen: no total is recomputed on a screen being taken apart.
    for (const QMetaObject::Connection& c : std::as_const(totaisDasListas_))
        disconnect(c);
}

void TFContasPagar::montarTopo() {
    PnMenu = new QFrame(centralWidget());
    PnMenu->setObjectName(QStringLiteral("PnMenu"));
    ui::aplicar(PnMenu, ui::Aparencia::BarraPrincipal);
    auto* menuLay = new QHBoxLayout(PnMenu);
    menuLay->setContentsMargins(8, 4, 8, 4);
    menuLay->setSpacing(4);
    // figura builds a toolbar button that calls the given member through ui::protegido; NoFocus
    // keeps the keyboard focus on the grids when it is clicked.
    const auto figura = [this](QWidget* pai, const char* nome, const QString& texto, QStyle::StandardPixmap p,
                               void (TFContasPagar::*handler)()) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setIcon(icone(p));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this,
                [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ImFornecedores = figura(PnMenu, "ImFornecedores", QStringLiteral("Fornecedores"), QStyle::SP_DirIcon,
                            &TFContasPagar::MnFornecedoresClick);
    ImDespesas = figura(PnMenu, "ImDespesas", QStringLiteral("Despesas"), QStyle::SP_FileDialogNewFolder,
                        &TFContasPagar::MnDespClick);
    Image4 = figura(PnMenu, "Image4", QStringLiteral("Pesq. Cheque"), QStyle::SP_FileDialogContentsView,
                    &TFContasPagar::Image4Click);
    ImCadCheque = figura(PnMenu, "ImCadCheque", QStringLiteral("Cad. Cheque"), QStyle::SP_FileIcon,
                         &TFContasPagar::MnChequeAvulsoClick);
    for (QToolButton* b : {ImFornecedores, ImDespesas, Image4, ImCadCheque})
        menuLay->addWidget(b);
    menuLay->addStretch();
    auto* titulo = new QLabel(QStringLiteral("Contas a Pagar"), PnMenu);
    titulo->setObjectName(QStringLiteral("LbTitulo"));
    ui::aplicarFonte(titulo, ui::Fonte::TituloPrincipal);
    ui::aplicar(titulo, ui::Aparencia::TituloBarra);
    menuLay->addWidget(titulo);
    menuLay->addStretch();
    // The company, users and settings buttons share PnConf, so AjustarMenus hides them with a
    // single call.
    PnConf = new QFrame(PnMenu);
    PnConf->setObjectName(QStringLiteral("PnConf"));
    auto* confLay = new QHBoxLayout(PnConf);
    confLay->setContentsMargins(0, 0, 0, 0);
    confLay->setSpacing(4);
    ImEmpresa =
        figura(PnConf, "ImEmpresa", QStringLiteral("Empresa"), QStyle::SP_DirHomeIcon, &TFContasPagar::MnEmpresaClick);
    ImUsuarios = figura(PnConf, "ImUsuarios", QStringLiteral("Usuários"), QStyle::SP_FileDialogInfoView,
                        &TFContasPagar::MnUsuarioClick);
    ImConfiguracoes = figura(PnConf, "ImConfiguracoes", QStringLiteral("configurações"),
                             QStyle::SP_FileDialogDetailedView, &TFContasPagar::MnconfClick);
    for (QToolButton* b : {ImEmpresa, ImUsuarios, ImConfiguracoes})
        confLay->addWidget(b);
    menuLay->addWidget(PnConf);
}

void TFContasPagar::montarGrades() {
    TDmMovimento* mov = DmMovimento();
    Splitter = new QSplitter(Qt::Vertical, centralWidget());
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);

    Grid = new DbGrid(Splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Multiple selection lets Total, Em Conta and the selection total work on several installments
    // at once.
    Grid->setMultiSelecao(true);
    Grid->setDataset(mov->QContasPagar, ColunasParcelas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->horizontalHeader()->setSectionsMovable(true);
    // A row whose valid due date is before today is painted red. A row past recordCount, a dataset
    // without VENCIMENTO or an empty date keep the default colour, given as an invalid QColor.
    Grid->modelo()->corTexto = [this](int row) -> QColor {
        db::Dataset* d = DmMovimento()->QContasPagar;
        db::Field* f = d->findField(QStringLiteral("VENCIMENTO"));
        if (!f || row >= d->recordCount())
            return {};
        const QDate v = d->rowValue(row, f->index()).toDate();
        return v.isValid() && v < QDate::currentDate() ? QColor(Qt::red) : QColor();
    };
    connect(Grid, &DbGrid::tituloClicado, this,
            [this](const QString& campo, int) { ui::protegido([this, campo] { GridTitleClick(campo); }); });
    connect(Grid, &DbGrid::linhaAtivada, this,
            [this](int) { ui::protegido([this] { EdTotalSelecionado->setValue(TotalSelecionado()); }); });
    // ordemSelecao_ keeps the rows in the order the user selected them: deselected rows are
    // removed and each new row is appended once. ParcelasSelecionadas relies on this order.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& novas, const QItemSelection& retiradas) {
                for (const QModelIndex& i : retiradas.indexes())
                    ordemSelecao_.removeAll(i.row());
                for (const QModelIndex& i : novas.indexes())
                    if (!ordemSelecao_.contains(i.row()))
                        ordemSelecao_ << i.row();
            });
    // A reset model renumbers its rows, so the recorded order no longer applies and is emptied.
    connect(Grid->modelo(), &QAbstractItemModel::modelReset, this, [this] { ordemSelecao_.clear(); });
    // Filtered for the release of Up and Down; see eventFilter.
    Grid->installEventFilter(this);
    // The movement's details from the "..." of its code.
    const int colMov = 2; // CODMOVIMENTO
    // Column 2 is CODMOVIMENTO's place in ColunasParcelas; it is a logical column, so moving
    // header sections does not affect it, but reordering that list does.
    auto* reticencias = new BotaoReticencias(Grid, Grid);
    Grid->setItemDelegateForColumn(colMov, reticencias);
    connect(reticencias, &BotaoReticencias::clicado, this,
            [this](int) { ui::protegido([this] { MnMostraDadosMovClick(); }); });

    montarPainelCheques();

    // The installments grid is kept first and the cheque panel second; the stretch factors give
    // the grid three parts of every four on resize, and 440/200 pixels are the starting heights.
    Splitter->addWidget(Grid);
    Splitter->addWidget(PnCheques);
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({440, 200});
}

// The cheques to pay under the installments: their bar of commands, total and grid.
void TFContasPagar::montarPainelCheques() {
    TDmMovimento* mov = DmMovimento();
    PnCheques = new QFrame(Splitter);
    PnCheques->setObjectName(QStringLiteral("PnCheques"));
    PnCheques->setFrameShape(QFrame::StyledPanel);
    ui::aplicar(PnCheques, ui::Aparencia::PainelCheques);
    auto* chLay = new QVBoxLayout(PnCheques);
    chLay->setContentsMargins(6, 4, 6, 6);
    chLay->setSpacing(4);
    auto* barra = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Cheques a Pagar"), PnCheques);
    ui::aplicarFonte(titulo, ui::Fonte::Negrito);
    ui::aplicar(titulo, ui::Aparencia::Destaque);
    barra->addWidget(titulo);
    barra->addSpacing(12);
    CbMostraCheque = new QCheckBox(QStringLiteral("Mostar Cheques a Pagar"), PnCheques);
    CbMostraCheque->setObjectName(QStringLiteral("CbMostraCheque"));
    CbMostraCheque->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(CbMostraCheque);
    barra->addStretch();
    SpeedButton2 = new ui::GradButton(QStringLiteral("Grade"), PnCheques);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Configurar Grade"));
    BtnConfDep = new ui::GradButton(QStringLiteral("Conf.Dep."), PnCheques);
    BtnConfDep->setObjectName(QStringLiteral("BtnConfDep"));
    BtnConfDep->setToolTip(QStringLiteral("Confirmar o depósito dos cheques selecionados"));
    BtnConfDev = new ui::GradButton(QStringLiteral("Conf. Dev."), PnCheques);
    BtnConfDev->setObjectName(QStringLiteral("BtnConfDev"));
    BtnConfDev->setToolTip(QStringLiteral("Confirmar a devolução do cheque"));
    BtnImprimirCh = new ui::GradButton(QStringLiteral("Imprimir"), PnCheques);
    BtnImprimirCh->setObjectName(QStringLiteral("BtnImprimirCh"));
    for (QPushButton* b : {SpeedButton2, BtnConfDep, BtnConfDev, BtnImprimirCh}) {
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
    }
    barra->addSpacing(16);
    auto* rotulo = new QLabel(QStringLiteral("Total de Cheques:"), PnCheques);
    barra->addWidget(rotulo);
    LbTotalCh = new QLabel(QStringLiteral("0,00"), PnCheques);
    LbTotalCh->setObjectName(QStringLiteral("LbTotalCh"));
    LbTotalCh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width fits a total in the hundreds of millions, so a larger amount does not
    // shift the bar.
    LbTotalCh->setMinimumWidth(LbTotalCh->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")));
    ui::aplicarFonte(LbTotalCh, ui::Fonte::Negrito);
    barra->addWidget(LbTotalCh);
    chLay->addLayout(barra);

    GridChPagar = new DbGrid(PnCheques);
    GridChPagar->setObjectName(QStringLiteral("GridChPagar"));
    GridChPagar->setMultiSelecao(true);
    GridChPagar->setDataset(mov->QPesquisaChPagar, ColunasCheques);
    GridChPagar->horizontalHeader()->setStretchLastSection(true);
    GridChPagar->horizontalHeader()->setSectionsMovable(true);
    coresDeCheques(GridChPagar->modelo());
    chLay->addWidget(GridChPagar, 1);

    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ui::protegido([this] { SpeedButton2Click(); }); });
    connect(BtnConfDep, &QPushButton::clicked, this, [this] { ui::protegido([this] { BtnConfDepClick(); }); });
    connect(BtnConfDev, &QPushButton::clicked, this, [this] { ui::protegido([this] { BtnConfDevClick(); }); });
    connect(BtnImprimirCh, &QPushButton::clicked, this, [this] { ui::protegido([this] { BtnImprimirChClick(); }); });
}

void TFContasPagar::montarRodape() {
    auto* rodape = new QFrame(centralWidget());
    rodape->setObjectName(QStringLiteral("PnRodape"));
    ui::aplicar(rodape, ui::Aparencia::Rodape);
    auto* lay = new QVBoxLayout(rodape);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(6);

    auto* linha1 = new QHBoxLayout;
    const auto caixaValor = [rodape](const char* nome) {
        auto* e = new ui::ValorEdit(rodape);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::aplicarFonte(e, ui::Fonte::Negrito);
        // Sized for the widest expected amount plus 16 pixels of frame; read-only with no focus,
        // since the boxes only show totals.
        e->setFixedWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);
        e->setValue(0);
        return e;
    };
    linha1->addWidget(new QLabel(QStringLiteral("Total"), rodape));
    Edtotal = caixaValor("Edtotal");
    linha1->addWidget(Edtotal);
    linha1->addSpacing(14);
    linha1->addWidget(new QLabel(QStringLiteral("Total selecionado"), rodape));
    EdTotalSelecionado = caixaValor("EdTotalSelecionado");
    linha1->addWidget(EdTotalSelecionado);
    linha1->addSpacing(24);
    CbFilial = new QCheckBox(QStringLiteral("Por Filial"), rodape);
    CbFilial->setObjectName(QStringLiteral("CbFilial"));
    CbFilial->setFocusPolicy(Qt::NoFocus);
    linha1->addWidget(CbFilial);
    LkFilial = new QComboBox(rodape);
    LkFilial->setObjectName(QStringLiteral("LkFilial"));
    LkFilial->setMinimumContentsLength(22);
    LkFilial->setFocusPolicy(Qt::ClickFocus);
    // activated fires only on a user's choice, never on setCurrentIndex. The items follow
    // QFiliais' row order (see atualizarFiliais), so item i moves QFiliais to row i, which
    // aplicarFiltro reads when "Por Filial" is checked.
    connect(LkFilial, &QComboBox::activated, this, [this](int i) {
        ui::protegido([i] {
            db::Dataset* f = Dmconf()->QFiliais;
            if (f->active() && i >= 0 && i < f->recordCount())
                f->setRecNo(i);
        });
    });
    linha1->addWidget(LkFilial);
    linha1->addStretch();
    auto* usuario = new QLabel(QStringLiteral("Usuário:"), rodape);
    linha1->addWidget(usuario);
    LbUsuario = new QLabel(rodape);
    LbUsuario->setObjectName(QStringLiteral("LbUsuario"));
    ui::aplicarFonte(LbUsuario, ui::Fonte::Negrito);
    ui::aplicar(LbUsuario, ui::Aparencia::Destaque);
    linha1->addWidget(LbUsuario);
    // The about line: which build this workstation runs.
    LbVersao = new QLabel(QStringLiteral("Contas a Pagar ") + VersaoPrograma(), rodape);
    LbVersao->setObjectName(QStringLiteral("LbVersao"));
    ui::aplicar(LbVersao, ui::Aparencia::Versao);
    linha1->addWidget(LbVersao);
    lay->addLayout(linha1);

    lay->addLayout(montarComandos(rodape));

    // The footer is appended to the central layout after the splitter, so the constructor must
    // call this after the grids are placed.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(rodape);
}

// The footer's row of commands, F3 to Esc.
QHBoxLayout* TFContasPagar::montarComandos(QFrame* rodape) {
    auto* linha2 = new QHBoxLayout;
    linha2->setSpacing(4);
    SpeedButton1 = new ui::GradButton(QStringLiteral("Grade"), rodape);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Configurar Grade"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ui::protegido([this] { SpeedButton1Click(); }); });
    linha2->addWidget(SpeedButton1);
    linha2->addStretch();
    const auto botao = [this, rodape, linha2](const char* nome, const QString& texto, const QString& tecla,
                                              void (TFContasPagar::*handler)()) {
        // The caption joins text and key, "Data  F4" for example, and the key is also the tooltip.
        // The key itself is handled by teclaPrevia, not by the button.
        auto* b = new ui::GradButton(tecla.isEmpty() ? texto : texto + QStringLiteral("  ") + tecla, rodape);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        if (!tecla.isEmpty())
            b->setToolTip(tecla);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); });
        linha2->addWidget(b);
        return b;
    };
    BtnEmConta = botao("BtnEmConta", QStringLiteral("Em Conta"), {}, &TFContasPagar::BtnEmContaClick);
    BtnFornecedor =
        botao("BtnFornecedor", QStringLiteral("Fornecedor"), QStringLiteral("F3"), &TFContasPagar::BtnFornecedorClick);
    BtnData = botao("BtnData", QStringLiteral("Data"), QStringLiteral("F4"), &TFContasPagar::BtnDataClick);
    BtnTodos = botao("BtnTodos", QStringLiteral("Todos"), QStringLiteral("F5"), &TFContasPagar::BtnTodosClick);
    BtnPeriodo =
        botao("BtnPeriodo", QStringLiteral("Por Periodo"), QStringLiteral("F6"), &TFContasPagar::BtnPeriodoClick);
    linha2->addSpacing(10);
    BtnTotal = botao("BtnTotal", QStringLiteral("Total"), QStringLiteral("F7"), &TFContasPagar::BtnTotalClick);
    BtnParcial = botao("BtnParcial", QStringLiteral("Parcial"), QStringLiteral("F8"), &TFContasPagar::BtnParcialClick);
    linha2->addSpacing(10);
    BtnImprimir =
        botao("BtnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P"), &TFContasPagar::BtnImprimirClick);
    // Sair closes the window, so it passes through closeEvent and its question.
    BtnSair = new ui::GradButton(QStringLiteral("Sair  Esc"), rodape);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setFocusPolicy(Qt::NoFocus);
    connect(BtnSair, &QPushButton::clicked, this, &QWidget::close);
    linha2->addWidget(BtnSair);
    return linha2;
}

// With a key, the action is also added to the window, so its shortcut works with the menu closed,
// within this window only. Without a key it exists only in the menu.
QAction* TFContasPagar::acao(QMenu* menu, const QString& texto, void (TFContasPagar::*handler)(),
                             const QKeySequence& tecla) {
    QAction* a = menu->addAction(texto);
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); });
    return a;
}

void TFContasPagar::montarMenu() {
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    QMenu* outras = Menu->addMenu(QStringLiteral("Outras Pesquisas"));
    MnPesquisaAgrupada = acao(outras, QStringLiteral("Pesquisa Agrupada"), &TFContasPagar::MnPesquisaAgrupadaClick);
    MnPlanoDeContas = acao(outras, QStringLiteral("Por Plano de Contas"), &TFContasPagar::MnPlanoDeContasClick);
    QMenu* cadastros = Menu->addMenu(QStringLiteral("Cadastros"));
    MnFornecedores = acao(cadastros, QStringLiteral("Fornecedores"), &TFContasPagar::MnFornecedoresClick);
    MnDesp = acao(cadastros, QStringLiteral("Despesas\\Contas a Pagar"), &TFContasPagar::MnDespClick,
                  QKeySequence(Qt::Key_F2));
    MnChequeAvulso = acao(cadastros, QStringLiteral("Cadastrar cheque avulso"), &TFContasPagar::MnChequeAvulsoClick);
    QMenu* consultas = Menu->addMenu(QStringLiteral("Consultas"));
    MnContasPagas = acao(consultas, QStringLiteral("Contas Pagas"), &TFContasPagar::MnContasPagasClick);
    MnMostraDadosMov = acao(Menu, QStringLiteral("Mostra Dados da Movimentação"), &TFContasPagar::MnMostraDadosMovClick,
                            QKeySequence(Qt::CTRL | Qt::Key_D));
    MnTrocarUsuario = acao(Menu, QStringLiteral("Trocar de Usuário"), &TFContasPagar::MnTrocarUsuarioClick,
                           QKeySequence(Qt::CTRL | Qt::Key_L));
    Mnconf = acao(Menu, QStringLiteral("Configurações"), &TFContasPagar::MnconfClick, QKeySequence(Qt::Key_F11));
    MnUsuario = acao(Menu, QStringLiteral("Usuários"), &TFContasPagar::MnUsuarioClick);
    MnEmpresa = acao(Menu, QStringLiteral("Empresa"), &TFContasPagar::MnEmpresaClick, QKeySequence(Qt::Key_F9));
    MnImprimir =
        acao(Menu, QStringLiteral("Imprimir"), &TFContasPagar::BtnImprimirClick, QKeySequence(Qt::CTRL | Qt::Key_P));
    MnMostrarCheques = acao(Menu, QStringLiteral("Mostrar Cheques a Pagar"), &TFContasPagar::MnMostrarChequesClick);
    Menu->addSeparator();
    MnFluxoCaixa = acao(Menu, QStringLiteral("Fluxo de Caixa"), &TFContasPagar::MnFluxoCaixaClick,
                        QKeySequence(Qt::CTRL | Qt::Key_F));
    // The title lambdas read the descriptions when the export runs, so the title always names the
    // filter currently shown.
    MnExportar = exportargrade::Instalar(
        Grid, [this] { return QStringLiteral("Contas a Pagar — ") + DescricaoFiltro; }, Menu);
    MnExportarCheques = exportargrade::Instalar(
        GridChPagar, [this] { return QStringLiteral("Cheques a Pagar — ") + DescricaoCheques; }, Menu,
        QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("Exportar Cheques a Pagar"));
}

// ---------------------------------------------------------------------------------------------------------
// Plumbing

bool TFContasPagar::teclaPrevia(QKeyEvent* k) {
    // Ctrl and Alt combinations are left to the actions' shortcuts, such as Ctrl+P and Ctrl+D.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    void (TFContasPagar::*handler)() = nullptr;
    switch (k->key()) {
    case Qt::Key_F3:
        handler = &TFContasPagar::BtnFornecedorClick;
        break;
    case Qt::Key_F4:
        handler = &TFContasPagar::BtnDataClick;
        break;
    case Qt::Key_F5:
        handler = &TFContasPagar::BtnTodosClick;
        break;
    case Qt::Key_F6:
        handler = &TFContasPagar::BtnPeriodoClick;
        break;
    case Qt::Key_F7:
        handler = &TFContasPagar::BtnTotalClick;
        break;
    case Qt::Key_F8:
        handler = &TFContasPagar::BtnParcialClick;
        break;
    // F10 shows or hides the toolbar. When started with an argument, AjustarMenus keeps the
    // configuration group hidden even while the toolbar is shown.
    case Qt::Key_F10:
        PnMenu->setVisible(!PnMenu->isVisible());
        AjustarMenus();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
    // Keys mapped to a handler run it through ui::protegido and are consumed; unmapped keys return
    // false above.
    ui::protegido([this, handler] { (this->*handler)(); });
    return true;
}

bool TFContasPagar::eventFilter(QObject* watched, QEvent* event) {
    // Releasing Up or Down: the selection's total while Shift extends it, the current installment's otherwise.
    if (watched == Grid && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so holding the key recomputes once, at the final
        // release. With Shift the selection's total is shown, otherwise the current installment's
        // RESTANTE.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !k->isAutoRepeat()) {
            ui::protegido([this, k] {
                db::Dataset* d = DmMovimento()->QContasPagar;
                if (k->modifiers() & Qt::ShiftModifier)
                    EdTotalSelecionado->setValue(TotalSelecionado());
                else if (d->active() && !d->isEmpty())
                    EdTotalSelecionado->setValue(d->field(QStringLiteral("RESTANTE"))->asFloat());
            });
        }
    }
    // The filter never consumes the event; the grid still gets it.
    return QMainWindow::eventFilter(watched, event);
}

void TFContasPagar::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Every time the window shows, the total and the branch list are read again.
    ui::protegido([this] {
        AtualizarTotal();
        atualizarFiliais();
    });
}

void TFContasPagar::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

void TFContasPagar::closeEvent(QCloseEvent* e) {
    // When the program is terminating the window closes without asking; otherwise only Sim goes
    // on.
    if (!ui::terminateRequested() && Pergunta(QStringLiteral("Fechar Contas a Pagar?")) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    layoutgrade::Salvar(Grid, layoutgrade::Arquivo(this, Grid));
    layoutgrade::Salvar(GridChPagar, layoutgrade::Arquivo(this, GridChPagar));
    // The grid layouts and the cheque panel's choice are written on every close that goes through.
    dialogos::gravarSemFalhar(QStringLiteral("CP"), QStringLiteral("MOSTRACH"),
                              CbMostraCheque->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    e->accept();
}

void TFContasPagar::AjustarMenus() {
    const bool mostrar = !iniciadoComArgumento_;
    PnConf->setVisible(mostrar);
    // The actions are hidden and disabled, so their F11 and F9 shortcuts, added to the window by
    // acao, do not fire either.
    for (QAction* a : {Mnconf, MnUsuario, MnEmpresa}) {
        a->setVisible(mostrar);
        a->setEnabled(mostrar);
    }
}

void TFContasPagar::AtualizarUsuario() {
    TDmconf* conf = Dmconf();
    // Empty when there is no configuration module or no user is logged in.
    LbUsuario->setText(conf && conf->temUsuarioLogado()
                           ? conf->QUsuarioLogado->field(QStringLiteral("LOGIN"))->asString()
                           : QString());
}

void TFContasPagar::atualizarFiliais() {
    TDmconf* conf = Dmconf();
    LkFilial->clear();
    if (!conf || !conf->QFiliais->active())
        return;
    db::Dataset* f = conf->QFiliais;
    const int nome = f->field(QStringLiteral("NOME"))->index();
    for (int i = 0; i < f->recordCount(); ++i)
        LkFilial->addItem(f->rowValue(i, nome).toString());
    // The combo's current item follows QFiliais' current row, matching the index mapping used by
    // its activated handler.
    LkFilial->setCurrentIndex(f->recNo());
}

void TFContasPagar::mostrarPainelCheques(bool mostrar) { PnCheques->setVisible(mostrar); }

// ---------------------------------------------------------------------------------------------------------
// Lists and totals

void TFContasPagar::abrirContasPagar() {
    // The busy cursor covers only the open.
    db::BusyCursor ocupado;
    DmMovimento()->QContasPagar->open();
    // Marks the installments as freshly read for the postponed reread. The check is needed because
    // the constructor's first open runs before releitura_ is created.
    if (releitura_)
        releitura_->lidas(ListaParcelas);
}

void TFContasPagar::reabrirContasPagar() {
    {
        db::BusyCursor ocupado;
        db::Dataset* d = DmMovimento()->QContasPagar;
        // Closing and opening the same query rereads it with its current text and parameters, so
        // the filter and order stay as they were.
        d->close();
        d->open();
    }
    if (releitura_)
        releitura_->lidas(ListaParcelas);
    AtualizarTotal();
}

// peca is the SQL fragment, and the parameters are set only after FiltrarChequesPagar has rebuilt
// the query.
void TFContasPagar::filtrarCheques(const QString& peca, const QVariantMap& parametros) {
    db::BusyCursor ocupado;
    TDmMovimento* mov = DmMovimento();
    mov->FiltrarChequesPagar(peca);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        mov->QPesquisaChPagar->paramByName(it.key()).setValue(it.value());
    mov->QPesquisaChPagar->open();
    if (releitura_)
        releitura_->lidas(ListaCheques);
}

// Only lists that are open are reread, and cheques only while their panel is shown. A list that is
// closed or hidden is left for its next search.
void TFContasPagar::relerPorOutraEstacao(int listas) {
    TDmMovimento* mov = DmMovimento();
    if ((listas & ListaParcelas) && mov->QContasPagar->active()) {
        // The amount shown for the selection follows the rows it was taken from.
        const bool mostravaSelecao = EdTotalSelecionado->value() != 0;
        {
            db::BusyCursor ocupado;
            // A copy of ordemSelecao_ is passed because the model reset during the reread clears
            // the member; CODPARCELA is the key the rows are matched by.
            ui::relerGrade(Grid, QStringLiteral("CODPARCELA"), QList<int>(ordemSelecao_));
        }
        AtualizarTotal();
        // A box at zero is read as nothing having been shown, and it stays at zero.
        if (mostravaSelecao)
            EdTotalSelecionado->setValue(TotalSelecionado());
    }
    if ((listas & ListaCheques) && CbMostraCheque->isChecked() && mov->QPesquisaChPagar->active()) {
        {
            db::BusyCursor ocupado;
            ui::relerGrade(GridChPagar, QStringLiteral("CODCHEQUE"));
        }
        AtualizarTotalCheques();
    }
}

void TFContasPagar::aplicarFiltro(const Filtro& f) {
    TDmMovimento* mov = DmMovimento();
    db::Dataset* filiais = Dmconf()->QFiliais;
    FiltroAtual = f.parcelas;
    DescricaoFiltro = f.descricao;
    // With "Por Filial" checked, QFiliais' current row restricts the list: CODFILIAL passes
    // through sqltexto::Inteiro and the branch name goes into the description. An empty or closed
    // branch list adds nothing.
    if (CbFilial->isChecked() && filiais->active() && !filiais->isEmpty()) {
        FiltroAtual += QStringLiteral(" AND PC.CODFILIAL=") +
                       sqltexto::Inteiro(filiais->field(QStringLiteral("CODFILIAL"))->asString());
        DescricaoFiltro += QStringLiteral(" — Filial: ") + filiais->field(QStringLiteral("NOME"))->asString();
    }
    // Every filter resets the order to the due date, discarding any order chosen by clicking a
    // column title.
    OrdemAtual = QStringLiteral("ORDER BY PC.VENCIMENTO");
    mov->FiltrarContasPagar(FiltroAtual, OrdemAtual);
    for (auto it = f.parametros.cbegin(); it != f.parametros.cend(); ++it)
        mov->QContasPagar->paramByName(it.key()).setValue(it.value());
    abrirContasPagar();
    AtualizarTotal();
    // The cheque list is reread only when the filter covers cheques and the panel is shown.
    // Otherwise it keeps its previous filter and DescricaoCheques.
    if (f.cheques && CbMostraCheque->isChecked()) {
        filtrarCheques(f.pecaCheques, f.parametrosCheques);
        DescricaoCheques = f.descricao;
        AtualizarTotalCheques();
    }
}

// row is a row index into QContasPagar, and the caller keeps it below recordCount.
double TFContasPagar::restanteDaLinha(int row) const {
    db::Dataset* d = DmMovimento()->QContasPagar;
    return d->rowValue(row, d->field(QStringLiteral("RESTANTE"))->index()).toDouble();
}

void TFContasPagar::AtualizarTotal() {
    db::Dataset* d = DmMovimento()->QContasPagar;
    // A list read in part is added up by the server on a connection of its own: the screen goes on meanwhile.
    if (d->active() && !d->fetchedAll()) {
        // The QPointer guards the callback: a window destroyed before the server answers is not
        // touched, and an empty answer shows 0.
        QPointer<TFContasPagar> tela(this);
        d->aggregateLater(QStringLiteral("SUM(RESTANTE)"), [tela](const std::vector<QVariant>& r) {
            if (tela)
                tela->Edtotal->setValue(r.empty() ? 0.0 : r[0].toDouble());
        });
        return;
    }
    // A list read whole adds up its own rows, without moving: the current row and selection stay.
    Edtotal->setValue(d->active() ? d->sum(QStringLiteral("RESTANTE")) : 0.0);
}

void TFContasPagar::AtualizarTotalCheques() {
    db::Dataset* d = DmMovimento()->QPesquisaChPagar;
    double total = 0;
    // A sum that fails shows 0,00 instead of raising an error from a refresh.
    try {
        // The server adds up a list read in part.
        if (d->active())
            total = d->sum(QStringLiteral("VALOR"));
    } catch (const std::exception&) {
        total = 0;
    }
    LbTotalCh->setText(db::formatFloat(FormatoValor, total));
}

// An empty or closed list gives no rows. Selected rows outside recordCount are dropped, and with
// no valid selection the current row stands alone. The rows come in the grid's order, not in the
// order they were clicked.
QList<int> TFContasPagar::LinhasSelecionadas() const {
    db::Dataset* d = DmMovimento()->QContasPagar;
    QList<int> linhas;
    if (!d->active() || d->isEmpty())
        return linhas;
    for (int r : Grid->linhasSelecionadas())
        if (r >= 0 && r < d->recordCount())
            linhas << r;
    if (linhas.isEmpty())
        linhas << d->recNo();
    return linhas;
}

// Adds RESTANTE over those rows: selected rows of 100.00 and 50.50 give 150.50, and with no
// selection the current installment's amount is returned.
double TFContasPagar::TotalSelecionado() const {
    double total = 0;
    for (int r : LinhasSelecionadas())
        total += restanteDaLinha(r);
    return total;
}

QString TFContasPagar::ParcelasSelecionadas() const {
    db::Dataset* d = DmMovimento()->QContasPagar;
    if (!d->active() || d->isEmpty())
        return {};
    // Rows are listed first in the order they were clicked, then any other selected row in grid
    // order. For example, rows selected as 5 then 2 give the codes of 5 and then 2. Each
    // CODPARCELA is quoted by sqltexto::Aspas and the codes are joined with commas.
    const QList<int> emOrdem = LinhasSelecionadas();
    QList<int> linhas;
    for (int r : ordemSelecao_)
        if (emOrdem.contains(r))
            linhas << r;
    for (int r : emOrdem)
        if (!linhas.contains(r))
            linhas << r;
    const int cod = d->field(QStringLiteral("CODPARCELA"))->index();
    QStringList codigos;
    for (int r : linhas)
        codigos << sqltexto::Aspas(d->rowValue(r, cod).toString());
    return codigos.join(QLatin1Char(','));
}

// ---------------------------------------------------------------------------------------------------------
// Filters

void TFContasPagar::BtnFornecedorClick() {
    // The search dialog leaves the chosen supplier current in QLocFornecedores. Cancelling it, or
    // an empty result, leaves both lists as they were.
    if (telas::abrir(telas::nomes::TFLocForn, this) != QDialog::Accepted)
        return;
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    // The code is quoted by sqltexto::Aspas and used in both the installment and the cheque
    // fragments.
    const QString codigo = sqltexto::Aspas(forn->field(QStringLiteral("CODFORNECEDOR"))->asString());
    Filtro f;
    f.parcelas = QStringLiteral("AND PC.CODFORNECEDOR=") + codigo;
    f.pecaCheques = QStringLiteral("AND SP.CODFORNECEDOR=") + codigo;
    f.descricao = nomeDoFornecedor(forn);
    aplicarFiltro(f);
}

void TFContasPagar::BtnDataClick() {
    QDate data;
    // Converted before the list is touched: a wrong date leaves the list as it was.
    if (!PerguntarData(this, data, QDate::currentDate()))
        return;
    Filtro f;
    f.parcelas = QStringLiteral("AND PC.VENCIMENTO=:DATA");
    f.parametros = {{QStringLiteral("DATA"), data}};
    f.pecaCheques = QStringLiteral("AND SP.VENCIMENTO=:DATA");
    f.parametrosCheques = f.parametros;
    f.descricao = QStringLiteral("Vencimento em ") + dataBr(data);
    aplicarFiltro(f);
}

void TFContasPagar::BtnTodosClick() {
    // No fragment and no parameters: the list shows every row the base query returns.
    Filtro f;
    f.descricao = QStringLiteral("Todas em aberto");
    aplicarFiltro(f);
}

void TFContasPagar::BtnPeriodoClick() {
    QDate inicio, fim;
    if (!PerguntarPeriodo(this, inicio, fim))
        return;
    Filtro f;
    f.parcelas = QStringLiteral("AND PC.VENCIMENTO>=:DATAI AND PC.VENCIMENTO<=:DATAF");
    f.parametros = {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), fim}};
    f.pecaCheques = QStringLiteral("AND SP.VENCIMENTO>=:DATAI AND SP.VENCIMENTO<=:DATAF ");
    f.parametrosCheques = f.parametros;
    f.descricao = QStringLiteral("Vencimento de %1 a %2").arg(dataBr(inicio), dataBr(fim));
    aplicarFiltro(f);
}

void TFContasPagar::MnPlanoDeContasClick() {
    QString texto;
    if (!PerguntarTexto(QStringLiteral("Pesquisa por plano de contas"), QStringLiteral("Digite o Plano de Contas"),
                        texto, this))
        return;
    // The text is escaped by sqltexto::Escapar before going between quotes. The trailing % makes
    // it a prefix match, and UPPER on both sides ignores case.
    const QString t = sqltexto::Escapar(texto);
    Filtro f;
    f.parcelas = QStringLiteral("AND UPPER(PLANODECONTAS) LIKE UPPER('") + t + QStringLiteral("%')");
    f.pecaCheques = QStringLiteral("AND UPPER(SP.PLANODECONTAS) LIKE UPPER('") + t + QStringLiteral("%')");
    f.descricao = QStringLiteral("Plano de contas começando por \"%1\"").arg(texto);
    aplicarFiltro(f);
}

void TFContasPagar::MnPesquisaAgrupadaClick() {
    // The dialog hands back its period through escolha and leaves the supplier current in
    // QLocFornecedores.
    entregas::Entrega<entregas::Periodo> escolha;
    if (telas::abrir(telas::nomes::TFPesqContasPagarAgrupada, this, &escolha) != QDialog::Accepted)
        return;
    db::Dataset* forn = DmLk()->QLocFornecedores;
    if (!forn->active() || forn->isEmpty())
        return;
    Filtro f;
    // The cheque list is not refiltered: it keeps its previous filter and description.
    f.cheques = false;
    f.descricao = nomeDoFornecedor(forn);
    f.parcelas = QStringLiteral("AND PC.CODFORNECEDOR=") +
                 sqltexto::Aspas(forn->field(QStringLiteral("CODFORNECEDOR"))->asString()) + QLatin1Char(' ');
    for (const auto& [nome, valor] : escolha.valor.parametros())
        f.parametros.insert(nome, valor);
    // The condition for PC.VENCIMENTO comes from the chosen period. porData decides whether the
    // description shows DATA alone or DATAI to DATAF, which must be among the parameters copied
    // above.
    f.parcelas += escolha.valor.condicao(QStringLiteral("PC.VENCIMENTO"));
    f.descricao += escolha.valor.porData ? QStringLiteral(", vencimento em ") +
                                               dataBr(f.parametros.value(QStringLiteral("DATA")).toDate())
                                         : QStringLiteral(", vencimento de %1 a %2")
                                               .arg(dataBr(f.parametros.value(QStringLiteral("DATAI")).toDate()),
                                                    dataBr(f.parametros.value(QStringLiteral("DATAF")).toDate()));
    aplicarFiltro(f);
}

void TFContasPagar::GridTitleClick(const QString& campo) {
    // A title with no field behind it does nothing.
    if (campo.isEmpty())
        return;
    db::BusyCursor ocupado;
    TDmMovimento* mov = DmMovimento();
    db::Dataset* d = mov->QContasPagar;
    // The filter's parameters stay as they were; only the order changes.
    QList<QPair<QString, QVariant>> valores;
    for (const QString& nome : d->paramNames())
        valores << qMakePair(nome, d->paramByName(nome).value);
    // Only the order is replaced; FiltroAtual stays, and the parameters saved above are put back
    // by name once FiltrarContasPagar has rebuilt the query.
    OrdemAtual = QStringLiteral("ORDER BY PC.") + campo;
    mov->FiltrarContasPagar(FiltroAtual, OrdemAtual);
    for (const auto& [nome, valor] : valores)
        d->paramByName(nome).setValue(valor);
    d->open();
    AtualizarTotal();
}

// ---------------------------------------------------------------------------------------------------------
// Payments

void TFContasPagar::restringirPlanoPagamento() {
    // Restricts DmLk's payment plans to the configured PLANOPGTOPARCELA; a configuration that is
    // closed or empty passes an empty code to TDmLk::FiltroCodigoPlano.
    db::Dataset* conf = Dmconf()->QConfPlano;
    const QString plano =
        conf->active() && !conf->isEmpty() ? conf->field(QStringLiteral("PLANOPGTOPARCELA"))->asString() : QString();
    DmLk()->FiltrarPlanos(TDmLk::FiltroCodigoPlano(plano));
}

// Cancels a payment still in edit and rolls back an uncommitted TsMovimento while keeping its
// context. It runs after every payment dialog, whether the dialog returned or threw.
void TFContasPagar::desfazerPendente() {
    TDmMovimento* mov = DmMovimento();
    if (mov->QPagamento->editing())
        mov->QPagamento->cancel();
    if (mov->TsMovimento->dirty())
        mov->TsMovimento->rollbackRetaining();
}

// Settles every row given by LinhasSelecionadas, the current installment when none is selected.
void TFContasPagar::QuitarSelecionadas() { DmMovimento()->QuitarParcelas(LinhasSelecionadas()); }

// Writes the CODIGOCONTABIL of the plan current in QLocPlano to the payments of the selected rows;
// with no plan chosen nothing is written.
void TFContasPagar::GravarPlanoPagamentos() {
    db::Dataset* plano = DmLk()->QLocPlano;
    if (!plano->active() || plano->isEmpty())
        return;
    DmMovimento()->GravarPlanoNosPagamentos(LinhasSelecionadas(), plano->value(QStringLiteral("CODIGOCONTABIL")));
}

void TFContasPagar::BtnParcialClick() {
    // Two or more selected rows are refused; with one row or none, the current installment is
    // paid.
    if (Grid->selectionModel()->selectedRows().size() >= 2) {
        Informacao(QStringLiteral("Operação possível apenas para uma parcela"));
        return;
    }
    TDmMovimento* mov = DmMovimento();
    if (!mov->QContasPagar->active() || mov->QContasPagar->isEmpty())
        return;
    restringirPlanoPagamento();
    try {
        // Closing before opening rereads the payments, so nothing from an earlier payment is left
        // in them.
        mov->QPagamento->close();
        mov->QPagamento->open();
        mov->AbrirChequesParcelas(mov->QContasPagar->field(QStringLiteral("CODPARCELA"))->asString());
        telas::abrir(telas::nomes::TFPagamento, this, this);
    } catch (...) {
        // On any exception the same cleanup as on return runs, and the exception is then rethrown
        // to the caller's ui::protegido.
        desfazerPendente();
        reabrirContasPagar();
        throw;
    }
    desfazerPendente();
    reabrirContasPagar();
}

void TFContasPagar::pagarVarias(const QString& dialogo) {
    TDmMovimento* mov = DmMovimento();
    if (!mov->QContasPagar->active() || mov->QContasPagar->isEmpty())
        return;
    restringirPlanoPagamento();
    // The amount as the list showed it, before the settlement, and the installments for the receipt printed
    // after the payment.
    entregas::Entrega<entregas::Selecao> selecao({TotalSelecionado(), ParcelasSelecionadas()});
    // The settlement is applied here and left to the dialog to confirm or cancel; nothing it leaves
    // undecided may linger in TsMovimento for some later commit to pick up.
    try {
        // The selection's total and codes are taken before this call; the cheques are then opened
        // for the same installments.
        QuitarSelecionadas();
        mov->AbrirChequesParcelas(ParcelasSelecionadas());
        telas::abrir(dialogo, this, &selecao);
    } catch (...) {
        desfazerPendente();
        reabrirContasPagar();
        throw;
    }
    desfazerPendente();
    reabrirContasPagar();
}

void TFContasPagar::BtnTotalClick() { pagarVarias(telas::nomes::TFPagamentoVarias); }

void TFContasPagar::BtnEmContaClick() { pagarVarias(telas::nomes::TFPagamentoEmConta); }

// ---------------------------------------------------------------------------------------------------------
// Cheques to pay

void TFContasPagar::BtnConfDepClick() {
    TDmMovimento* mov = DmMovimento();
    db::Dataset* cheques = mov->QPesquisaChPagar;
    QDate data;
    // Converted before the list is touched: a wrong date leaves the list as it was.
    if (!PerguntarData(this, data, QDate::currentDate()))
        return;
    // The date is asked before this check, so an empty list is found only after the question.
    if (!cheques->active() || cheques->isEmpty())
        return;
    const int cod = cheques->field(QStringLiteral("CODCHEQUE"))->index();
    QList<int> codigos;
    // With fewer than two rows selected, the current cheque is confirmed; otherwise each selected
    // row's CODCHEQUE is.
    const QList<int> linhas = GridChPagar->linhasSelecionadas();
    if (linhas.size() < 2)
        codigos << cheques->field(QStringLiteral("CODCHEQUE"))->asInteger();
    else
        for (int r : linhas)
            codigos << cheques->rowValue(r, cod).toInt();
    mov->ConfirmarDepositos(codigos, data);
    {
        db::BusyCursor ocupado;
        // The cheque list is reread after the confirmation, and its total is recomputed.
        cheques->reopen();
    }
    AtualizarTotalCheques();
}

void TFContasPagar::BtnConfDevClick() {
    TDmMovimento* mov = DmMovimento();
    db::Dataset* cheques = mov->QPesquisaChPagar;
    if (GridChPagar->selectionModel()->selectedRows().size() >= 2) {
        Informacao(QStringLiteral("Apenas um cheque pode ser devolvido por vez"));
        return;
    }
    if (!cheques->active() || cheques->isEmpty())
        return;
    // When ConfirmarDevolucao returns false the list is not reread.
    if (!mov->ConfirmarDevolucao(cheques->field(QStringLiteral("CODCHEQUE"))->asInteger()))
        return;
    {
        db::BusyCursor ocupado;
        cheques->reopen();
    }
    AtualizarTotalCheques();
}

void TFContasPagar::MnMostrarChequesClick() {
    mostrarPainelCheques(true);
    CbMostraCheque->setChecked(true);
}

// ---------------------------------------------------------------------------------------------------------
// Other screens

bool TFContasPagar::abrirComAcesso(const QString& tabela, const QString& acao, const QString& tela, QObject* contexto) {
    // Opens the screen only when access to the table and action is granted; the result says
    // whether it opened.
    if (!DmAuxiliar()->VerificaAcesso(tabela, acao, true))
        return false;
    telas::abrir(tela, this, contexto);
    return true;
}

void TFContasPagar::MnFornecedoresClick() {
    abrirComAcesso(QStringLiteral("Fornecedores"), QStringLiteral("Acessar"), QStringLiteral("TFPesqForncedor"));
}

void TFContasPagar::MnDespClick() {
    if (DmAuxiliar()->VerificaAcesso(QStringLiteral("Despesas e Receitas"), QStringLiteral("Acessar"), true))
        AbrirDespesas();
}

void TFContasPagar::Image4Click() {
    if (!DmAuxiliar()->VerificaAcesso(QStringLiteral("Financeiro"), QStringLiteral("Cheques a Pagar"), true))
        return;
    TDmMovimento* mov = DmMovimento();
    // An empty fragment reads every cheque to pay before the search screen opens. The panel shares
    // this dataset, so it shows the same rows while DescricaoCheques keeps its old text.
    mov->FiltrarChequesPagar(QString());
    {
        db::BusyCursor ocupado;
        mov->QPesquisaChPagar->open();
    }
    telas::abrir(telas::nomes::TFPesqChPagar, this);
}

void TFContasPagar::MnChequeAvulsoClick() { CadastrarChequeAvulso(this); }

void TFContasPagar::MnContasPagasClick() { telas::abrir(telas::nomes::TFContasPagas, this); }

void TFContasPagar::MnMostraDadosMovClick() {
    db::Dataset* d = DmMovimento()->QContasPagar;
    if (!d->active() || d->isEmpty())
        return;
    telas::abrir(telas::nomes::TFMostraDadosMov, this, d);
}

void TFContasPagar::MnTrocarUsuarioClick() {
    // A login window that already exists is not opened a second time.
    if (TFLogin::existente())
        return;
    TFLogin login(this);
    execModal(&login);
    AtualizarUsuario();
    // When the login asked the program to end, the window closes; closeEvent then skips its
    // question.
    if (ui::terminateRequested())
        close();
}

void TFContasPagar::MnconfClick() {
    abrirComAcesso(QStringLiteral("Configuracoes"), QStringLiteral("Acessar"), QStringLiteral("TFMenuConfiguracoes"));
}

void TFContasPagar::MnUsuarioClick() {
    abrirComAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), QStringLiteral("TFUsuarios"));
}

void TFContasPagar::MnEmpresaClick() {
    abrirComAcesso(QStringLiteral("Empresa"), QStringLiteral("Acessar"), QStringLiteral("TFEmpresa"));
}

void TFContasPagar::BtnImprimirClick() { telas::abrir(telas::nomes::TFRelContasPagar, this); }

void TFContasPagar::BtnImprimirChClick() { telas::abrir(telas::nomes::TFRelChPagar, this); }

void TFContasPagar::SpeedButton1Click() { telas::abrir(telas::nomes::TFConfigGrids, this, Grid); }

void TFContasPagar::SpeedButton2Click() {
    // Unlike the installments grid's button, the cheque grid's column editor needs the GRADE
    // access.
    abrirComAcesso(QStringLiteral("GRADE"), QStringLiteral("Cheques a Pagar"), QStringLiteral("TFConfigGrids"),
                   GridChPagar);
}

// ---------------------------------------------------------------------------------------------------------
// Expense entry

// The entry's screen opens its datasets, shows itself and releases them (see payables/abrirdespesas.h).
void TFContasPagar::AbrirDespesas() { telas::abrir(telas::nomes::TFDespesasReceitas, this); }

// ---------------------------------------------------------------------------------------------------------
// Looking ahead

void TFContasPagar::MostrarLembrete() {
    TDmconf* conf = Dmconf();
    const QString login =
        conf && conf->temUsuarioLogado() ? conf->QUsuarioLogado->field(QStringLiteral("LOGIN"))->asString() : QString();
    const QDate hoje = QDate::currentDate();
    // Nothing is shown when this login hid the reminder today, or when it has no access to Contas
    // a Pagar.
    if (lembrete::OcultoHoje(login, hoje) ||
        !DmAuxiliar()->VerificaAcesso(QStringLiteral("Financeiro"), QStringLiteral("Contas a Pagar"), false))
        return;
    lembrete::Resumo resumo;
    {
        db::BusyCursor ocupado;
        // The summary is read in the main transaction for today and DiasDoLembrete days ahead, and
        // an empty summary shows no window.
        resumo = lembrete::Ler(Dm()->Transaction, hoje, lembrete::DiasDoLembrete());
    }
    if (resumo.vazio())
        return;
    TFLembrete janela(resumo, login, this);
    if (execModal(&janela) != QDialog::Accepted)
        return;
    // Once the window is accepted, both lists are filtered up to the summary's last date of
    // installments still to fall due.
    const QDate ate = janela.resumo().faixas.ultimaAVencer;
    Filtro f;
    f.parcelas = QStringLiteral("AND PC.VENCIMENTO<=:DATA");
    f.parametros = {{QStringLiteral("DATA"), ate}};
    f.pecaCheques = QStringLiteral("AND SP.VENCIMENTO<=:DATA");
    f.parametrosCheques = f.parametros;
    f.descricao = QStringLiteral("Vencidas e a vencer até ") + dataBr(ate);
    aplicarFiltro(f);
}

void TFContasPagar::MnFluxoCaixaClick() { telas::abrir(telas::nomes::TFFluxoCaixa, this); }
