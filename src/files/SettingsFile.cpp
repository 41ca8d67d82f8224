#include "files/SettingsFile.h"

#include "files/RegularFile.h"
#include "files/ShownPath.h"
#include "platform/DiskWrites.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace zb40 {

namespace {

constexpr std::int64_t kRecordLength = std::int64_t(kRecordSize);

// The file a save changes: a symbolic link stays, the file it names is saved.
std::string savedFile(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return nativePath(canonical.isEmpty() ? path : canonical);
}

// Puts the record over the start of the open file, which holds `oldLength`
// bytes. When that fails, the bytes it held there go back (on blocks the file
// already has) and a file shorter than the record is cut back to its length.
void writeInPlace(FileHandle &file, const SettingsRecordBytes &record, std::int64_t oldLength) {
    SettingsRecordBytes old{};
    const std::size_t kept = readStart(file, old.data(), std::size_t(std::min(oldLength, kRecordLength)));
    if (std::int64_t(kept) < std::min(oldLength, kRecordLength))
        throw FileFailure(platform::systemCode(platform::Failure::InputOutput));
    try {
        writeAndSync(file, record.data(), kRecordSize, 0);
    } catch (const FileFailure &) {
        try {
            writeAndSync(file, old.data(), kept, 0);
        } catch (const FileFailure &) {
            // Nothing more can be done; the first failure is the one reported.
        }
        if (oldLength < kRecordLength) {
            try {
                file.resize(oldLength);
                platform::diskWrites().sync(file);
            } catch (const platform::SystemFailure &) {
                // As above: the first failure is the one reported.
            }
        }
        throw;
    }
}

void saveRecord(const std::string &target, const SettingsRecordBytes &record) {
    FileState state;
    FileHandle file;
    try {
        file = openRegularFile(target, platform::Access::ReadWrite, state);
    } catch (const FileFailure &failure) {
        if (!platform::isFileMissing(failure.error())) throw;
        platform::FileReplacement(target).commit(record.data(), kRecordSize); // a new file
        return;
    }
    if (state.size >= kRecordLength) return writeInPlace(file, record, state.size);

    std::optional<platform::FileReplacement> replacement;
    try {
        replacement.emplace(target);
    } catch (const platform::SystemFailure &) {
        // The folder takes no new file (a shared folder with a writable file).
        return writeInPlace(file, record, state.size);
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
        FileState state;
        const FileHandle file = openRegularFile(nativePath(path), platform::Access::Read, state);
        // A file that ends before the whole record is an incomplete reading; a
        // read the system refuses is an error, never a short file.
        SettingsRecordBytes buffer{};
        const std::size_t got = readStart(file, buffer.data(), kRecordSize);
        return decodeRecord(buffer.data(), got);
    } catch (const FileFailure &failure) {
        throw SettingsFileError(SettingsFileError::Operation::Load, path, failure.reason(),
                                platform::isFileMissing(failure.error()));
    }
}

void saveSettingsFile(const QString &path, const ModuleSettings &settings) {
    std::string target;
    try {
        if (path.isEmpty()) throw FileFailure(platform::systemCode(platform::Failure::FileMissing));
        target = savedFile(path);
        saveRecord(target, encodeRecord(settings));
    } catch (const FileFailure &failure) {
        throw SettingsFileError(SettingsFileError::Operation::Save, path,
                                saveFailureReason(failure.error(), failure.reason(), target));
    } catch (const platform::SystemFailure &failure) {
        throw SettingsFileError(SettingsFileError::Operation::Save, path, saveFailure(failure, target).reason());
    }
}

} // namespace zb40
