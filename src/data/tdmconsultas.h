#pragma once

#include "data/datamodules.h"

#include <QObject>

class TDmConsultas : public QObject {
    Q_OBJECT
public:
    explicit TDmConsultas(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

private:
    DataModules* modules_;
};
