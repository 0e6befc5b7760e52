#pragma once

#include <QString>

// The workstation's settings file "C:\TALIMAR.Ini" (under the settings root on other systems).
QString ArquivoIni();
// Empty text when the file, the section or the key is missing; never creates the file.
QString LerIni(const QString& secao, const QString& chave);
// Creates the file and the section when needed. Throws os::IniError when the file cannot be written.
void GravarIni(const QString& secao, const QString& chave, const QString& valor);
