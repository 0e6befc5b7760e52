/*
 * Builds the "Novo Relatório" dialog that asks for a new model's name, paper size and orientation,
 * and turns the size and orientation picked into the file name of a standard template. One window
 * is kept for the run through instancia(), so the radio choices stay from one use to the next,
 * while showEvent clears the name each time the window appears. Gravar, Enter in the name field
 * and F6 all accept the dialog; Cancelar and Esc reject it.
 */
#include "dialogs/impressao/tfmodelonovorel.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFModeloNovoRel::TFModeloNovoRel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FModeloNovoRel"));
    setWindowTitle(QStringLiteral("Novo Relatório"));
    auto* lb = new QLabel(QStringLiteral("Nome de Relatório"), this);
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    // Typing stops at 70 characters, the same bound that TFBuilder::validarNome states for model
    // names.
    EdNome->setMaxLength(70);
    lb->setBuddy(EdNome);

    auto* tamanho = new QGroupBox(QStringLiteral("Tamanho"), this);
    // Each set of radio buttons has its own group box as parent, and Qt's automatic exclusivity
    // works among siblings, so a size and an orientation are picked independently.
    RbA4 = new QRadioButton(QStringLiteral("A4"), tamanho);
    RbA4->setObjectName(QStringLiteral("RbA4"));
    RbContinuo = new QRadioButton(QStringLiteral("Formulário Contínuo"), tamanho);
    RbContinuo->setObjectName(QStringLiteral("RbContinuo"));
    RbRazao = new QRadioButton(QStringLiteral("Razão"), tamanho);
    RbRazao->setObjectName(QStringLiteral("RbRazao"));
    auto* vt = new QVBoxLayout(tamanho);
    vt->addWidget(RbA4);
    vt->addWidget(RbContinuo);
    vt->addWidget(RbRazao);
    // Defaults are set only here; because the window outlives each use, a later choice replaces
    // them for the rest of the run.
    RbA4->setChecked(true);

    auto* orientacao = new QGroupBox(QStringLiteral("Orientação"), this);
    RbRetrato = new QRadioButton(QStringLiteral("Retrato"), orientacao);
    RbRetrato->setObjectName(QStringLiteral("RbRetrato"));
    RbPaisagem = new QRadioButton(QStringLiteral("Paisagem"), orientacao);
    RbPaisagem->setObjectName(QStringLiteral("RbPaisagem"));
    auto* vo = new QVBoxLayout(orientacao);
    vo->addWidget(RbRetrato);
    vo->addWidget(RbPaisagem);
    RbRetrato->setChecked(true);

    BtnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("F6"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Esc"));
    // With no auto-default button, Enter never presses a button by itself; it accepts only through
    // the name field's returnPressed.
    BtnGravar->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);

    auto* grupos = new QHBoxLayout;
    grupos->addWidget(tamanho);
    grupos->addWidget(orientacao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lb);
    v->addWidget(EdNome);
    v->addLayout(grupos);
    v->addLayout(botoes);

    connect(BtnGravar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdNome, &QLineEdit::returnPressed, this, &QDialog::accept);
}

TFModeloNovoRel* TFModeloNovoRel::instancia() {
    // QPointer goes back to null if the window is ever deleted, so the next call builds a new one;
    // the window has no parent.
    static QPointer<TFModeloNovoRel> janela;
    if (!janela)
        janela = new TFModeloNovoRel;
    return janela;
}

QString TFModeloNovoRel::nome() const { return EdNome->text(); }

// Razão ignores the orientation; A4 is the fallback when neither of the other sizes is checked.
// Example: Contínuo with Paisagem gives "RELPADRAO CONTINUO PAISAGEM.rtm".
QString TFModeloNovoRel::modeloPadrao() const {
    if (RbRazao->isChecked())
        return QStringLiteral("RELPADRAO CONTINUO RAZAO.rtm");
    const bool paisagem = RbPaisagem->isChecked();
    if (RbContinuo->isChecked())
        return paisagem ? QStringLiteral("RELPADRAO CONTINUO PAISAGEM.rtm") : QStringLiteral("RELPADRAO CONTINUO.rtm");
    return paisagem ? QStringLiteral("RELPADRAO A4 PAISAGEM.rtm") : QStringLiteral("RELPADRAO A4.rtm");
}

void TFModeloNovoRel::showEvent(QShowEvent* e) {
    // Only the name is cleared, which leaves the radio choices of the last use in place.
    EdNome->clear();
    EdNome->setFocus();
    QDialog::showEvent(e);
}

void TFModeloNovoRel::keyPressEvent(QKeyEvent* e) {
    // F6 accepts just as Gravar does; every other key, Esc included, goes to QDialog, which
    // rejects on Esc.
    if (e->key() == Qt::Key_F6) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
