/*
 * Edits the installments of the movement being entered, working directly on DmMovimento's shared
 * datasets: the account with its payment plan, its installments, and the discount, surcharge and
 * total row. The bound fields and combos are made read-only unless QMovimentos is in edit mode,
 * and each action that changes data checks editando() again. A plan change goes through
 * trocouPlano, which either regenerates the installments or restores the previous plan. Leaving
 * goes through done, which asks when the installments no longer add up to the expense value. Keys
 * are routed by a KeyPreview, and the current installment's boleto or PIX code is shown below the
 * grid, copied with F9 and entered through TFCodigoConta.
 */
#include "payables/tfparcelasmov.h"

#include "data/contasdigitadas.h"
#include "payables/tfcodigoconta.h"

#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "payables/movimento_cores.h"
#include "payables/tfmostrapgtoparcelas.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/atalhos.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFParcelasMov::TFParcelasMov(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FParcelasMov"));
    setWindowTitle(u"Gerar Parcelas"_s);
    TDmMovimento* m = DmMovimento();
    // The three lists are opened before anything is bound to them, so the bound widgets and the
    // grid start with rows to show.
    for (db::Dataset* d : {m->QContasPagarReceber, m->QParcelasContas, m->QDadosMov})
        d->open();
    // The width of a '0' is the unit for every minimum width set below, so the layout scales with
    // the font.
    const int zero = fontMetrics().horizontalAdvance(QLatin1Char('0'));

    montarPlano(zero);
    montarValores(zero);
    montarGrade();
    montarBotoes();
    montarMenu();
    montarLayout();
    CbFormaPgto->installEventFilter(this);
    // Seeds the previous plan from the account's current row. With no account row it stays null,
    // and trocouPlano then accepts the first choice without asking.
    if (m->QContasPagarReceber->active() && !m->QContasPagarReceber->isEmpty())
        planoAnterior_ = m->QContasPagarReceber->value(QStringLiteral("CODPLANOPGTO"));
    // The read-only state is decided once, from the edit state at the moment the form opens.
    const bool ed = editando();
    for (ui::CampoVinculado* c : campos_)
        c->setSomenteLeitura(!ed);
    for (ui::ComboVinculado* c : combos_)
        c->setSomenteLeitura(!ed);
    Grid->setEditTriggers(ed ? Grid->editTriggers() : QAbstractItemView::NoEditTriggers);
    montarTeclas();
}

