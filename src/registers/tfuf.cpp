/*
 * Edits a state on Dm()->QUf through EdicaoCadastro. The description (up to 30 characters) and the
 * two-letter SIGLA are bound by CampoVinculado. Focus starts on the description, and enterGrava is
 * set.
 */
#include "registers/tfuf.h"

#include "data/tdm.h"
#include "platform/ui/campovinculado.h"

#include <QFormLayout>
#include <QLineEdit>

TFUF::TFUF(QWidget* parent) : EdicaoCadastro(Dm()->QUf, QStringLiteral("FUF"), QStringLiteral("U.F."), parent) {
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    EdDescricao->setMaxLength(30);
    EdSigla = new QLineEdit(this);
    EdSigla->setObjectName(QStringLiteral("EdSigla"));
    EdSigla->setMaxLength(2);
    EdSigla->setMaximumWidth(60);
    new ui::CampoVinculado(EdDescricao, dataset_, QStringLiteral("DESCRICAO"));
    new ui::CampoVinculado(EdSigla, dataset_, QStringLiteral("SIGLA"));
    Campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    Campos->addRow(QStringLiteral("Sigla"), EdSigla);
    primeiro = EdDescricao;
    enterGrava = true;
    resize(380, 150);
}
