#include "data/tdmconsultas.h"

TDmConsultas::TDmConsultas(DataModules* modules) : QObject(modules), modules_(modules) { setObjectName(QStringLiteral("DmConsultas")); }

void TDmConsultas::criar() {}
