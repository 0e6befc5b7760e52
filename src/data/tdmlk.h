#pragma once

#include "data/datamodules.h"
#include "platform/db/dataset.h"

#include <QObject>

// Read-only look-up lists that many screens use to find or show a row of another table. A chosen supplier or
// account entry is the row on which QLocFornecedores or QLocPlano stands.
class TDmLk : public QObject {
    Q_OBJECT
public:
    explicit TDmLk(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

    // Lists the analytic entries (type 'P') of the chart of accounts, narrowed by the filter piece.
    void FiltrarPlanos(const QString& filtro);
    // Lists the active suppliers, narrowed by the filter piece.
    void FiltrarFornecedores(const QString& filtro);

    // Filter pieces for typed text: the typed text never changes the statement's meaning.
    static QString FiltroNomeFornecedor(const QString& digitado);
    // Throws db::ConversionError when the text is not a whole number.
    static QString FiltroCodigoFornecedor(const QString& digitado);
    static QString FiltroDescricaoPlano(const QString& digitado);
    static QString FiltroCodigoPlano(const QString& codigo);

    db::Dataset* QLKUf;
    db::Dataset* QLkCidade;
    db::Dataset* QLkUsuarios;
    db::Dataset* QLkComissionados;
    db::Dataset* QLocFornecedores;
    db::Dataset* QLocPlano;

private:
    DataModules* modules_;
};
