/*
 * Receipt entry, plus a search of payees already issued, both working on shared datasets of the
 * auxiliary data module. TFRecibo binds nine line edits to fields of the QRecibo row through
 * CampoVinculado. It reloads them on each showing and writes them back before saving; leaving the
 * amount box writes the amount and fills the words field. Saving posts and commits the row,
 * keeping the transaction open, then opens the receipt report; cancelling cancels the row and
 * rolls back. TFBuscaRecibo fills QBusCaRecibo with distinct payee names by prefix, and once a
 * name is chosen TFRecibo copies that name and its last address into the receipt.
 */
#include "receipts/tfrecibo.h"

#include "common/tvalorporextenso.h"
#include "data/datamodules.h"
#include "data/sqltexto.h"
#include "data/tdmauxiliar.h"
#include "dialogs/dialogos.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/gradbutton.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/valoredit.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Every bound box, save and cancel works on this one dataset's current row.
db::Dataset* recibo() { return DmAuxiliar()->QRecibo; }

// Letters a to z raised; what else is typed stays as it is.
QString maiusculasAZ(QString s) {
    // Raised by subtracting 32, for ASCII letters only; accented letters and everything else are
    // left as typed.
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

} // namespace

TFRecibo::TFRecibo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRecibo"));
    setWindowTitle(QStringLiteral("Recibo"));
    // Owned by the dialog; it turns amounts into upper-case words with REAL and REAIS as the
    // currency names.
    Extenso = new TValorPorExtenso(this);
    Extenso->setMoedaNoSingular(QStringLiteral("REAL"));
    Extenso->setMoedaNoPlural(QStringLiteral("REAIS"));
    Extenso->setTipoDoTexto(ttMaiuscula);

    montarCampos();
    montarBotoes();
    montarLayout();
    montarTeclas();
}

void TFRecibo::montarCampos() {
    // Each box's maximum length limits what can be typed into its field: 70 for names, 10 for the
    // date, 200 for the words.
    const auto caixa = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(largura);
        return e;
    };
    EdBeneficiado = caixa("EdBeneficiado", 70);
    EdData = caixa("EdData", 10);
    EdValor = new ui::ValorEdit(this);
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdEndereco = caixa("EdEndereco", 70);
    EdExtenso = caixa("EdExtenso", 200);
    EdReferente = caixa("EdReferente", 100);
    EdEmitente = caixa("EdEmitente", 70);
    EdEndEmitente = caixa("EdEndEmitente", 70);
    EdDocEmitente = caixa("EdDocEmitente", 30);
    // The order of this list fixes the campos_ indexes used later: 0 is the name, 2 the amount, 3
    // the address and 4 the words. Reordering it breaks EdValorExit and BtnBuscaClick.
    const QList<QPair<QLineEdit*, const char*>> ligacoes{{EdBeneficiado, "BENEFICIADO"},
                                                         {EdData, "DATA"},
                                                         {EdValor, "VALOR"},
                                                         {EdEndereco, "ENDERECO"},
                                                         {EdExtenso, "ESTENSO"},
                                                         {EdReferente, "REFERENTE"},
                                                         {EdEmitente, "EMITENTE"},
                                                         {EdEndEmitente, "ENDEMITENTE"},
                                                         {EdDocEmitente, "DOCEMITENTE"}};
    for (const auto& [e, campo] : ligacoes)
        campos_ << new ui::CampoVinculado(e, recibo(), QString::fromLatin1(campo));
}

void TFRecibo::montarBotoes() {
    BtnBusca = new ui::GradButton(QStringLiteral("..."), this);
    BtnBusca->setObjectName(QStringLiteral("BtnBusca"));
    BtnBusca->setToolTip(QStringLiteral("Recibos Emitidos (F3)"));
    // Not auto-default, so it never becomes the dialog's default button for Enter.
    BtnBusca->setAutoDefault(false);
    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Esc"), this);
    ui::ligar(BtnBusca, &QPushButton::clicked, this, &TFRecibo::BtnBuscaClick);
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFRecibo::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFRecibo::BtnCancelarClick);
}

