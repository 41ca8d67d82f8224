#pragma once
// Settings files (*.dan) on disk: the record at the start of the file.
//
// Loading opens the file read-only, so a read-only file or medium loads.
// Saving never leaves a damaged file: the new content (the record in place of
// the first kRecordSize bytes, anything after them kept) goes to a temporary
// file in the same folder, which then replaces the old file. A failed save
// leaves the old file as it was.
#include "files/SettingsRecord.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zb40 {

// A settings file that could not be opened, read or written.
class SettingsFileError : public std::runtime_error {
public:
    enum class Operation { Load, Save };

    SettingsFileError(Operation operation, const QString &path, const QString &reason);

    Operation operation() const { return operation_; }
    const QString &path() const { return path_; }
    // The system's reason (QFileDevice::errorString()).
    const QString &reason() const { return reason_; }
    // "Nie można odczytać pliku <path>: <reason>" or "Nie można zapisać pliku <path>: <reason>".
    QString message() const;

private:
    Operation operation_;
    QString path_;
    QString reason_;
};

// Reads the record at the start of the file. A file shorter than the record,
// or one whose read fails part-way, gives an incomplete reading of the bytes
// that could be read (see decodeRecord). Throws SettingsFileError when the
// file cannot be opened.
RecordReading loadSettingsFile(const QString &path);

// The content a save leaves in a file that held `existing`: `record` in place
// of the first kRecordSize bytes, every byte after them unchanged; shorter
// content becomes exactly kRecordSize bytes.
QByteArray savedFileContent(const QByteArray &existing, const SettingsRecordBytes &record);

// Saves `settings` to the file, creating it when missing. Throws
// SettingsFileError; the file is then unchanged.
void saveSettingsFile(const QString &path, const ModuleSettings &settings);

} // namespace zb40
