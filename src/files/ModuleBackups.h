#pragma once
// Backups of a module's memory, made before every write to it: the frame read
// from the module just before the write, as the raw 261 characters
// ("<stem>.frame") and as a settings file ("<stem>.dan", when the frame can be
// shown as settings). The stem names the date, time and port of the write,
// "2026-12-16_101502_COM3" ("…_101502-2_COM3" for a second backup within the
// same second). The folder keeps the newest kKeptBackups; older ones go as a
// new one is made. Files in it under other names are left alone.
//
// A backup is the first part of an entry of the programming history
// (files/ProgrammingHistory.h), which is written through HistoryRecorder; the
// folder and the error type are shared with it.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace zb40 {

inline constexpr int kKeptBackups = 200;

// The backup folder: "kopie" beside a portable copy (runningPortableFolder()),
// otherwise QStandardPaths::AppDataLocation + "/kopie" (historyFolder()).
QString moduleBackupFolder();

// A backup that could not be written; message() says which file and why.
class BackupError : public std::runtime_error {
public:
    BackupError(const QString &path, const QString &reason);
    const QString &path() const { return path_; }
    // "Nie można zapisać pliku historii programowania <path>: <reason>"
    QString message() const;

private:
    QString path_;
    QString reason_;
};

struct ModuleBackup {
    QString framePath;    // the raw frame
    QString settingsPath; // the settings file; empty when none was written
};

// Writes the backup of `frame` read from port `portName` ("COM3") at `when`
// into `folder` (created when missing), then deletes the oldest backups past
// `keep`. The settings file holds what "Odczytaj" would show of the frame
// (settingsAfterRead); a frame that does not decode gets none. Throws
// BackupError when the folder or a file cannot be written; a frame file that
// was written stays then. Old backups that cannot be deleted stay silently.
ModuleBackup saveModuleBackup(const QString &folder, const QByteArray &frame, const QString &portName,
                              const QDateTime &when = QDateTime::currentDateTime(), int keep = kKeptBackups);

// The stems of the backups (the history's entries) in `folder`, oldest first.
QStringList moduleBackupStems(const QString &folder);

} // namespace zb40
