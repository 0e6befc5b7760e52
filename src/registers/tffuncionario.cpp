/*
 * An employee edit form: EdicaoCadastro receives QFuncionarios and the titles. The form then adds
 * one name box of at most 40 characters, bound to NOME and assigned to primeiro.
 */
#include "registers/tffuncionario.h"

#include "data/tdm.h"
#include "platform/ui/campovinculado.h"

#include <QFormLayout>
#include <QLineEdit>

TFFuncionario::TFFuncionario(QWidget* parent)
    : EdicaoCadastro(Dm()->QFuncionarios, QStringLiteral("FFuncionario"), QStringLiteral("Funcionários"), parent) {
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setMaxLength(40);
    new ui::CampoVinculado(EdNome, dataset_, QStringLiteral("NOME"));
    Campos->addRow(QStringLiteral("Nome"), EdNome);
    primeiro = EdNome;
    resize(420, 120);
}
