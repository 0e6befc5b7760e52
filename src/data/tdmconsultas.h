#pragma once

#include "data/datamodules.h"
#include "platform/db/dataset.h"

#include <QObject>

// Where a cheque came from: the supplier or customer installments it paid and the movements it was handed
// over at.
class TDmConsultas : public QObject {
    Q_OBJECT
public:
    explicit TDmConsultas(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

    // Reopens the four origin queries for the cheque and shows, without waiting, the window of each that
    // found rows. A window still open from an earlier lookup shows its query as now reopened, even when
    // empty; whether it is already open is the window's business.
    void MostrarOrigens(int codCheque);

    // Window that shows each origin query, for the screens and the tests.
    static QString janelaDe(const db::Dataset* origem);

    db::Dataset* QOrigeCHParcelaForn;
    db::Dataset* QOrigeChMovForn;
    db::Dataset* QOrigeCHParcelaCli;
    db::Dataset* QOrigeChMovCli;

private:
    DataModules* modules_;
};
