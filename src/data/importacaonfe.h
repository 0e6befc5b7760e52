#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDmMovimento;

// A folder of supplier NF-e files entered as the expense entry enters one note, without a window: for a clerk's
// script or the scanner's drop folder.
namespace importacaonfe {

struct Resultado {
    QString arquivo;
    int codMovimento = 0;     // 0: not imported, `motivo` says why
    bool jaImportada = false; // entered before: nothing to do, not a failure
    QString motivo;
};

// Every *.xml of the folder in name order, one commit per note; `aCada` hears each as it ends.
QList<Resultado> importarPasta(TDmMovimento* m, const QString& pasta, const QString& planoDeContas,
                               const std::function<void(const Resultado&)>& aCada = {});

struct Saida {
    int codigo = 0;
    QString texto;
};
// "--importar-nfe PASTA [--usuario CODIGO] [--plano CODIGO]" on the database of the settings file. Exit code 0
// when every note entered or had been entered before, 1 when any was refused, 2 when nothing could start.
Saida linhaDeComando(const QStringList& argumentos);

} // namespace importacaonfe