void TFRecibo::montarLayout() {
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    const auto rotulo = [&](int l, int c, const char* t) {
        g->addWidget(new QLabel(QString::fromUtf8(t), this), l, c);
    };
    rotulo(0, 0, "Recebi(emos) de");
    auto* nome = new QHBoxLayout;
    nome->addWidget(EdBeneficiado, 1);
    nome->addWidget(BtnBusca);
    g->addLayout(nome, 1, 0);
    rotulo(0, 1, "Data");
    g->addWidget(EdData, 1, 1);
    rotulo(0, 2, "Valor");
    g->addWidget(EdValor, 1, 2);
    rotulo(2, 0, "Endereço");
    g->addWidget(EdEndereco, 3, 0, 1, 3);
    rotulo(4, 0, "A Importancia de");
    g->addWidget(EdExtenso, 5, 0, 1, 3);
    rotulo(6, 0, "Referente A");
    g->addWidget(EdReferente, 7, 0, 1, 3);
    rotulo(8, 0, "Nome do Emitente");
    g->addWidget(EdEmitente, 9, 0, 1, 3);
    rotulo(10, 0, "Endereco");
    g->addWidget(EdEndEmitente, 11, 0, 1, 2);
    rotulo(10, 2, "CPF\\CNPJ\\RG");
    g->addWidget(EdDocEmitente, 11, 2);
    g->setColumnStretch(0, 1);
    auto* botoes = dialogos::linhaBotoes({BtnGravar, BtnCancelar});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addSpacing(8);
    lay->addLayout(botoes);
    resize(620, 360);

    // Tab runs down the form in reading order and ends on the two buttons.
    QWidget* ordem[] = {EdBeneficiado, EdData,        EdValor,       EdEndereco, EdExtenso,  EdReferente,
                        EdEmitente,    EdEndEmitente, EdDocEmitente, BtnGravar,  BtnCancelar};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    // The filter lets the dialog react when the amount box loses focus, in eventFilter.
    EdValor->installEventFilter(this);
}

void TFRecibo::montarTeclas() {
    // Sees keys before the focused widget does. Enter, Return and F6 save from any box, but cancel
    // when Cancelar has focus; F3 opens the search and Esc cancels. Each key it handles returns
    // true, so it goes no further.
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F6:
            if (foco == BtnCancelar)
                ui::protegido([this] { BtnCancelarClick(); });
            else
                ui::protegido([this] { BtnGravarClick(); });
            return true;
        case Qt::Key_F3:
            ui::protegido([this] { BtnBuscaClick(); });
            return true;
        case Qt::Key_Escape:
            ui::protegido([this] { BtnCancelarClick(); });
            return true;
        default:
            return false;
        }
    });
}

void TFRecibo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Every box is reloaded from the current row on each showing, so the form shows the row as it
    // is now.
    for (ui::CampoVinculado* c : campos_)
        c->atualizar();
    EdBeneficiado->setFocus();
}

bool TFRecibo::eventFilter(QObject* o, QEvent* e) {
    // Reacts only while the dialog is visible; the event still goes on to QDialog's filter.
    if (o == EdValor && e->type() == QEvent::FocusOut && isVisible())
        ui::protegido([this] { EdValorExit(); });
    return QDialog::eventFilter(o, e);
}

// The words follow the amount; a zero or empty amount has no words.
void TFRecibo::EdValorExit() {
    db::Dataset* r = recibo();
    // Index 2 is the amount box. Its text goes to VALOR first, so the words are made from what was
    // typed and not from the old value.
    campos_.at(2)->gravar();
    const double valor = r->value(QStringLiteral("VALOR")).toDouble();
    // The row is put into edit mode before ESTENSO is set, unless it is already in it.
    if (!r->editing())
        r->edit();
    // Only an amount above zero gets words; zero, a negative amount or an empty VALOR, read as 0,
    // clears ESTENSO.
    r->field(QStringLiteral("ESTENSO"))->setValue(valor > 0 ? (Extenso->setValor(valor), Extenso->Texto()) : QString());
    // Index 4 is the words box, reloaded so it shows the new text.
    campos_.at(4)->atualizar();
}

void TFRecibo::gravarCampos() {
    for (ui::CampoVinculado* c : campos_)
        c->gravar();
}

void TFRecibo::BtnBuscaClick() {
    TFBuscaRecibo busca(this);
    // Nothing changes unless a name was chosen; TFBuscaRecibo accepts only when QBusCaRecibo has a
    // row.
    if (execModal(&busca) != QDialog::Accepted)
        return;
    db::Dataset* r = recibo();
    const QString nome = DmAuxiliar()->QBusCaRecibo->value(QStringLiteral("BENEFICIADO")).toString();
    if (!r->editing())
        r->edit();
    r->field(QStringLiteral("BENEFICIADO"))->setValue(nome);
    db::Dataset* enderecos = DmAuxiliar()->QBuscaEndRecibo;
    // Reopened with the chosen name as its parameter. last() takes the final row's address, and an
    // empty result leaves ENDERECO as it was.
    enderecos->close();
    enderecos->paramByName(QStringLiteral("BENEFICIADO")).setValue(nome);
    enderecos->open();
    enderecos->last();
    if (!enderecos->isEmpty())
        r->field(QStringLiteral("ENDERECO"))->setValue(enderecos->value(QStringLiteral("ENDERECO")));
    // Indexes 0 and 3 are the name and address boxes, reloaded from the row just changed.
    campos_.at(0)->atualizar();
    campos_.at(3)->atualizar();
}

