#pragma once

#include "data/datamodules.h"
#include "platform/db/dataset.h"

#include <QObject>

class TDmAuxiliar : public QObject {
    Q_OBJECT
public:
    explicit TDmAuxiliar(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

    // May the logged user perform the action on the table? Without users everything is allowed; a refusal
    // shows the message when asked to.
    bool VerificaAcesso(const QString& tabela, const QString& acao, bool mostrarMensagem);

    db::Dataset* QVerificaAcesso;

private:
    DataModules* modules_;
};
