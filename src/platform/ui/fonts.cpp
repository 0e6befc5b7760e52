/*
 * Registers font files with the application's font database and returns their family names;
 * RegistrarFontes applies this to two fixed files in the executable's folder.
 */
#include "platform/ui/fonts.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace ui {

QStringList registerFonts(const QString& folder, const QStringList& files) {
    QStringList families;
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        // A negative id means the file could not be loaded, and it adds no family.
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QStringList RegistrarFontes() {
    return registerFonts(os::executableFolder(), {QStringLiteral("BankGthd.ttf"), QStringLiteral("Digireu_.ttf")});
}

} // namespace ui
