#include "files/SettingsLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zb40 {

namespace {

QString comparable(const QString &folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A portable copy keeps its files beside itself.
bool isPortable(const QString &programFolder, const QStringList &installFolders) {
    return !isInstalledProgramFolder(programFolder, installFolders) && folderIsWritable(programFolder);
}

} // namespace

QStringList installedProgramFolders() {
    return {QStringLiteral(ZB40_INSTALL_BINDIR), QStringLiteral(ZB40_PACKAGE_BINDIR)};
}

bool folderIsWritable(const QString &folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

bool isInstalledProgramFolder(const QString &programFolder, const QStringList &installFolders) {
    if (programFolder.isEmpty()) return false;
    const QString program = comparable(programFolder);
    for (const QString &folder : installFolders)
        if (!folder.isEmpty() && comparable(folder) == program) return true;
    return false;
}

QString defaultSettingsFolder(const QString &programFolder, const QStringList &installFolders) {
    if (isPortable(programFolder, installFolders)) return programFolder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty()) return programFolder;
    QDir().mkpath(config); // a failure shows later, as a file that cannot be written
    return config;
}

QString settingsDialogFolder(const QString &programFolder, const QStringList &installFolders) {
    if (isPortable(programFolder, installFolders)) return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zb40
