#include "files/SettingsFile.h"

#include "files/FileReplacement.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace zb40 {

namespace {

constexpr off_t kRecordLength = off_t(kRecordSize);

QString shownPath(const QString &path) { return QDir::toNativeSeparators(path); }

// The file a save changes: a symbolic link stays, the file it names is saved.
QByteArray savedFile(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return nativePath(canonical.isEmpty() ? path : canonical);
}

// Puts the record over the start of the open file, which holds `oldLength`
// bytes. When that fails, the bytes it held there go back (on blocks the file
// already has) and a file shorter than the record is cut back to its length.
void writeInPlace(const FileHandle &file, const SettingsRecordBytes &record, off_t oldLength) {
    SettingsRecordBytes old{};
    const std::size_t kept = readStart(file.fd(), old.data(), std::size_t(std::min(oldLength, kRecordLength)));
    if (off_t(kept) < std::min(oldLength, kRecordLength)) throw FileFailure(EIO);
    try {
        writeAndSync(file.fd(), record.data(), kRecordSize, 0);
    } catch (const FileFailure &) {
        try {
            writeAndSync(file.fd(), old.data(), kept, 0);
        } catch (const FileFailure &) {
            // Nothing more can be done; the first failure is the one reported.
        }
        if (oldLength < kRecordLength && ::ftruncate(file.fd(), oldLength) == 0) ::fdatasync(file.fd());
        throw;
    }
}

void saveRecord(const QByteArray &target, const SettingsRecordBytes &record) {
    struct stat state {};
    FileHandle file;
    try {
        file = openRegularFile(target, O_RDWR, state);
    } catch (const FileFailure &failure) {
        if (failure.error() != ENOENT) throw;
        FileReplacement(target).commit(record.data(), kRecordSize); // a new file
        return;
    }
    if (state.st_size >= kRecordLength) return writeInPlace(file, record, state.st_size);

    std::optional<FileReplacement> replacement;
    try {
        replacement.emplace(target);
    } catch (const FileFailure &) {
        // The folder takes no new file (a shared folder with a writable file).
        return writeInPlace(file, record, state.st_size);
    }
    replacement->takeOverFrom(state);
    replacement->commit(record.data(), kRecordSize);
}

} // namespace

namespace {

QString failureText(SettingsFileError::Operation operation, const QString &path, const QString &reason) {
    const QString lead = operation == SettingsFileError::Operation::Load ? QStringLiteral("Nie można odczytać pliku ")
                                                                         : QStringLiteral("Nie można zapisać pliku ");
    return lead + shownPath(path) + QStringLiteral(": ") + reason;
}

} // namespace

SettingsFileError::SettingsFileError(Operation operation, const QString &path, const QString &reason,
                                     bool fileMissing)
    : UserVisibleError(failureText(operation, path, reason).toStdString()), operation_(operation), path_(path),
      reason_(reason), fileMissing_(fileMissing) {}

QString SettingsFileError::message() const { return QString::fromUtf8(what()); }

RecordReading loadSettingsFile(const QString &path) {
    try {
        struct stat state {};
        const FileHandle file = openRegularFile(nativePath(path), O_RDONLY, state);
        // Whatever can be read of the record counts; a read error ends it early.
        SettingsRecordBytes buffer{};
        const std::size_t got = readStart(file.fd(), buffer.data(), kRecordSize);
        return decodeRecord(buffer.data(), got);
    } catch (const FileFailure &failure) {
        throw SettingsFileError(SettingsFileError::Operation::Load, path, failure.reason(), failure.error() == ENOENT);
    }
}

void saveSettingsFile(const QString &path, const ModuleSettings &settings) {
    try {
        if (path.isEmpty()) throw FileFailure(ENOENT);
        saveRecord(savedFile(path), encodeRecord(settings));
    } catch (const FileFailure &failure) {
        throw SettingsFileError(SettingsFileError::Operation::Save, path, failure.reason());
    }
}

} // namespace zb40
