#include "data/tdmlk.h"

TDmLk::TDmLk(DataModules* modules) : QObject(modules), modules_(modules) { setObjectName(QStringLiteral("DmLk")); }

void TDmLk::criar() {}
