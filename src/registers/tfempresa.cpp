/*
 * Edits the single company row of Dmconf's QEmpresa together with its logo bytes and the QFiliais
 * branch grid, all under Dm's Transaction. The constructor opens the cities, the company and the
 * branches, puts the company into edit or insert, and then builds the fields, logo, branch grid,
 * layout and actions. A company still being inserted is posted as soon as the branch grid gets
 * focus, so branches can refer to it. Gravar posts and commits retaining, while Cancelar rolls
 * back retaining and rereads the company. fechando_ marks that the dialog is closing, so
 * closeEvent, reject and the CNPJ check then let it go without asking again.
 */
#include "registers/tfempresa.h"

#include "data/tdm.h"
#include "data/tdmconf.h"
#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/db/database.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "registers/documentos.h"
#include "registers/tffilial.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
db::Dataset* empresa() { return Dmconf()->QEmpresa; }
db::Dataset* filiais() { return Dmconf()->QFiliais; }
} // namespace

TFEmpresa::TFEmpresa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FEmpresa"));
    setWindowTitle(QStringLiteral("Empresa"));
    db::Dataset* e = empresa();
    db::Dataset* cidades = Dm()->QCidades;
    if (!cidades->active())
        cidades->open();
    if (!e->active())
        e->open();
    if (!filiais()->active())
        filiais()->open();
    // With no company yet this starts the new one.
    e->editOrAppend();

    montarCampos(e, cidades);
    montarLogo();
    montarFiliais();
    montarLayout();
    ligarAcoes(e);
    // Teclas is installed as the dialog's key hook. It returns true for each key it handles.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) { return Teclas(foco, k); });
}

void TFEmpresa::montarCampos(db::Dataset* e, db::Dataset* cidades) {
    PnGeral = new QWidget(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    // Each box is made in PnGeral, capped at its column's length and bound to that column of the
    // company row.
    const auto caixa = [this, e](const char* nome, const char* campo, int max) {
        auto* c = new QLineEdit(PnGeral);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMaxLength(max);
        new ui::CampoVinculado(c, e, QString::fromLatin1(campo));
        return c;
    };
    EdRazao = caixa("EdRazao", "RAZAOSOCIAL", 40);
    EdFantasia = caixa("EdFantasia", "NOMEFANTASIA", 40);
    EdCnpj = caixa("EdCnpj", "CNPJ", 20);
    // Filtered so that leaving the CNPJ box runs the advisory check in eventFilter.
    EdCnpj->installEventFilter(this);
    EdIE = caixa("EdIE", "IE", 20);
    EdEndereco = caixa("EdEndereco", "ENDERECO", 40);
    EdNumero = caixa("EdNumero", "NUMERO", 5);
    EdComplemento = caixa("EdComplemento", "COMPLEMENTO", 20);
    EdBairro = caixa("EdBairro", "BAIRRO", 30);
    EdCep = caixa("EdCep", "CEP", 8);
    EdFone = caixa("EdFone", "FONE", 15);
    EdFax = caixa("EdFax", "FAX", 10);
    EdContato = caixa("EdContato", "CONTATO", 30);
    CbCidade = new QComboBox(PnGeral);
    CbCidade->setObjectName(QStringLiteral("CbCidade"));
    // The combo writes CODCIDADE to the company and lists the DESCRICAO of each city in QCidades.
    cidade_ = new ui::ComboVinculado(CbCidade, e, QStringLiteral("CODCIDADE"), cidades, QStringLiteral("CODCIDADE"),
                                     QStringLiteral("DESCRICAO"));
    BtnCidades = new QPushButton(QStringLiteral("..."), PnGeral);
    BtnCidades->setObjectName(QStringLiteral("BtnCidades"));
    BtnCidades->setToolTip(QStringLiteral("Cidades"));
    BtnCidades->setMaximumWidth(30);
    // Not auto-default, so it does not become the dialog's default button when it takes focus.
    // Enter on it is handled by Teclas, which clicks it.
    BtnCidades->setAutoDefault(false);
}

void TFEmpresa::montarLogo() {
    ImLogo = new QLabel(PnGeral);
    ImLogo->setObjectName(QStringLiteral("ImLogo"));
    ImLogo->setFixedSize(180, 120);
    ImLogo->setAlignment(Qt::AlignCenter);
    ui::aplicar(ImLogo, ui::Aparencia::Logotipo);
    // Reached by Tab or a click; its keys act only there, so Ctrl+A in a text box still selects the text.
    ImLogo->setFocusPolicy(Qt::StrongFocus);
    ImLogo->setToolTip(u"Botão direito, ou Ctrl+A / Ctrl+Del com o logotipo selecionado: Abrir ou Limpar"_s);
    MnLogo = new QMenu(this);
    MnAbrir = MnLogo->addAction(QStringLiteral("Abrir"));
    MnAbrir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    MnLimpar = MnLogo->addAction(QStringLiteral("Limpar"));
    MnLimpar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A custom menu, so that a right click first gives the logo focus, which Teclas needs before
    // it acts on Ctrl+A and Ctrl+Del.
    ImLogo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImLogo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ImLogo->setFocus();
        MnLogo->popup(ImLogo->mapToGlobal(p));
    });
}