void TFParcelasMov::montarPlano(int zero) {
    TDmMovimento* m = DmMovimento();
    CbFormaPgto = new QComboBox(this);
    CbFormaPgto->setObjectName(QStringLiteral("CbFormaPgto"));
    CbFormaPgto->setMinimumWidth(zero * 30);
    auto* plano =
        new ui::ComboVinculado(CbFormaPgto, m->QContasPagarReceber, QStringLiteral("CODPLANOPGTO"), Dm()->QPlanosPgto,
                               QStringLiteral("CODPLANOPGTO"), QStringLiteral("DESCRICAO"));
    combos_ << plano;
    // Moves the plans list onto the chosen plan before trocouPlano runs, so that list's current
    // row matches the combo's choice.
    connect(plano, &ui::ComboVinculado::escolhido, this, [this, plano](const QVariant& v) {
        Dm()->QPlanosPgto->locate(QStringLiteral("CODPLANOPGTO"), v);
        ui::protegido([&] { trocouPlano(plano, v); });
    });
    BtnFormasPgto = new ui::GradButton(u"Ctrl+F"_s, this);
    BtnFormasPgto->setObjectName(QStringLiteral("BtnFormasPgto"));
    const char* nav[] = {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"};
    const char* setas[] = {"|<", "<", ">", ">|"};
    QPushButton** botoesNav[] = {&BtnPrimeiro, &BtnAnterior, &BtnProximo, &BtnUltimo};
    // The three arrays share one order, first to last. The buttons take no focus, so clicking them
    // leaves the focus where it was.
    for (int i = 0; i < 4; ++i) {
        *botoesNav[i] = new ui::GradButton(QString::fromLatin1(setas[i]), this);
        (*botoesNav[i])->setObjectName(QString::fromLatin1(nav[i]));
        (*botoesNav[i])->setFocusPolicy(Qt::NoFocus);
        (*botoesNav[i])->setFixedWidth(zero * 4 + 8);
    }
    db::Dataset* contas = m->QContasPagarReceber;
    // The buttons move through the account rows, not through the installments.
    connect(BtnPrimeiro, &QPushButton::clicked, this, [contas] { ui::protegido([contas] { contas->first(); }); });
    connect(BtnAnterior, &QPushButton::clicked, this, [contas] { ui::protegido([contas] { contas->prior(); }); });
    connect(BtnProximo, &QPushButton::clicked, this, [contas] { ui::protegido([contas] { contas->next(); }); });
    connect(BtnUltimo, &QPushButton::clicked, this, [contas] { ui::protegido([contas] { contas->last(); }); });
}

void TFParcelasMov::montarValores(int zero) {
    TDmMovimento* m = DmMovimento();
    // Each value box is bound through a CampoVinculado kept in campos_, which is the list the
    // constructor switches to read-only.
    const auto valor = [this, m, zero](const char* nome, const char* campo) {
        auto* e = new ui::ValorEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(zero * 12);
        campos_ << new ui::CampoVinculado(e, m->QDadosMov, QString::fromLatin1(campo));
        return e;
    };
    const auto tipo = [this, m, zero](const char* nome, const char* campo) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(zero * 5);
        // The type combos offer only "%" and "$".
        combos_ << new ui::ComboVinculado(c, m->QDadosMov, QString::fromLatin1(campo), QStringList{u"%"_s, u"$"_s});
        return c;
    };
    EdDesconto = valor("EdDesconto", "DESCONTO");
    CbTipoDesconto = tipo("CbTipoDesconto", "TIPODESCONTO");
    EdAcrescimo = valor("EdAcrescimo", "ACRESCIMO");
    CbTipoAcrescimo = tipo("CbTipoAcrescimo", "TIPOACRESCIMO");
    EdTotal = new QLineEdit(this);
    EdTotal->setObjectName(QStringLiteral("EdTotal"));
    EdTotal->setFocusPolicy(Qt::NoFocus);
    EdTotal->setAlignment(Qt::AlignRight);
    EdTotal->setMinimumWidth(zero * 12);
    // The total is bound read-only and kept out of campos_, so the constructor's loop never makes
    // it editable.
    auto* total = new ui::CampoVinculado(EdTotal, m->QDadosMov, QStringLiteral("TOTALFINAL"));
    total->setSomenteLeitura(true);
}

