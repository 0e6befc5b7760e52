/*
 * An edit dialog for the current branch row of Dmconf's QFiliais. The constructor puts the row
 * into edit and opens the city look-up. It then builds the bound fields, the layout and the keys
 * in that order, because the layout and the keys use the widgets montarCampos creates. Gravar
 * posts the row and accepts; Cancelar discards pending edits and rejects. The destructor closes
 * the city look-up again. A key preview maps F6 to Gravar, F7 and Esc to Cancelar, and Enter to
 * moving through the fields.
 */
#include "registers/tffilial.h"

#include "data/tdmconf.h"
#include "data/tdmlk.h"
#include "dialogs/dialogos.h"
#include "platform/db/queries.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/valoredit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFFilial::TFFilial(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFilial"));
    setWindowTitle(QStringLiteral("Filial"));
    db::Dataset* f = Dmconf()->QFiliais;
    // The row is in edit from the start, so typing in the bound fields changes it right away.
    f->edit();
    // The city combo draws its choices from QLkCidade, so the list must be open before
    // montarCampos binds CbCidade.
    db::AbrirQuery(DmLk()->QLkCidade, true);

    montarCampos(f);
    montarLayout();
    montarTeclas();
}

void TFFilial::montarCampos(db::Dataset* f) {
    // Makes a line edit capped at max characters and bound to a QFiliais column. For example,
    // EdCep accepts at most 8 characters and writes to CEP.
    const auto caixa = [this, f](const char* nome, const char* campo, int max) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMaxLength(max);
        new ui::CampoVinculado(c, f, QString::fromLatin1(campo));
        return c;
    };
    EdNome = caixa("EdNome", "NOME", 40);
    EdContato = caixa("EdContato", "CONTATO", 50);
    EdEndereco = caixa("EdEndereco", "ENDERECO", 50);
    EdNr = caixa("EdNr", "NR", 10);
    EdBairro = caixa("EdBairro", "BAIRRO", 30);
    EdCep = caixa("EdCep", "CEP", 8);
    EdCnpj = caixa("EdCnpj", "CNPJ", 14);
    const auto valor = [this, f](const char* nome, const char* campo) {
        auto* c = new ui::ValorEdit(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMaximumWidth(110);
        new ui::CampoVinculado(c, f, QString::fromLatin1(campo));
        return c;
    };
    EdVariacao = valor("EdVariacao", "VARIACAODEPRECO");
    EdFrete = valor("EdFrete", "FRETE");
    CbCidade = new QComboBox(this);
    CbCidade->setObjectName(QStringLiteral("CbCidade"));
    // The combo lists QLkCidade rows by DESCRICAO and stores the chosen row's CODCIDADE in the
    // branch's CODCIDADE.
    new ui::ComboVinculado(CbCidade, f, QStringLiteral("CODCIDADE"), DmLk()->QLkCidade, QStringLiteral("CODCIDADE"),
                           QStringLiteral("DESCRICAO"));
    CbTipoVariacao = new QComboBox(this);
    CbTipoVariacao->setObjectName(QStringLiteral("CbTipoVariacao"));
    // The two type combos offer only the fixed codes listed, which are written as they are into
    // their columns.
    new ui::ComboVinculado(CbTipoVariacao, f, QStringLiteral("TIPOVARIACAO"),
                           QStringList{QStringLiteral("A"), QStringLiteral("D")});
    CbTipoFrete = new QComboBox(this);
    CbTipoFrete->setObjectName(QStringLiteral("CbTipoFrete"));
    new ui::ComboVinculado(CbTipoFrete, f, QStringLiteral("TIPOFRETE"),
                           QStringList{QStringLiteral("%"), QStringLiteral("$")});
    BtnGravar = dialogos::botao(QStringLiteral("BtnGravar"), QStringLiteral("Gravar"), QStringLiteral("F6"), this);
    BtnCancelar =
        dialogos::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("F7"), this);
}

void TFFilial::montarLayout() {
    auto* g = new QGridLayout;
    int l = 0;
    // Each call fills one grid row: a caption in column 0 and a widget in column 1, plus an
    // optional second pair in columns 2 and 3. l is captured by reference, so the four calls land
    // on rows 0 to 3.
    const auto linha = [&](const char* r1, QWidget* w1, const char* r2 = nullptr, QWidget* w2 = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(r1), this), l, 0);
        g->addWidget(w1, l, 1);
        if (r2) {
            g->addWidget(new QLabel(QString::fromUtf8(r2), this), l, 2);
            g->addWidget(w2, l, 3);
        }
        ++l;
    };
    linha("Nome", EdNome, "Contato", EdContato);
    linha("Endereco", EdEndereco, "NR", EdNr);
    linha("Bairro", EdBairro, "Cidade", CbCidade);
    linha("CEP", EdCep, "CNPJ", EdCnpj);
    // Only the widget columns stretch, so captions keep their natural width as the dialog grows.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Builds one titled box holding a caption, the value field, a "Tipo" caption and its combo.
    const auto grupo = [this](const char* titulo, const QString& rotulo, QWidget* valor, QComboBox* tipo) {
        auto* b = new QGroupBox(QString::fromUtf8(titulo), this);
        auto* h = new QHBoxLayout(b);
        h->addWidget(new QLabel(rotulo, b));
        h->addWidget(valor);
        h->addSpacing(12);
        h->addWidget(new QLabel(QStringLiteral("Tipo"), b));
        h->addWidget(tipo);
        h->addStretch(1);
        return b;
    };
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(grupo("Variação de Preço", QStringLiteral("%"), EdVariacao, CbTipoVariacao));
    grupos->addWidget(grupo("Frete", QStringLiteral("Valor"), EdFrete, CbTipoFrete));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(grupos);
    lay->addStretch(1);
    // The stretch above pushes the button row to the bottom of the dialog.
    lay->addLayout(dialogos::linhaBotoes({BtnGravar, BtnCancelar}));
    resize(640, 260);
}

void TFFilial::montarTeclas() {
    ui::ligar(BtnGravar, &QPushButton::clicked, this, &TFFilial::BtnGravarClick);
    ui::ligar(BtnCancelar, &QPushButton::clicked, this, &TFFilial::BtnCancelarClick);
    new ui::KeyPreview(this, [this](QWidget* foco, QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_F6:
            BtnGravar->click();
            return true;
        case Qt::Key_F7:
        case Qt::Key_Escape:
            BtnCancelar->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter clicks a focused button; otherwise it moves focus to the next field. Either
            // way the key is consumed.
            if (auto* b = qobject_cast<QPushButton*>(foco)) {
                b->click();
                return true;
            }
            ui::focusNext(foco);
            return true;
        default:
            return false;
        }
    });
}

TFFilial::~TFFilial() {
    // Closes the look-up the constructor opened, run through ui::protegido like the other database
    // actions.
    ui::protegido([] { db::FecharQuery(DmLk()->QLkCidade); });
}

void TFFilial::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus is set after the base show so it lands on the first field.
    EdNome->setFocus();
}

void TFFilial::BtnGravarClick() {
    db::Dataset* f = Dmconf()->QFiliais;
    // The row may have left edit since construction, so edit is re-entered to ensure post has a
    // row to write.
    if (!f->editing())
        f->edit();
    f->post();
    accept();
}

void TFFilial::BtnCancelarClick() {
    db::Dataset* f = Dmconf()->QFiliais;
    // Only pending edits are cancelled; a row already posted stays posted.
    if (f->editing())
        f->cancel();
    reject();
}
