/*
 * Edits one supplier of Dm's QFornecedores, with four grids for its addresses, contacts, bank
 * accounts and internet addresses. A PIX key is kept apart through contasdigitadas. The
 * constructor opens the four detail datasets and the destructor closes them. While the supplier is
 * still an insert, focus entering a grid makes PaginasEnter post it and reopen the details. Gravar
 * checks the PIX key, posts, stores a changed key and commits retaining; Cancelar cancels and
 * rolls back retaining. Both set fechando_, so closeEvent no longer asks about saving and the CNPJ
 * check on focus-out stops.
 */
#include "registers/tffornecedores.h"

#include "common/pix.h"
#include "data/contasdigitadas.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "registers/documentos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// largura is a minimum width in '0' digits plus 16 pixels; for example, 8 gives eight digit widths
// plus 16. leitura makes the box read-only and takes it out of the focus chain.
QLineEdit* campo(QWidget* parent, const char* nome, const QString& coluna, int largura = 0, bool leitura = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    new ui::CampoVinculado(e, Dm()->QFornecedores, coluna);
    if (largura > 0)
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * largura + 16);
    if (leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        // The CampoVinculado objects found among the edit's children are also set read-only.
        for (auto* v : e->findChildren<ui::CampoVinculado*>())
            v->setSomenteLeitura(true);
    }
    return e;
}

