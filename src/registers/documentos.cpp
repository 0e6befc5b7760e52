/*
 * Each check first asks ValidacaoLigada whether the configuration row turns validation on. When it
 * is on and the cpfcnpj test fails, the check shows a message without stopping the user.
 */
#include "registers/documentos.h"

#include "data/tdmconf.h"
#include "platform/ui/modal.h"
#include "common/cpfcnpj.h"

#include <QLineEdit>

namespace documentos {

bool ValidacaoLigada() {
    TDmconf* conf = Dmconf();
    // No configuration, a closed query or an empty one all read as validation off, so nothing is
    // checked.
    if (!conf || !conf->QConf->active() || conf->QConf->isEmpty())
        return false;
    return conf->QConf->field(QStringLiteral("VALIDARCNPJ"))->asString() == QLatin1String("S") ||
           conf->QConf->field(QStringLiteral("VALIDARCPF"))->asString() == QLatin1String("S");
}

void ConferirCpfCnpj(const QLineEdit* edit) {
    if (ValidacaoLigada() && !cpfcnpj::CPFouCNPJValido(edit->text()))
        Mensagem(QStringLiteral("CPF ou CNPJ Inválido"));
}

void ConferirCnpj(const QLineEdit* edit) {
    // The box shows the mask's points and bars even when empty: only a number typed is tested.
    QString digitos = edit->text();
    digitos.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    if (digitos.trimmed().isEmpty())
        return;
    // The test gets the box's text as typed, with the mask characters still in it.
    if (ValidacaoLigada() && !cpfcnpj::CNPJValido(edit->text()))
        Mensagem(QStringLiteral("CNPJ Inválido"));
}

} // namespace documentos