void TFEmpresa::montarFiliais() {
    GrFiliais = new ui::GradeEditavel(PnGeral);
    GrFiliais->setObjectName(QStringLiteral("GrFiliais"));
    GrFiliais->setDataset(filiais(), {{QStringLiteral("NOME"), QStringLiteral("Filiais"), 30}});
    GrFiliais->horizontalHeader()->setStretchLastSection(true);
    GrFiliais->installEventFilter(this);
    MnExcluirFilial = new QAction(QStringLiteral("Excluir Filial"), this);
    MnExcluirFilial->setShortcut(QKeySequence(Qt::Key_Delete));
    GrFiliais->setContextMenuPolicy(Qt::ActionsContextMenu);
    GrFiliais->addAction(MnExcluirFilial);
    // A widget shortcut: Del deletes a branch only while the grid itself has focus, not while a
    // cell editor does.
    MnExcluirFilial->setShortcutContext(Qt::WidgetShortcut);
}

void TFEmpresa::montarLayout() {
    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), PnGeral);
    // The key is F7; so says the label.
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("F7"), PnGeral);

    auto* dados = new QGroupBox(u"Dados da Empresa"_s, PnGeral);
    auto* g = new QGridLayout(dados);
    int l = 0;
    // Adds one grid row, with a label and widget in columns 0 and 1 and an optional second pair in
    // columns 2 and 3. l counts the rows.
    const auto linha = [&](const char* r1, QWidget* w1, const char* r2 = nullptr, QWidget* w2 = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(r1), dados), l, 0);
        g->addWidget(w1, l, 1);
        if (r2) {
            g->addWidget(new QLabel(QString::fromUtf8(r2), dados), l, 2);
            g->addWidget(w2, l, 3);
        }
        ++l;
    };
    linha("Razão Social", EdRazao, "Nome Fantasia", EdFantasia);
    linha("CNPJ", EdCnpj, "I.E.", EdIE);
    linha("Endereço", EdEndereco, "Numero", EdNumero);
    linha("Complemento", EdComplemento, "Bairro", EdBairro);
    auto* cid = new QWidget(dados);
    auto* cidLay = new QHBoxLayout(cid);
    cidLay->setContentsMargins(0, 0, 0, 0);
    cidLay->addWidget(CbCidade, 1);
    cidLay->addWidget(BtnCidades);
    linha("CEP", EdCep, "Cidade", cid);
    linha("Fone", EdFone, "Fax", EdFax);
    linha("Contato", EdContato);
    // Only the widget columns stretch, so the labels keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* logo = new QGroupBox(QStringLiteral("Logotipo"), PnGeral);
    auto* logoLay = new QVBoxLayout(logo);
    logoLay->addWidget(ImLogo, 0, Qt::AlignCenter);
    auto* fil = new QGroupBox(QStringLiteral("Filiais  (F9)"), PnGeral);
    auto* filLay = new QVBoxLayout(fil);
    filLay->addWidget(GrFiliais);
    auto* ajuda = new QLabel(u"Enter abre a filial   •   Del exclui"_s, fil);
    ui::aplicar(ajuda, ui::Aparencia::Ajuda);
    filLay->addWidget(ajuda);

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(logo);
    baixo->addWidget(fil, 1);
    auto* pn = new QVBoxLayout(PnGeral);
    pn->addWidget(dados);
    pn->addLayout(baixo, 1);
    pn->addLayout(dialogos::linhaBotoes({BtnGravar, BtnCancelar}));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(PnGeral);
    resize(780, 520);
}

