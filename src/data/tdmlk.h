#pragma once

#include "data/datamodules.h"

#include <QObject>

class TDmLk : public QObject {
    Q_OBJECT
public:
    explicit TDmLk(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

private:
    DataModules* modules_;
};
