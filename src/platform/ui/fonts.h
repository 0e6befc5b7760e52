#pragma once

#include <QStringList>

namespace ui {

// Makes the font files of a folder available to the program; missing or unreadable files are skipped.
// Returns the families added.
QStringList registerFonts(const QString& folder, const QStringList& files);
// "BankGthd.ttf" and "Digireu_.ttf" from beside the executable.
QStringList RegistrarFontes();

} // namespace ui
