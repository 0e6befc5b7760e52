/*
 * Builds the DmUtils module under the data modules; its creation handler does nothing.
 */
#include "data/tdmutils.h"

TDmUtils::TDmUtils(DataModules* modules) : QObject(modules), modules_(modules) {
    setObjectName(QStringLiteral("DmUtils"));
}

void TDmUtils::criar() {}
