/*
 * Returns the version text from the CP_VERSAO compile-time macro.
 */
#include "common/versao.h"

QString VersaoPrograma() { return QStringLiteral(CP_VERSAO); }