void TFParcelasMov::montarGrade() {
    TDmMovimento* m = DmMovimento();
    Grid = new ui::GradeEditavel(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->podeIncluir = false;
    Grid->enterDesce = true; // the plan's list below must not take the next arrow key
    Grid->setDataset(m->QParcelasContas, {{QStringLiteral("NRPARCELA"), u"Nº Parcela"_s, 10},
                                          {QStringLiteral("VALORPARCELA"), u"Valor"_s, 13},
                                          {QStringLiteral("VENCIMENTO"), u"Vencimento"_s, 11},
                                          {QStringLiteral("DOCUMENTO"), u"Documento"_s, 18}});
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Shows installment values with thousands grouping and two decimals.
    m->QParcelasContas->field(QStringLiteral("VALORPARCELA"))->displayFormat = u"#,##0.00"_s;
    db::Dataset* parcelas = m->QParcelasContas;
    // A row is green only when PAGO, trimmed, is "S". The "A" that MnFaturarClick writes does not
    // turn a row green.
    Grid->modelo()->corTexto = [parcelas](int row) {
        return cores::valorLinha(parcelas, row, "PAGO").toString().trimmed() == QLatin1String("S") ? cores::verde()
                                                                                                   : QColor();
    };
}

void TFParcelasMov::montarBotoes() {
    BtnGerar = dialogos::botao(QStringLiteral("BtnGerar"), u"Gerar Parcelas"_s, u"F2"_s, this);
    BtnAlterar = dialogos::botao(QStringLiteral("BtnAlterar"), u"Alterar Parcela"_s, u"F4"_s, this);
    BtnLimpar = dialogos::botao(QStringLiteral("BtnLimpar"), u"Limpar Parcelas"_s, u"F5"_s, this);
    BtnSair = dialogos::botao(QStringLiteral("BtnSair"), u"Sair"_s, u"F7"_s, this);
    // No button takes focus, so typing in a field or the grid is not interrupted by a click. The F
    // keys reach them through montarTeclas.
    for (QPushButton* b : {BtnGerar, BtnAlterar, BtnLimpar, BtnSair, BtnFormasPgto})
        b->setFocusPolicy(Qt::NoFocus);
}

void TFParcelasMov::montarMenu() {
    Menu = new QMenu(this);
    MnFaturar = Menu->addAction(u"Faturar na entrega"_s);
    MnFaturar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    MnFormasPgto = Menu->addAction(u"Formas de Pagamento"_s);
    MnFormasPgto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    MnMostraPgto = Menu->addAction(u"Mostra Pagamentos"_s);
    MnMostraPgto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    MnCodigo = Menu->addAction(u"Boleto ou PIX da Parcela"_s);
    MnCodigo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    MnCopiarCodigo = Menu->addAction(u"Copiar Boleto ou PIX"_s);
    MnCopiarCodigo->setShortcut(QKeySequence(Qt::Key_F9));
    MnSair = Menu->addAction(u"Sair"_s);
    MnSair->setShortcut(QKeySequence(Qt::Key_Escape));
    // MnSair is not added to the window, so its Escape shortcut works only inside the menu. In the
    // window, Escape goes through the KeyPreview.
    for (QAction* a : {MnFaturar, MnFormasPgto, MnMostraPgto, MnCodigo, MnCopiarCodigo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    ui::ligar(BtnGerar, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    ui::ligar(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    ui::ligar(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    // Sair rejects directly, which still passes through done and its check that the installments
    // add up.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::ligar(BtnFormasPgto, &QPushButton::clicked, this, [this] { MnFormasPgtoClick(); });
    ui::ligar(MnFaturar, &QAction::triggered, this, [this] { MnFaturarClick(); });
    ui::ligar(MnFormasPgto, &QAction::triggered, this, [this] { MnFormasPgtoClick(); });
    ui::ligar(MnMostraPgto, &QAction::triggered, this, [this] { MnMostraPgtoClick(); });
    ui::ligar(MnCodigo, &QAction::triggered, this, [this] { MnCodigoClick(); });
    ui::ligar(MnCopiarCodigo, &QAction::triggered, this, [this] { MnCopiarCodigoClick(); });
    ui::ligar(MnSair, &QAction::triggered, this, [this] { MnSairClick(); });
}

void TFParcelasMov::montarLayout() {
    TDmMovimento* m = DmMovimento();
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(u"Forma de Pagamento"_s, this), 0, 0, 1, 2);
    topo->addWidget(CbFormaPgto, 1, 0);
    topo->addWidget(BtnFormasPgto, 1, 1);
    auto* navLay = new QHBoxLayout;
    navLay->setSpacing(2);
    for (QPushButton* b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        navLay->addWidget(b);
    topo->addLayout(navLay, 1, 2);
    topo->addWidget(new QLabel(u"Desconto"_s, this), 2, 0);
    topo->addWidget(new QLabel(u"Acrescimo"_s, this), 2, 1, 1, 2);
    topo->addWidget(new QLabel(u"Total"_s, this), 2, 3);
    auto* desc = new QHBoxLayout;
    desc->addWidget(EdDesconto);
    desc->addWidget(CbTipoDesconto);
    auto* acr = new QHBoxLayout;
    acr->addWidget(EdAcrescimo);
    acr->addWidget(CbTipoAcrescimo);
    topo->addLayout(desc, 3, 0);
    topo->addLayout(acr, 3, 1, 1, 2);
    topo->addWidget(EdTotal, 3, 3);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(Grid, 1);
    LbCodigo = new QLabel(this);
    LbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    LbCodigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(LbCodigo);
    lay->addLayout(dialogos::linhaBotoes({BtnGerar, BtnAlterar, BtnLimpar, BtnSair}));
    // rowChanged also refreshes the label, so editing the current installment updates it along
    // with moving to another row or reopening the list.
    connect(m->QParcelasContas, &db::Dataset::rowChanged, this, [this] { mostrarCodigo(); });
    connect(m->QParcelasContas, &db::Dataset::currentChanged, this, [this] { mostrarCodigo(); });
    connect(m->QParcelasContas, &db::Dataset::rowsReset, this, [this] { mostrarCodigo(); });
    mostrarCodigo();
    resize(720, 440);
}

void TFParcelasMov::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        // Returning true consumes the key. Keys with Ctrl go to the window's actions, so Ctrl+E,
        // Ctrl+F, Ctrl+M and Ctrl+B run the menu items wherever the focus is.
        if (k->modifiers() & Qt::ControlModifier)
            return ui::dispararAtalho(this, k);
        switch (k->key()) {
        case Qt::Key_F2:
            BtnGerar->click();
            return true;
        case Qt::Key_F3:
            telas::abrir(telas::nomes::TFLocCPR, this);
            return true;
        case Qt::Key_F4:
            BtnAlterar->click();
            return true;
        case Qt::Key_F5:
            BtnLimpar->click();
            return true;
        case Qt::Key_F7:
            BtnSair->click();
            return true;
        case Qt::Key_F9:
            ui::protegido([this] { MnCopiarCodigoClick(); });
            return true;
        case Qt::Key_F12:
            telas::abrir(telas::nomes::TFCalculadora, this);
            return true;
        case Qt::Key_Escape:
            ui::protegido([this] { MnSairClick(); });
            return true;
        // Tab inside the grid leaves the grid instead of moving between its cells.
        case Qt::Key_Tab:
            if (foco == Grid) {
                ui::focusNext(Grid);
                return true;
            }
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter inside the grid is left to the grid, which moves down a row. Anywhere else,
            // Enter moves the focus on as Tab would.
            if (ui::within(foco, Grid))
                return false;
            ui::focusNext(foco);
            return true;
        default:
            return false;
        }
    });
}

bool TFParcelasMov::editando() const { return DmMovimento()->QMovimentos->editing(); }

// Installments made by one plan are not silently left under another: the user says whether to generate them again.
void TFParcelasMov::trocouPlano(ui::ComboVinculado* plano, const QVariant& novo) {
    TDmMovimento* m = DmMovimento();
    db::Dataset* conta = m->QContasPagarReceber;
    // Example: going from plan 3 to plan 5 with installments listed asks the question. Yes
    // regenerates them. No puts 3 back in the account field and the plans list and refreshes the
    // combo. When there was no previous plan, the plan did not change or there are no
    // installments, the change stands without a question.
    const QVariant anterior = planoAnterior_;
    planoAnterior_ = novo;
    if (anterior.isNull() || anterior == novo || !m->QParcelasContas->active() || m->QParcelasContas->isEmpty())
        return;
    if (MensagemSimNao(u"Trocar a forma de pagamento para \"%1\" e gerar as parcelas de novo?"_s.arg(
            CbFormaPgto->currentText()))) {
        m->GerarParcelas();
        return;
    }
    planoAnterior_ = anterior;
    // The account is put in edit before the field is written back.
    if (!conta->editing())
        conta->editOrAppend();
    conta->field(QStringLiteral("CODPLANOPGTO"))->setValue(anterior);
    Dm()->QPlanosPgto->locate(QStringLiteral("CODPLANOPGTO"), anterior);
    plano->atualizar();
}

bool TFParcelasMov::eventFilter(QObject* o, QEvent* e) {
    // Arrow keys and the wheel on a closed list would change the plan in passing: they open the list instead.
    if (o == CbFormaPgto && (e->type() == QEvent::Wheel || e->type() == QEvent::KeyPress)) {
        // The wheel is always swallowed. The navigation keys open the list only while editing;
        // otherwise they are swallowed too.
        if (e->type() == QEvent::Wheel)
            return true;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home ||
            k == Qt::Key_End) {
            if (editando())
                CbFormaPgto->showPopup();
            return true;
        }
    }
    // On entering the combo, the current plan becomes the previous one, so trocouPlano compares
    // against the plan shown when the user started.
    if (o == CbFormaPgto && e->type() == QEvent::FocusIn && editando())
        planoAnterior_ = DmMovimento()->QContasPagarReceber->value(QStringLiteral("CODPLANOPGTO"));
    // The account is put in edit on entry, so a plan chosen next is written into a record already
    // being edited.
    if (o == CbFormaPgto && e->type() == QEvent::FocusIn && editando())
        ui::protegido([] {
            db::Dataset* conta = DmMovimento()->QContasPagarReceber;
            if (!conta->editing())
                conta->editOrAppend();
        });
    return QDialog::eventFilter(o, e);
}

void TFParcelasMov::contextMenuEvent(QContextMenuEvent* e) { Menu->popup(e->globalPos()); }

void TFParcelasMov::BtnGerarClick() {
    if (editando())
        DmMovimento()->GerarParcelas();
}

void TFParcelasMov::BtnAlterarClick() {
    if (!editando())
        return;
    // The grid gets the focus first, so the installment opened for edit is typed into there.
    Grid->setFocus();
    DmMovimento()->QParcelasContas->edit();
}

void TFParcelasMov::BtnLimparClick() {
    if (editando())
        DmMovimento()->LimparParcelas();
}

void TFParcelasMov::MnFaturarClick() {
    if (!editando())
        return;
    TDmMovimento* m = DmMovimento();
    db::Dataset* parcelas = m->QParcelasContas;
    // A settled installment refuses its edit with its message, which ends the walk there.
    for (parcelas->first(); !parcelas->eof(); parcelas->next()) {
        parcelas->edit();
        parcelas->field(QStringLiteral("PAGO"))->setValue(QStringLiteral("A"));
        m->Gravar(parcelas);
    }
}

void TFParcelasMov::MnFormasPgtoClick() {
    if (!editando())
        return;
    db::Dataset* planos = Dm()->QPlanosPgto;
    // The plans list is opened without a filter while TFPesqPgto runs, then reopened with only
    // STATUS 'A', ordered by description, so the combo afterwards offers only active plans.
    db::AbrirTabela(planos, QStringLiteral("PLANOSPAGAMENTO"), QString(), QStringLiteral("DESCRICAO"));
    telas::abrir(telas::nomes::TFPesqPgto, this);
    db::AbrirTabela(planos, QStringLiteral("PLANOSPAGAMENTO"), QStringLiteral("WHERE  STATUS ='A'"),
                    QStringLiteral("DESCRICAO"));
}

// The payments window follows QParcelasContas, so moving through the grid also moves the window.
void TFParcelasMov::MnMostraPgtoClick() { TFMostraPgtoParcelas::mostrar(DmMovimento()->QParcelasContas, this); }

void TFParcelasMov::MnSairClick() {
    db::Dataset* parcelas = DmMovimento()->QParcelasContas;
    // A first Escape cancels an installment edit in progress; only a second one leaves the form.
    if (parcelas->editing()) {
        parcelas->cancel();
        return;
    }
    reject();
}

// Leaving with installments that no longer add up to the expense asks first, naming the difference.
bool TFParcelasMov::podeSair() {
    TDmMovimento* m = DmMovimento();
    if (!editando() || !m->QDespesasReceitas->active() || m->QDespesasReceitas->isEmpty())
        return true;
    // Posts any pending grid edit, so the sum checked includes the value just typed.
    m->QParcelasContas->checkBrowseMode();
    // An empty text means the payments match the expense value. Otherwise the text names the
    // difference and the user decides whether to leave anyway.
    const QString divergencia =
        m->DivergenciaDosPagamentos(m->QDespesasReceitas->field(QStringLiteral("VALOR"))->asFloat());
    return divergencia.isEmpty() || MensagemSimNao(divergencia + u"\nSair assim mesmo?"_s);
}

void TFParcelasMov::done(int r) {
    bool sair = true;
    // sair stays true unless podeSair returns false, and only that case keeps the form open.
    ui::protegido([&] { sair = podeSair(); });
    if (!sair)
        return;
    // The payments window follows QParcelasContas, so it closes together with this form.
    TFMostraPgtoParcelas::fechar();
    ui::protegido([] {
        db::Dataset* parcelas = DmMovimento()->QParcelasContas;
        // The list is put back on its first installment unless a row is still being edited.
        if (parcelas->active() && !parcelas->editing())
            parcelas->first();
    });
    QDialog::done(r);
}

void TFParcelasMov::mostrarCodigo() {
    db::Dataset* p = DmMovimento()->QParcelasContas;
    QString texto = u"Ctrl+B: boleto ou PIX da parcela"_s;
    // A new installment not yet saved has a null CODPARCELA and keeps the hint text.
    if (p->active() && !p->isEmpty() && !p->field(QStringLiteral("CODPARCELA"))->isNull()) {
        const auto c = contasdigitadas::CodigosDaParcela(DmMovimento()->TsMovimento,
                                                         p->field(QStringLiteral("CODPARCELA"))->asInteger());
        // The boleto line wins over PIX. A PIX code longer than 60 characters shows its first 60
        // and an ellipsis; an 80-character code shows 60 plus "…".
        if (!c.linha.isEmpty())
            texto = u"Boleto: %1   (F9 copia, Ctrl+B mostra)"_s.arg(boleto::formatarLinha(c.linha));
        else if (!c.pix.isEmpty())
            texto =
                u"PIX: %1   (F9 copia, Ctrl+B mostra)"_s.arg(c.pix.left(60) + (c.pix.size() > 60 ? u"…"_s : QString()));
    }
    LbCodigo->setText(texto);
}

// The bank's site wants the line's digits; the bank's app the whole PIX code.
void TFParcelasMov::MnCopiarCodigoClick() {
    db::Dataset* p = DmMovimento()->QParcelasContas;
    if (!p->active() || p->isEmpty() || p->field(QStringLiteral("CODPARCELA"))->isNull())
        return;
    const auto c = contasdigitadas::CodigosDaParcela(DmMovimento()->TsMovimento,
                                                     p->field(QStringLiteral("CODPARCELA"))->asInteger());
    // The same precedence as the label: the line when there is one, otherwise PIX.
    const QString codigo = c.linha.isEmpty() ? c.pix : c.linha;
    if (codigo.isEmpty()) {
        Mensagem(u"A parcela não tem boleto nem PIX."_s);
        return;
    }
    QGuiApplication::clipboard()->setText(codigo);
}

void TFParcelasMov::MnCodigoClick() {
    TDmMovimento* m = DmMovimento();
    db::Dataset* p = m->QParcelasContas;
    // A pending grid edit is concluded first, so the code is looked up for the row as it was
    // saved. If it cannot be concluded, nothing opens.
    if (!p->active() || p->isEmpty() || !Grid->concluirEdicao())
        return;
    const auto atuais =
        contasdigitadas::CodigosDaParcela(m->TsMovimento, p->field(QStringLiteral("CODPARCELA"))->asInteger());
    // The dialog opens with the installment's current code, the line first and PIX otherwise.
    TFCodigoConta d(atuais.linha.isEmpty() ? atuais.pix : atuais.linha, this);
    // Outside an entry being edited the code is only shown, and copied.
    d.BtnConfirmar->setEnabled(editando());
    // After an accepted dialog it is checked again that the movement is still being edited.
    if (execModal(&d) != QDialog::Accepted || !editando())
        return;
    const boleto::Leitura& b = d.leituraBoleto();
    // A PIX code takes its value from the PIX reading and no due date. A boleto takes the value
    // and due date read from its line. A non-empty result is a refusal, shown to the user, and
    // nothing further is done.
    const QString recusa = m->CodigoNaParcela(d.codigo(), d.ehPix(), d.ehPix() ? d.codigoPix().valor : b.valor,
                                              d.ehPix() ? QDate() : b.vencimento);
    if (!recusa.isEmpty()) {
        Aviso(recusa);
        return;
    }
    // A boleto whose reading gives no positive value is still kept, but the user is told to type
    // the value into the installment.
    if (!d.ehPix() && b.valor <= 0)
        Mensagem(u"O boleto não traz o valor: digite-o na parcela."_s);
    // Refreshes the label so it shows the code just stored.
    mostrarCodigo();
}
