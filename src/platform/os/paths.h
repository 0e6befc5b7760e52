#pragma once

#include <QString>

namespace os {

// The folder that stands for the root of drive C: on this workstation. On Windows "C:/"; elsewhere
// $CONTASPAGAR_RAIZ, by default ~/.config/contas-pagar.
QString settingsRoot();
// A file named after a root-of-C: path: "C:\TALIMAR.Ini" and "TALIMAR.Ini" both give <root>/TALIMAR.Ini.
QString rootFile(const QString& name);
// The folder of the running program (the current folder when there is no application object).
QString executableFolder();
// Saved grid layouts and lists: "configuracoes" beside the executable, or $CONTASPAGAR_CONFIGURACOES.
QString configFolder();
// Report templates: "Relatorios" beside the executable, or $CONTASPAGAR_RELATORIOS.
QString reportsFolder();

} // namespace os
