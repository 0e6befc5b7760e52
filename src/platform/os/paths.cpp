/*
 * Resolves the folders the program reads and writes: each comes from an environment variable when
 * set, otherwise from a default beside the executable or, for the settings root, the drive root on
 * Windows and a folder under the home directory elsewhere. rootFile turns a Windows root-of-drive
 * path into a file under that settings root.
 */
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace os {

namespace {

// A variable set to the empty text counts as unset; cleanPath normalizes separators and removes
// "." and ".." parts.
QString fromEnv(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return QDir::cleanPath(v.isEmpty() ? fallback : v);
}

} // namespace

QString settingsRoot() {
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("C:/");
#else
    const QString fallback = QDir::homePath() + QStringLiteral("/.config/contas-pagar");
#endif
    return fromEnv("CONTASPAGAR_RAIZ", fallback);
}

QString rootFile(const QString& name) {
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Any drive letter is dropped, not only C:, so "D:\x.ini" also lands under the settings root.
    if (rel.size() >= 2 && rel[1] == QLatin1Char(':'))
        rel = rel.mid(2);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return QDir(settingsRoot()).filePath(rel);
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString configFolder() {
    return fromEnv("CONTASPAGAR_CONFIGURACOES", QDir(executableFolder()).filePath(QStringLiteral("configuracoes")));
}

QString reportsFolder() {
    return fromEnv("CONTASPAGAR_RELATORIOS", QDir(executableFolder()).filePath(QStringLiteral("Relatorios")));
}

} // namespace os
