/*
 * Every settings read and write goes through the one workstation file, whose path is resolved
 * again on each call.
 */
#include "common/configuracaolocal.h"

#include "platform/os/inifile.h"
#include "platform/os/paths.h"

QString ArquivoIni() { return os::rootFile(QStringLiteral("TALIMAR.Ini")); }

QString LerIni(const QString& secao, const QString& chave) { return os::iniRead(ArquivoIni(), secao, chave); }

void GravarIni(const QString& secao, const QString& chave, const QString& valor) {
    os::iniWrite(ArquivoIni(), secao, chave, valor);
}
