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

// A folder as Windows compares folders: "/" for "\", ".." and "." resolved,
// no "/" at the end; links followed where the folder exists.
QString windowsComparable(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QString path = canonical.isEmpty() ? folder : canonical;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

bool isWithin(const QString &programFolder, const QString &installFolder) {
    const QString program = windowsComparable(programFolder);
    const QString install = windowsComparable(installFolder);
    return program.compare(install, Qt::CaseInsensitive) == 0 ||
           program.startsWith(install + QLatin1Char('/'), Qt::CaseInsensitive);
}

// A portable copy keeps its files beside itself.
bool isPortable(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    return !isInstalledProgramFolder(programFolder, installFolders, match) && folderIsWritable(programFolder);
}

} // namespace

QStringList windowsInstallFolders(const std::function<QString(const char *)> &environment, const QString &compiledIn) {
    QStringList folders;
    for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString folder = environment(name);
        if (!folder.isEmpty() && !folders.contains(folder, Qt::CaseInsensitive)) folders << folder;
    }
    if (!compiledIn.isEmpty()) folders << compiledIn;
    return folders;
}

QStringList installedProgramFolders() {
#ifdef Q_OS_WIN
    return windowsInstallFolders([](const char *name) { return qEnvironmentVariable(name); },
                                 QStringLiteral(ZB40_INSTALL_PREFIX));
#else
    return {QStringLiteral(ZB40_INSTALL_BINDIR), QStringLiteral(ZB40_PACKAGE_BINDIR)};
#endif
}

bool folderIsWritable(const QString &folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

bool isInstalledProgramFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    if (programFolder.isEmpty()) return false;
    const QString program = comparable(programFolder);
    for (const QString &folder : installFolders) {
        if (folder.isEmpty()) continue;
        if (match == InstallMatch::Within ? isWithin(programFolder, folder) : comparable(folder) == program) return true;
    }
    return false;
}

QString defaultSettingsFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    if (isPortable(programFolder, installFolders, match)) return programFolder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty()) return programFolder;
    QDir().mkpath(config); // a failure shows later, as a file that cannot be written
    return config;
}

QString settingsDialogFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    if (isPortable(programFolder, installFolders, match)) return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zb40