// An editable grid bound to d with the given columns; its last column takes the spare width.
ui::GradeEditavel* grade(QWidget* parent, const char* nome, db::Dataset* d, const QList<ColunaGrade>& colunas) {
    auto* g = new ui::GradeEditavel(parent);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDataset(d, colunas);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

TFFornecedores::TFFornecedores(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFornecedores"));
    setWindowTitle(QStringLiteral("Fornecedores"));
    TDm* dm = Dm();
    // The detail datasets are opened before the grids are bound to them in montarPaginas.
    for (db::Dataset* d : {dm->QEndForn, dm->QContatosForn, dm->QBancoForn, dm->QNetForn})
        d->open();

    // The pages and buttons must exist before montarLayout places them and montarTeclas refers to
    // them.
    QGridLayout* dados = montarCampos();
    montarPaginas();
    montarBotoes();
    montarLayout(dados);
    montarTeclas();
}

QGridLayout* TFFornecedores::montarCampos() {
    EdCodigo = campo(this, "EdCodigo", QStringLiteral("CODFORNECEDOR"), 8, true);
    EdNome = campo(this, "EdNome", QStringLiteral("NOME"), 40);
    EdRazao = campo(this, "EdRazao", QStringLiteral("RAZAOSOCIAL"), 40);
    EdCnpj = campo(this, "EdCnpj", QStringLiteral("CGCCPF"), 20);
    EdRgIe = campo(this, "EdRgIe", QStringLiteral("RGIE"), 16);
    EdObs = campo(this, "EdObs", QStringLiteral("OBSERVACOES"), 40);
    // Lets eventFilter run the CPF/CNPJ check when this box loses focus.
    EdCnpj->installEventFilter(this);
    // Kept in a table of this program's own, written with the supplier by Gravar.
    EdChavePix = new QLineEdit(this);
    EdChavePix->setObjectName(QStringLiteral("EdChavePix"));
    EdChavePix->setMaxLength(77);
    EdChavePix->setPlaceholderText(QStringLiteral("CPF, CNPJ, e-mail, +55 telefone ou chave aleatória"));
    EdChavePix->setMinimumWidth(EdChavePix->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30 + 16);
    // The key as read at opening; Gravar and closeEvent compare the box against it to detect a
    // change.
    chavePixLida_ = chaveGravada();
    EdChavePix->setText(chavePixLida_);

    auto* dados = new QGridLayout;
    // Puts the caption in row r and the widget in row r + 1, spanning span columns. For example,
    // "Razão Social" sits in row 2 and its box in row 3 across three columns.
    const auto linha = [&](int r, int c, const QString& rotulo, QWidget* w, int span = 1) {
        dados->addWidget(new QLabel(rotulo, this), r, c);
        dados->addWidget(w, r + 1, c, 1, span);
    };
    linha(0, 0, QStringLiteral("Código"), EdCodigo);
    linha(0, 1, QStringLiteral("Nome\\Fantasia"), EdNome, 2);
    linha(2, 0, QStringLiteral("Razão Social"), EdRazao, 3);
    linha(4, 0, QStringLiteral("CNPJ\\CPF"), EdCnpj);
    linha(4, 1, QStringLiteral("IE\\RG"), EdRgIe);
    linha(4, 2, QStringLiteral("Chave PIX"), EdChavePix);
    linha(6, 0, QStringLiteral("Observações"), EdObs, 3);
    dados->setColumnStretch(1, 1);
    dados->setColumnStretch(2, 1);
    return dados;
}

void TFFornecedores::montarPaginas() {
    TDm* dm = Dm();
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    GridEnd = grade(Paginas, "GridEnd", dm->QEndForn,
                    {{QStringLiteral("LOGRADOURO"), QStringLiteral("Logradouro"), 26},
                     {QStringLiteral("NR"), QStringLiteral("Nr"), 6},
                     {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 16},
                     {QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 12},
                     {QStringLiteral("LKCIDADE"), QStringLiteral("Cidade"), 16},
                     {QStringLiteral("LKTIPO"), QStringLiteral("Tipo"), 12},
                     {QStringLiteral("CEP"), QStringLiteral("CEP"), 9}});
    GridContatos = grade(Paginas, "GridContatos", dm->QContatosForn,
                         {{QStringLiteral("DDD"), QStringLiteral("DDD"), 5},
                          {QStringLiteral("PREFIXO"), QStringLiteral("Prefixo"), 8},
                          {QStringLiteral("SUFIXO"), QStringLiteral("Sufixo"), 8},
                          {QStringLiteral("OBS"), QStringLiteral("Observações"), 30}});
    GridBanco = grade(Paginas, "GridBanco", dm->QBancoForn,
                      {{QStringLiteral("TITULAR"), QStringLiteral("Titular"), 24},
                       {QStringLiteral("BANCO"), QStringLiteral("Banco"), 6},
                       {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 9},
                       {QStringLiteral("CONTA"), QStringLiteral("Conta"), 11},
                       {QStringLiteral("NOMEBANCO"), QStringLiteral("Nome do Banco"), 24}});
    GridNet = grade(Paginas, "GridNet", dm->QNetForn, {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}});
    Paginas->addTab(GridEnd, QStringLiteral("Endereços   [F5]"));
    Paginas->addTab(GridContatos, QStringLiteral("Contatos   [F8]"));
    Paginas->addTab(GridBanco, QStringLiteral("Banco   [F9]"));
    Paginas->addTab(GridNet, QStringLiteral("Internet    [F11]"));
    // With the filter on each grid, a grid gaining focus reaches eventFilter and so PaginasEnter.
    for (QWidget* g : {static_cast<QWidget*>(GridEnd), static_cast<QWidget*>(GridContatos),
                       static_cast<QWidget*>(GridBanco), static_cast<QWidget*>(GridNet)})
        g->installEventFilter(this);
}

void TFFornecedores::montarBotoes() {
    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("F7"), this);
    BtnCidades = dialogos::botao(QStringLiteral("BtnCidades"), QStringLiteral("Cidades"), QStringLiteral("F4"), this);
    // The buttons never take focus; they are reached by mouse or by their F-keys through the key
    // preview.
    for (QPushButton* b : {BtnGravar, BtnCancelar, BtnCidades})
        b->setFocusPolicy(Qt::NoFocus);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    ui::ligar(BtnCidades, &QPushButton::clicked, this, [this] { BtnCidadesClick(); });
}