void TFRecibo::BtnGravarClick() {
    // Every box is written first; EdValorExit then writes the amount again and rebuilds the words.
    gravarCampos();
    // Enter saves from any box, the amount's too: its words are made here, never left behind.
    EdValorExit();
    db::Dataset* r = recibo();
    // Anything not above zero stops the save with a warning and moves the focus to the amount box;
    // the row stays in edit mode.
    if (!(r->value(QStringLiteral("VALOR")).toDouble() > 0)) {
        Aviso(QStringLiteral("Informe o valor do recibo."));
        EdValor->setFocus();
        return;
    }
    // A transaction is started only if none is open; commitRetaining commits while keeping the
    // transaction open for the next receipt.
    db::Transaction* tr = r->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    r->post();
    tr->commitRetaining();
    // Marks the dialog as closing of its own accord; closeEvent then lets any close through
    // without asking.
    fechando_ = true;
    // The report screen opens while this dialog is still up and reads CODRECIBO from the QRecibo
    // row just posted.
    telas::abrir(telas::nomes::TFRelRecibo, this);
    accept();
}

void TFRecibo::BtnCancelarClick() {
    db::Dataset* r = recibo();
    db::Transaction* tr = r->transaction();
    if (!tr->inTransaction())
        tr->startTransaction();
    // Unsaved changes to the row are dropped first, then the transaction rolls back while staying
    // open.
    r->cancel();
    tr->rollbackRetaining();
    fechando_ = true;
    reject();
}

void TFRecibo::closeEvent(QCloseEvent* e) {
    // A close from the title bar asks only when the row holds unsaved changes. The close itself is
    // ignored: Yes and No run the save or cancel handler, which closes the dialog, and Cancel
    // leaves it open.
    if (fechando_ || !recibo()->modified()) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    const auto r = Pergunta(QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes)
        ui::protegido([this] { BtnGravarClick(); });
    else if (r == QMessageBox::No)
        ui::protegido([this] { BtnCancelarClick(); });
}

TFBuscaRecibo::TFBuscaRecibo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FBuscaRecibo"));
    setWindowTitle(QStringLiteral("Recibos Emitidos"));
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    Grid = new DbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid shows QBusCaRecibo's BENEFICIADO column under the heading Nome and cannot be
    // edited.
    Grid->setDataset(DmAuxiliar()->QBusCaRecibo, {{QStringLiteral("BENEFICIADO"), QStringLiteral("Nome"), 50}});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    auto* confirmar = new ui::GradButton(QStringLiteral("Confirmar"), this);
    auto* cancelar = new ui::GradButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {confirmar, cancelar})
        b->setAutoDefault(false);
    // Accepts only with an open, non-empty result, so BtnBuscaClick has a current name to read.
    const auto escolher = [this] {
        if (DmAuxiliar()->QBusCaRecibo->active() && !DmAuxiliar()->QBusCaRecibo->isEmpty())
            accept();
    };
    connect(confirmar, &QPushButton::clicked, this, escolher);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::doubleClicked, this, escolher);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Digite o Nome"), this));
    lay->addWidget(EdNome);
    lay->addWidget(Grid, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(confirmar);
    b->addWidget(cancelar);
    lay->addLayout(b);
    resize(420, 340);
    // Esc rejects. Enter in the name box runs the search, and Enter anywhere else chooses the
    // current name.
    new ui::KeyPreview(this, [this, escolher](QWidget* foco, QKeyEvent* k) {
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (foco == EdNome)
            ui::protegido([this] { EdNomeEnter(); });
        else
            escolher();
        return true;
    });
}

// Every name starting with what was typed; the text is escaped, so a quote is just a letter.
void TFBuscaRecibo::EdNomeEnter() {
    db::Dataset* q = DmAuxiliar()->QBusCaRecibo;
    q->close();
    // The statement is replaced on each search: typing "da" lists the distinct names whose
    // upper-case form starts with DA, in name order.
    q->setSql(QStringList{QStringLiteral("SELECT DISTINCT(R.BENEFICIADO)"), QStringLiteral(" FROM RECIBO R"),
                          QStringLiteral("     WHERE UPPER(R.BENEFICIADO) LIKE ('") +
                              sqltexto::Escapar(maiusculasAZ(EdNome->text())) + QStringLiteral("%')"),
                          QStringLiteral("    ORDER BY BENEFICIADO")});
    q->open();
    // The focus moves to the grid, so a second Enter chooses the highlighted name.
    Grid->setFocus();
}
