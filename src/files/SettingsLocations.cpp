/*
 * Decides whether the program's folder counts as an install folder or as a portable one, and
 * derives the folders of settings, history and dialogs from that answer. The comparison with the
 * install folders comes first; a folder that matches none of them must also pass a write probe
 * before it counts as portable. One answer is kept for the whole run: useProgramFolder stores it
 * and runningPortableFolder hands it out, so the second gives an empty text until the first has
 * been called.
 */
#include "files/SettingsLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/KnownFolders.h"

namespace zb40 {

namespace {

// canonicalFilePath gives an empty text for a path that does not exist; the cleaned absolute path
// then stands in, so a missing install folder can still be compared.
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
    // Before cleanPath, which outside Windows does not take "\" for a separator and would leave a
    // ".." between two of them unresolved.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

bool isWithin(const QString &programFolder, const QString &installFolder) {
    const QString program = windowsComparable(programFolder);
    const QString install = windowsComparable(installFolder);
    // The "/" added to the install folder keeps a neighbour out: "C:/Program Files (x86)/ZB40"
    // begins with "C:/Program Files" but not with "C:/Program Files/".
    return program.compare(install, Qt::CaseInsensitive) == 0 ||
           program.startsWith(install + QLatin1Char('/'), Qt::CaseInsensitive);
}

// A portable copy keeps its files beside itself.
bool isPortable(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    // The match is tested first, so no probe file is created in a folder that counts as installed.
    return !isInstalledProgramFolder(programFolder, installFolders, match) && folderIsWritable(programFolder);
}

} // namespace

QStringList windowsInstallFolders(const QStringList &programFiles, const QString &compiledIn) {
    QStringList folders;
    for (const QString &folder : programFiles)
        if (!folder.isEmpty() && !folders.contains(folder, Qt::CaseInsensitive)) folders << folder;
    if (!compiledIn.isEmpty()) folders << compiledIn;
    return folders;
}

QStringList installedProgramFolders() {
#ifdef Q_OS_WIN
    QStringList programFiles;
    for (const std::string &folder : platform::programFilesFolders()) programFiles << QString::fromStdString(folder);
    return windowsInstallFolders(programFiles, QStringLiteral(ZB40_INSTALL_PREFIX));
#else
    return {QStringLiteral(ZB40_INSTALL_BINDIR), QStringLiteral(ZB40_PACKAGE_BINDIR)};
#endif
}

bool folderIsWritable(const QString &folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // A hidden name of its own, gone again when the probe is.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zb40-zapis-XXXXXX")));
    return probe.open();
}

bool isInstalledProgramFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    if (programFolder.isEmpty()) return false;
    const QString program = comparable(programFolder);
    for (const QString &folder : installFolders) {
        // In isWithin an empty entry would become the prefix "/", which every absolute POSIX path
        // has, so such a program would count as installed.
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

QString portableFilesFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    return isPortable(programFolder, installFolders, match) ? programFolder : QString();
}

QString historyFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    const QString portable = portableFilesFolder(programFolder, installFolders, match);
    const QString base =
        portable.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : portable;
    return base + QStringLiteral("/kopie");
}

namespace {
QString &keptPortableFolder() {
    static QString folder;
    return folder;
}
} // namespace

void useProgramFolder(const QString &programFolder) {
#ifdef Q_OS_WIN
    // Decided once: runningPortableFolder gives the same folder even if it stops being writable
    // during the run, and no further probe is made for it.
    keptPortableFolder() = portableFilesFolder(programFolder);
#else
    // Here the port map and the history stay in the user's folders, where the
    // installer's udev-free map has always been; only default.dan and the
    // dialogs follow a portable copy (the window decides those itself).
    Q_UNUSED(programFolder);
#endif
}

QString runningPortableFolder() { return keptPortableFolder(); }

QString settingsDialogFolder(const QString &programFolder, const QStringList &installFolders, InstallMatch match) {
    if (isPortable(programFolder, installFolders, match)) return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may name a folder that was never created, hence the isDir test before a
    // dialog is sent there.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zb40
