/*
 * Builds the one-box edit form for a table name or an action name. The dataset, the object name
 * and the caption all depend on acao, and the box is tied to the DESCRICAO column of that dataset.
 */
#include "access/tfcadtabela.h"

#include "data/tdmconf.h"
#include "platform/ui/campovinculado.h"

#include <QFormLayout>
#include <QLineEdit>

TFCadTabela::TFCadTabela(bool acao, QWidget* parent)
    : EdicaoCadastro(acao ? Dmconf()->QAcoes : Dmconf()->QTabelas,
                     acao ? QStringLiteral("FCadAcao") : QStringLiteral("FCadTabela"),
                     acao ? QStringLiteral("Ação") : QStringLiteral("Tabela"), parent) {
    EdDescricao = new QLineEdit(this);
    EdDescricao->setObjectName(QStringLiteral("EdDescricao"));
    // An action name may have up to 40 characters and a table name up to 30.
    EdDescricao->setMaxLength(acao ? 40 : 30);
    new ui::CampoVinculado(EdDescricao, dataset_, QStringLiteral("DESCRICAO"));
    Campos->addRow(QStringLiteral("Descrição"), EdDescricao);
    primeiro = EdDescricao;
    enterGrava = true;
    resize(380, 120);
}
