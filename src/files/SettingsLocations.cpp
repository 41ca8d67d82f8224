#include "files/SettingsLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zb40 {

bool folderIsWritable(const QString &folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString defaultSettingsFolder(const QString &programFolder) {
    if (folderIsWritable(programFolder)) return programFolder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty()) return programFolder;
    QDir().mkpath(config); // a failure shows later, as a file that cannot be written
    return config;
}

QString settingsDialogFolder(const QString &programFolder) {
    if (folderIsWritable(programFolder)) return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace zb40
