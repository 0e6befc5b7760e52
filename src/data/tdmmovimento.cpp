#include "data/tdmmovimento.h"

TDmMovimento::TDmMovimento(DataModules* modules) : QObject(modules), modules_(modules) { setObjectName(QStringLiteral("DmMovimento")); }

void TDmMovimento::criar() {}
