#pragma once

#include "data/datamodules.h"

#include <QObject>

class TDmAuxiliar : public QObject {
    Q_OBJECT
public:
    explicit TDmAuxiliar(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

private:
    DataModules* modules_;
};
