#pragma once

#include "data/datamodules.h"

#include <QObject>

// Kept for the start-up order the suite shares; this program opens nothing of it.
class TDmUtils : public QObject {
    Q_OBJECT
public:
    explicit TDmUtils(DataModules* modules);
    // Creation handler: opens what the module needs for the whole run.
    void criar();

private:
    DataModules* modules_;
};