void TFFornecedores::montarLayout(QGridLayout* dados) {
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(dados);
    lay->addWidget(Paginas, 1);
    auto* botoes = dialogos::linhaBotoes({BtnGravar, BtnCancelar});
    // Cidades goes first, ahead of Gravar and Cancelar in the button row.
    botoes->insertWidget(0, BtnCidades);
    lay->addLayout(botoes);
    resize(900, 560);
}

void TFFornecedores::montarTeclas() {
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in a grid is left to the grid; elsewhere it moves to the next field.
            if (ui::within(foco, Paginas))
                return false; // the grids post their row and move on themselves
            ui::focusNext(foco);
            return true;
        case Qt::Key_F5:
            mostrarPagina(0);
            return true;
        case Qt::Key_F8:
            mostrarPagina(1);
            return true;
        case Qt::Key_F9:
            mostrarPagina(2);
            return true;
        case Qt::Key_F11:
            mostrarPagina(3);
            return true;
        case Qt::Key_F4:
            BtnCidades->click();
            return true;
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_F7:
            BtnCancelar->click();
            return true;
        case Qt::Key_Escape:
            if (ui::within(foco, Paginas))
                return false; // Esc in a grid cancels its row
            // close() goes through closeEvent, which may ask whether to save.
            close();
            return true;
        default:
            return false;
        }
    });
}

TFFornecedores::~TFFornecedores() {
    TDm* dm = Dm();
    // Dm may already be gone when the window is destroyed late; then nothing is closed.
    if (!dm)
        return;
    for (db::Dataset* d : {dm->QEndForn, dm->QContatosForn, dm->QBancoForn, dm->QNetForn})
        d->close();
}

void TFFornecedores::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every showing starts on the addresses page with focus in the name.
    Paginas->setCurrentIndex(0);
    EdNome->setFocus();
}

void TFFornecedores::mostrarPagina(int i) {
    Paginas->setCurrentIndex(i);
    // Focusing the page's grid also triggers PaginasEnter through the grid's event filter.
    Paginas->currentWidget()->setFocus();
}

bool TFFornecedores::eventFilter(QObject* o, QEvent* e) {
    // Once Gravar or Cancelar has run, leaving EdCnpj during teardown no longer runs the check.
    if (e->type() == QEvent::FocusOut && o == EdCnpj && !fechando_)
        ui::protegido([this] { EdCnpjExit(); });
    // The filter is installed on EdCnpj and the four grids, so this fires when a grid gains focus.
    if (e->type() == QEvent::FocusIn && o != EdCnpj)
        ui::protegido([this] { PaginasEnter(); });
    return QDialog::eventFilter(o, e);
}

void TFFornecedores::EdCnpjExit() { documentos::ConferirCpfCnpj(EdCnpj); }

// Sub-records refer to an existing supplier: a new one is written (not committed) before the first of them.
void TFFornecedores::PaginasEnter() {
    db::Dataset* forn = Dm()->QFornecedores;
    // Only a supplier still being inserted is written early; an existing one is left alone.
    if (forn->state() != db::DatasetState::Insert)
        return;
    // Posting writes the new supplier, and edit keeps the form editable. After this the state is
    // Edit, so later grid focus does nothing here.
    forn->post();
    forn->edit();
    // Each detail list is closed and opened again so it is read anew after the supplier has been
    // written.
    for (db::Dataset* d : {Dm()->QEndForn, Dm()->QContatosForn, Dm()->QBancoForn, Dm()->QNetForn}) {
        d->close();
        d->open();
    }
}

QString TFFornecedores::chaveGravada() const {
    db::Dataset* forn = Dm()->QFornecedores;
    db::Field* cod = forn->findField(QStringLiteral("CODFORNECEDOR"));
    // An empty key results when the dataset is closed, has no CODFORNECEDOR field, or the code is
    // still null.
    if (!forn->active() || !cod || cod->isNull())
        return {};
    return contasdigitadas::ChavePixDoFornecedor(Dm()->Transaction, cod->asInteger());
}

