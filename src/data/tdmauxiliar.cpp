#include "data/tdmauxiliar.h"

TDmAuxiliar::TDmAuxiliar(DataModules* modules) : QObject(modules), modules_(modules) { setObjectName(QStringLiteral("DmAuxiliar")); }

void TDmAuxiliar::criar() {}