void TFEmpresa::ligarAcoes(db::Dataset* e) {
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFEmpresa::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFEmpresa::BtnCancelarClick);
    ui::ligar(BtnCidades, &QPushButton::clicked, this, &TFEmpresa::BtnCidadesClick);
    ui::ligar(MnAbrir, &QAction::triggered, this, &TFEmpresa::MnAbrirClick);
    ui::ligar(MnLimpar, &QAction::triggered, this, &TFEmpresa::MnLimparClick);
    ui::ligar(MnExcluirFilial, &QAction::triggered, this, &TFEmpresa::MnExcluirFilialClick);
    connect(GrFiliais, &QAbstractItemView::doubleClicked, this, [this] { ui::protegido([this] { AbrirFilial(); }); });
    // The logo is redrawn when the company row changes or is reloaded, as happens after Cancelar
    // rereads it.
    connect(e, &db::Dataset::rowChanged, this, [this] { mostrarLogo(); });
    connect(e, &db::Dataset::rowsReset, this, [this] { mostrarLogo(); });
    mostrarLogo();
}

bool TFEmpresa::Teclas(QWidget* foco, QKeyEvent* k) {
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_F6:
        BtnGravar->click();
        return true;
    case Qt::Key_F7:
        BtnCancelar->click();
        return true;
    case Qt::Key_F9:
        GrFiliais->setFocus();
        return true;
    case Qt::Key_A:
        // Acts only while the logo has focus. Elsewhere false is returned and the focused widget
        // gets the key, so text selection still works.
        if (!ctrl || foco != ImLogo)
            return false;
        MnAbrir->trigger();
        return true;
    case Qt::Key_Delete:
        if (ctrl && foco == ImLogo) {
            MnLimpar->trigger();
            return true;
        }
        if (foco == GrFiliais) { // not while a name is being typed: the editor has the focus then
            MnExcluirFilial->trigger();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (foco == GrFiliais) {
            ui::protegido([this] { AbrirFilial(); });
            return true;
        }
        // Enter on a focused button presses it instead of moving on.
        if (auto* b = qobject_cast<QPushButton*>(foco)) {
            b->click();
            return true;
        }
        // When ui::within reports the focus inside the grid, Enter is left to the grid; otherwise
        // focus moves to the next control.
        if (ui::within(foco, GrFiliais))
            return false;
        ui::focusNext(foco);
        return true;
    default:
        return false;
    }
}

void TFEmpresa::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Refreshed on each showing, so cities added elsewhere since the last one are listed.
    Dm()->QCidades->refresh();
    cidade_->recarregar();
    EdRazao->setFocus();
}

