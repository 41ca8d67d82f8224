#include "files/ModuleBackups.h"

#include "files/ProgrammingHistory.h"
#include "files/SettingsLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zb40 {

QString moduleBackupFolder() {
    // An empty program folder is no portable copy's: the user's folder.
    return historyFolder(runningPortableFolder());
}

BackupError::BackupError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), path_(path), reason_(reason) {}

QString BackupError::message() const {
    return QStringLiteral("Nie można zapisać pliku historii programowania %1: %2").arg(QDir::toNativeSeparators(path_), reason_);
}

// A backup is the start of a history entry whose written frame is not known.
ModuleBackup saveModuleBackup(const QString &folder, const QByteArray &frame, const QString &portName,
                              const QDateTime &when, int keep) {
    const HistoryRecorder recorder = HistoryRecorder::begin(folder, frame, QByteArray(), portName, when, keep);
    const HistoryEntry &entry = recorder.entry();
    trimHistory(folder, keep, QStringList{entry.stem});
    const QString settingsPath = QFileInfo(entry.beforePath).dir().filePath(entry.stem + QStringLiteral(".dan"));
    return {entry.beforePath, QFileInfo::exists(settingsPath) ? settingsPath : QString()};
}

} // namespace zb40
