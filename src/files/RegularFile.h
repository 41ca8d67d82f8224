#pragma once
// Regular files for loads and saves, through the platform layer.
//
// Only regular files are opened: a FIFO, a device, a folder or a socket under
// a settings file's name (on Windows also a name the system takes for a
// device, such as "NUL") is refused before it is opened, and no open waits for
// a reader or writer at the other end, so one put there between the check and
// the open cannot make the program wait either (the type is checked again on
// the open file). On Windows a file that another program holds for a moment
// (a scanner, OneDrive) is waited for, up to 2 s. Writes go through
// platform::diskWrites() and count as done only when every byte was taken.
#include "platform/NativeFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zb40 {

// A file operation that failed: the system's error number (0 when the system
// reported none) and the reason shown to the installer.
class FileFailure : public std::runtime_error {
public:
    FileFailure(int error, const QString &reason);
    // The system's own text for `error` (platform::systemErrorText).
    explicit FileFailure(int error);

    int error() const { return error_; }
    const QString &reason() const { return reason_; }

private:
    int error_;
    QString reason_;
};

using platform::FileHandle;
using platform::FileState;

// What the installer is told about a path that names something other than a
// regular file ("to nie jest zwykły plik, tylko katalog").
QString notRegularReason(platform::PathKind kind);

// The path as the platform layer takes it (UTF-8).
std::string nativePath(const QString &path);

// The state of the file `path` names (symbolic links followed). Throws
// FileFailure when it cannot be found out (platform::isFileMissing(error()):
// there is no such file) or names something other than a regular file.
FileState regularFileState(const std::string &path);

// Opens the regular file `path` with `access`, never waiting; `state`
// receives its state. Throws FileFailure.
FileHandle openRegularFile(const std::string &path, platform::Access access, FileState &state);

// Reads up to `size` bytes from the start of the file: the count read, short
// only when the file ends sooner. Throws FileFailure with the system's error
// when a read fails, whatever was read before.
std::size_t readStart(const FileHandle &file, void *data, std::size_t size);

// What the installer is told when a save of `target` failed with `error`:
// `reason`, and when the system refused access inside a folder that
// Controlled Folder Access may protect, that this may be why and what to do.
QString saveFailureReason(int error, const QString &reason, const std::string &target);

// A save of `target` that the platform layer refused, as a FileFailure with
// saveFailureReason; a replacement that lost the old file on the way
// (platform::ContentLeftAside) names the file that holds the new content.
FileFailure saveFailure(const platform::SystemFailure &failure, const std::string &target);

// The platform layer's path (UTF-8 on Windows, the file system's bytes
// elsewhere) as text.
QString pathFromNative(const std::string &path);

// Writes all `size` bytes at `offset`, then has them put on the disk.
// Throws FileFailure when a write or the sync fails.
void writeAndSync(FileHandle &file, const void *data, std::size_t size, std::int64_t offset);

} // namespace zb40
