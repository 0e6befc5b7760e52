#pragma once

#include "data/datamodules.h"

#include <QObject>

class TDmUtils : public QObject {
    Q_OBJECT
public:
    explicit TDmUtils(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

private:
    DataModules* modules_;
};
