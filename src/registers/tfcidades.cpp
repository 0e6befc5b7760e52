/*
 * Edits a city row of Dm's QCidades. The name box is bound to DESCRICAO, and the state combo
 * writes CODUF while listing SIGLA from the QLKUf lookup. Ctrl+U, by the key hook or by the
 * context-menu action, appends a new state and opens TFUF on it. The lookup is then reopened and
 * the combo reloaded, so the new state can be picked.
 */
#include "registers/tfcidades.h"

#include "data/tdm.h"
#include "data/tdmlk.h"
#include "platform/ui/acaoprotegida.h"
#include "platform/ui/aparencia.h"
#include "platform/ui/campovinculado.h"
#include "platform/ui/combovinculado.h"
#include "platform/ui/modal.h"
#include "registers/tfuf.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFCidades::TFCidades(QWidget* parent)
    : EdicaoCadastro(Dm()->QCidades, QStringLiteral("FCidades"), QStringLiteral("Cidades"), parent) {
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    EdDescricao->setMaxLength(30);
    CbUF = new QComboBox(this);
    CbUF->setObjectName(QStringLiteral("CbUF"));
    CbUF->setMaximumWidth(90);
    new ui::CampoVinculado(EdDescricao, dataset_, QStringLiteral("DESCRICAO"));
    // Opened here because the combo built next lists its rows.
    db::Dataset* ufs = DmLk()->QLKUf;
    if (!ufs->active())
        ufs->open();
    uf_ = new ui::ComboVinculado(CbUF, dataset_, QStringLiteral("CODUF"), ufs, QStringLiteral("CODUF"),
                                 QStringLiteral("SIGLA"));
    Campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    Campos->addRow(QStringLiteral("U.F."), CbUF);

    MnEstados = new QAction(QStringLiteral("Estados"), this);
    MnEstados->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(MnEstados);
    ui::ligar(MnEstados, &QAction::triggered, this, [this] { MnEstadosClick(); });
    auto* atalhos = new QLabel(QStringLiteral(" Atalhos    Estados [Ctrl+U] "), this);
    ui::aplicar(atalhos, ui::Aparencia::Atalhos);
    Corpo->addWidget(atalhos);

    primeiro = EdDescricao;
    resize(400, 190);
}

bool TFCidades::tecla(QWidget*, QKeyEvent* k) {
    if (k->key() == Qt::Key_U && (k->modifiers() & Qt::ControlModifier)) {
        MnEstados->trigger();
        return true;
    }
    return false;
}

void TFCidades::MnEstadosClick() {
    db::Dataset* estados = Dm()->QUf;
    if (!estados->active())
        estados->open();
    // Appended before TFUF opens, so the state screen starts on a blank record.
    estados->append();
    TFUF f(this);
    execModal(&f);
    db::Dataset* lk = DmLk()->QLKUf;
    // Closed and opened again so that a state saved in TFUF appears in the lookup. The combo's
    // list is then rebuilt from it.
    lk->close();
    lk->open();
    uf_->recarregar();
}
