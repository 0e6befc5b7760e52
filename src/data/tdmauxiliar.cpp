#include "data/tdmauxiliar.h"

#include "data/interacao.h"
#include "data/tdm.h"
#include "data/tdmconf.h"

TDmAuxiliar::TDmAuxiliar(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmAuxiliar"));
    QVerificaAcesso = new db::Dataset(modules->dm->Transaction, QStringLiteral("QVerificaAcesso"), this);
    QVerificaAcesso->setSql(QStringLiteral("SELECT * FROM SPVERIFICAACESSO (:USUARIO, :TABELA, :ACAO)"));
}

void TDmAuxiliar::criar() {}

bool TDmAuxiliar::VerificaAcesso(const QString& tabela, const QString& acao, bool mostrarMensagem) {
    TDmconf* conf = modules_->dmconf;
    if (!conf->temUsuarioLogado())
        return true;
    QVerificaAcesso->close();
    QVerificaAcesso->paramByName(QStringLiteral("USUARIO")).setValue(conf->codUsuarioLogado());
    QVerificaAcesso->paramByName(QStringLiteral("TABELA")).setValue(tabela.toUpper());
    QVerificaAcesso->paramByName(QStringLiteral("ACAO")).setValue(acao.toUpper());
    QVerificaAcesso->open();
    if (QVerificaAcesso->isEmpty() || QVerificaAcesso->field(QStringLiteral("PERMITIDO"))->asString() != QLatin1String("N"))
        return true;
    if (mostrarMensagem)
        aviso::CaixaInformacao(QStringLiteral("Usuário não autorizado a  (%1)  (%2)").arg(acao, tabela));
    return false;
}