void TFEmpresa::mostrarLogo() {
    db::Dataset* e = empresa();
    QPixmap p;
    if (e->active() && !e->isEmpty())
        p.loadFromData(e->field(QStringLiteral("LOGOTIPO"))->value().toByteArray());
    if (p.isNull()) {
        ImLogo->setPixmap(QPixmap());
        ImLogo->setText(u"sem logotipo"_s);
    } else {
        // Scaled to 8 pixels less than the label each way, for example 172×112 for the 180×120
        // label, keeping the aspect ratio.
        ImLogo->setPixmap(p.scaled(ImLogo->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

bool TFEmpresa::eventFilter(QObject* o, QEvent* e) {
    // Each focus entry into the grid runs filiaisEntrando, which does nothing unless the company
    // is still being inserted. The CNPJ check below skips focus lost to another window or a popup,
    // and skips it while closing, so its own message box or a window switch does not run it again.
    if (o == GrFiliais && e->type() == QEvent::FocusIn)
        ui::protegido([this] { filiaisEntrando(); });
    // The company's number is checked as a supplier's is, on leaving its box.
    if (o == EdCnpj && e->type() == QEvent::FocusOut && !fechando_ &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        ui::protegido([this] { documentos::ConferirCnpj(EdCnpj); });
    return QDialog::eventFilter(o, e);
}

void TFEmpresa::filiaisEntrando() {
    // Branches refer to an existing company: a new one is written first, inside the open transaction.
    db::Dataset* e = empresa();
    if (e->state() != db::DatasetState::Insert)
        return;
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    // Posted inside the transaction so that Cancelar's rollback undoes it. The edit afterwards
    // returns the row to the screen's usual edit state.
    e->post();
    e->edit();
}

void TFEmpresa::CarregarLogo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Mensagem(u"Não foi possível abrir o arquivo "_s + arquivo);
        return;
    }
    const QByteArray bytes = f.readAll();
    QPixmap teste;
    // The bytes are test-loaded first, so a file that is not a picture is refused before the row
    // is touched.
    if (!teste.loadFromData(bytes)) {
        Mensagem(u"O arquivo não é uma figura: "_s + arquivo);
        return;
    }
    db::Dataset* e = empresa();
    if (!e->editing())
        e->edit();
    e->field(QStringLiteral("LOGOTIPO"))->setValue(bytes);
    mostrarLogo();
}

void TFEmpresa::MnAbrirClick() {
    QFileDialog d(this, QStringLiteral("Abrir Figura"), QString(),
                  u"Figuras (*.png *.jpg *.jpeg *.bmp *.gif);;Todos os arquivos (*)"_s);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog or an empty selection leaves the logo as it was.
    if (execModal(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    CarregarLogo(d.selectedFiles().front());
}

void TFEmpresa::MnLimparClick() {
    db::Dataset* e = empresa();
    if (!e->editing())
        e->edit();
    e->field(QStringLiteral("LOGOTIPO"))->clear();
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    // Unlike loading, clearing is posted at once inside the transaction, and the row then goes
    // back into edit. Cancelar's rollback undoes it with the rest.
    e->post();
    e->edit();
    mostrarLogo();
}

void TFEmpresa::MnExcluirFilialClick() {
    db::Dataset* f = filiais();
    if (f->isEmpty())
        return;
    if (Pergunta(u"Excluir filial?"_s) != QMessageBox::Yes)
        return;
    // A branch not yet posted is simply discarded, and nothing reaches the server.
    if (f->state() == db::DatasetState::Insert) {
        f->cancel();
        return;
    }
    // Pending edits are dropped before the current row is deleted.
    if (f->editing())
        f->cancel();
    // A branch in use is refused by the server: the row comes back and the message says why.
    f->deleteRecord();
}

void TFEmpresa::AbrirFilial() {
    db::Dataset* f = filiais();
    if (f->isEmpty())
        return;
    // Brings the branches to browse mode before TFFilial opens on the current row.
    f->checkBrowseMode();
    TFFilial d(this);
    execModal(&d);
}

void TFEmpresa::BtnCidadesClick() {
    telas::abrir(telas::nomes::TFPesqCidades, this);
    // Reopened after the search screen, which can add or change cities, and the combo list is then
    // rebuilt.
    Dm()->QCidades->reopen();
    cidade_->recarregar();
}

void TFEmpresa::BtnGravarClick() {
    db::Dataset* f = filiais();
    f->checkBrowseMode();
    // Counted after checkBrowseMode, so a branch still in the grid's editor is settled before the
    // test.
    if (f->isEmpty()) {
        Mensagem(QStringLiteral("No mínimo um Filial tem que ser cadastrada"));
        return;
    }
    db::Dataset* e = empresa();
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    if (e->editing())
        e->post();
    // Retaining commit: the posted branches, a company posted early and this post all become
    // permanent together, and the transaction context is kept.
    tr->commitRetaining();
    // Set before accept, so closeEvent and reject pass straight through.
    fechando_ = true;
    accept();
}

void TFEmpresa::BtnCancelarClick() {
    db::Transaction* tr = Dm()->Transaction;
    // Started if needed so that rollbackRetaining has a transaction to act on.
    if (!tr->inTransaction())
        tr->startTransaction();
    db::Dataset* f = filiais();
    if (f->editing())
        f->cancel();
    // The company's own edit or insert is discarded before the rollback.
    empresa()->cancel();
    tr->rollbackRetaining();
    // A company or branches written early are undone on the server: read again what remains.
    empresa()->reopen();
    fechando_ = true;
    QDialog::reject();
}

// True when the company is modified or being inserted, when a branch is in edit, or when the
// transaction holds posted work such as branches or a company posted early.
bool TFEmpresa::alterado() const {
    db::Dataset* e = empresa();
    return (e->editing() && (e->modified() || e->state() == db::DatasetState::Insert)) || filiais()->editing() ||
           Dm()->Transaction->dirty();
}

// Esc and other rejects go through closeEvent unless the dialog is already closing, so unsaved
// work is asked about.
void TFEmpresa::reject() {
    if (fechando_)
        return QDialog::reject();
    close();
}

void TFEmpresa::closeEvent(QCloseEvent* ev) {
    if (fechando_)
        return QDialog::closeEvent(ev);
    if (!alterado()) {
        // Nothing changed: the company's edit is dropped quietly and the dialog closes.
        ui::protegido([] {
            if (empresa()->editing())
                empresa()->cancel();
        });
        fechando_ = true;
        QDialog::closeEvent(ev);
        return;
    }
    // Ignored first and accepted again only if Yes or No ended with fechando_ set. Cancel, or a
    // save refused because no branch exists, keeps the screen open.
    ev->ignore();
    const auto r = Pergunta(u"O Arquivo foi alterado! Deseja salvar as alterações?"_s,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes)
        ui::protegido([this] { BtnGravarClick(); });
    else if (r == QMessageBox::No)
        ui::protegido([this] { BtnCancelarClick(); });
    if (fechando_)
        ev->accept();
}
