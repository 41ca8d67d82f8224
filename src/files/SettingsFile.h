#pragma once
// Settings files (*.dan) on disk: the record at the start of the file.
//
// Only regular files are loaded and saved, and opening one never waits (see
// RegularFile.h). Loading opens the file read-only, so a read-only file or
// medium loads, and reads its first kRecordSize bytes only.
//
// Saving puts the record in place of the first kRecordSize bytes and keeps
// every byte after them; a save is done only when every byte is on the disk,
// and a failed save leaves the file as it was. Two routes:
//  - in place, in the file itself, when it already holds the whole record:
//    only bytes the file already has are overwritten, so a full disk does not
//    stop it, and the bytes after the record are never read or moved, however
//    many there are. Should the write fail all the same, the old bytes are
//    written back.
//  - through a new file beside it that then replaces it (platform/FileReplacement.h),
//    for a new file and for one shorter than the record. When the folder takes
//    no new file, an existing short file is written in place instead, and on a
//    failure cut back to its old bytes.
#include "core/SettingsRecord.h"

#include "core/UserVisibleError.h"

#include <QString>

namespace zb40 {

// A settings file that could not be opened, read or written; what() is
// message() in UTF-8.
class SettingsFileError : public UserVisibleError {
public:
    enum class Operation { Load, Save };

    SettingsFileError(Operation operation, const QString &path, const QString &reason, bool fileMissing = false);

    Operation operation() const { return operation_; }
    // The file does not exist.
    bool fileMissing() const { return fileMissing_; }
    const QString &path() const { return path_; }
    // The system's reason (its text for the error number).
    const QString &reason() const { return reason_; }
    // "Nie można odczytać pliku <path>: <reason>" or "Nie można zapisać pliku <path>: <reason>".
    QString message() const;

private:
    Operation operation_;
    QString path_;
    QString reason_;
    bool fileMissing_;
};

// Reads the record at the start of the file. A file shorter than the record
// gives an incomplete reading of the bytes it holds (see decodeRecord). Throws
// SettingsFileError, with the system's reason, when the file cannot be opened,
// is not a regular file, or a read fails (at the start or part-way): such a
// file is never taken for a short one.
RecordReading loadSettingsFile(const QString &path);

// Saves `settings` to the file, creating it when missing: a new file or one
// shorter than the record becomes exactly kRecordSize bytes, a longer one
// keeps its length and the bytes after the record. Throws SettingsFileError;
// the file is then unchanged, or, should the system's replacement have
// removed it on the way (Windows), its reason names the file that holds the
// new record.
void saveSettingsFile(const QString &path, const ModuleSettings &settings);

} // namespace zb40
