#pragma once
// Regular files for loads and saves, through the system's own calls.
//
// Only regular files are opened: a FIFO, a device, a folder or a socket under
// a settings file's name is refused before it is opened, and every open adds
// O_NONBLOCK, so one put there between the check and the open cannot make the
// program wait either (the type is checked again on the open file). Writes go
// through diskWrites() and count as done only when every byte was taken.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/types.h>

namespace zb40 {

// A file operation that failed: the system's error number (0 when the system
// reported none) and the reason shown to the installer.
class FileFailure : public std::runtime_error {
public:
    FileFailure(int error, const QString &reason);
    // The system's own text for `error` (strerror).
    explicit FileFailure(int error);

    int error() const { return error_; }
    const QString &reason() const { return reason_; }

private:
    int error_;
    QString reason_;
};

// An open file descriptor, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int fd() const { return fd_; }
    // Closes the file now. Throws FileFailure when the system reports an
    // error on closing (some file systems only say then that a write failed).
    void close();

private:
    int fd_ = -1;
};

// The path as the system takes it.
QByteArray nativePath(const QString &path);

// The state of the file `path` names (symbolic links followed). Throws
// FileFailure when it cannot be found out (ENOENT: there is no such file) or
// names something other than a regular file.
struct stat regularFileState(const QByteArray &path);

// Opens the regular file `path` with `access` (O_RDONLY or O_RDWR), never
// waiting; `state` receives its state. Throws FileFailure.
FileHandle openRegularFile(const QByteArray &path, int access, struct stat &state);

// Reads up to `size` bytes from the start of the file; a read error ends the
// reading early. Returns the count read.
std::size_t readStart(int fd, void *data, std::size_t size);

// Writes all `size` bytes at `offset`, then has them put on the disk.
// Throws FileFailure when a write or the sync fails.
void writeAndSync(int fd, const void *data, std::size_t size, off_t offset);

} // namespace zb40