void TFFornecedores::BtnGravarClick() {
    // An empty key is allowed and means no key.
    const QString chave = EdChavePix->text().trimmed();
    const pix::TipoChave tipo = pix::tipoDaChave(chave);
    // A non-empty key that pix::tipoDaChave rejects stops the save before anything is written, and
    // focus returns to the key.
    if (!chave.isEmpty() && tipo == pix::TipoChave::Invalida) {
        Aviso(QStringLiteral("A chave PIX não é um CPF, CNPJ, e-mail, telefone (+55 com DDD) nem chave aleatória "
                             "válidos."));
        EdChavePix->setFocus();
        return;
    }
    db::Dataset* forn = Dm()->QFornecedores;
    // An insert stays an insert; any other state is put into edit so post has a row to write.
    if (forn->state() != db::DatasetState::Insert)
        forn->edit();
    db::Transaction* tr = Dm()->Transaction;
    // A transaction is started if needed, so the post and the key save are committed together by
    // commitRetaining.
    if (!tr->inTransaction())
        tr->startTransaction();
    forn->post();
    // The key is stored only if it changed from the one read at opening. An empty key is stored
    // with an empty type name.
    if (chave != chavePixLida_)
        contasdigitadas::GuardarChavePix(tr, forn->field(QStringLiteral("CODFORNECEDOR"))->asInteger(), chave,
                                         chave.isEmpty() ? QString() : pix::nomeDoTipo(tipo));
    tr->commitRetaining();
    // Set before accept so closeEvent lets the window go without asking again.
    fechando_ = true;
    accept();
}

void TFFornecedores::BtnCancelarClick() {
    db::Transaction* tr = Dm()->Transaction;
    if (!tr->inTransaction())
        tr->startTransaction();
    Dm()->QFornecedores->cancel();
    // The rollback also undoes the early post from PaginasEnter and the rows written through the
    // grids.
    tr->rollbackRetaining();
    // What was written early is undone on the server; the list shows it no more.
    Dm()->QFornecedores->refresh();
    fechando_ = true;
    reject();
}

void TFFornecedores::BtnCidadesClick() {
    // QCidades is reopened after the cities screen returns, so changes made there are read.
    telas::abrir(telas::nomes::TFPesqCidades, this);
    db::Dataset* cidades = Dm()->QCidades;
    cidades->close();
    cidades->open();
}

void TFFornecedores::closeEvent(QCloseEvent* e) {
    // After Gravar or Cancelar, the window closes without any check.
    if (fechando_)
        return QDialog::closeEvent(e);
    db::Dataset* forn = Dm()->QFornecedores;
    // Sub-records typed in the grids are written already: they count as changes too.
    const bool alterado = (forn->editing() && (forn->modified() || forn->state() == db::DatasetState::Insert)) ||
                          Dm()->Transaction->dirty() || EdChavePix->text().trimmed() != chavePixLida_;
    // alterado is true when the supplier is in edit and modified or inserting, when the
    // transaction is dirty, or when the trimmed PIX key differs from the one read.
    if (!alterado) {
        // With nothing changed, the edit is dropped quietly and the window closes.
        ui::protegido([forn] { forn->cancel(); });
        fechando_ = true;
        e->accept();
        QDialog::closeEvent(e);
        return;
    }
    const auto r = Pergunta(QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The close is always ignored here. Yes and No run Gravar or Cancelar, which close through
    // accept or reject; if Gravar stops on an invalid key, the window stays open. Cancel simply
    // leaves it open.
    e->ignore();
    if (r == QMessageBox::Yes)
        ui::protegido([this] { BtnGravarClick(); });
    else if (r == QMessageBox::No)
        ui::protegido([this] { BtnCancelarClick(); });
}
