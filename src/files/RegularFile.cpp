#include "files/RegularFile.h"

#include "files/DiskWrites.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace zb40 {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the file is, for the installer, when it is not a regular file.
QString notRegularReason(mode_t mode) {
    const char *kind = S_ISDIR(mode)    ? "katalog"
                       : S_ISFIFO(mode) ? "kolejka FIFO"
                       : S_ISCHR(mode)  ? "urządzenie znakowe"
                       : S_ISBLK(mode)  ? "urządzenie blokowe"
                       : S_ISSOCK(mode) ? "gniazdo"
                                        : "plik nieznanego rodzaju";
    return QStringLiteral("to nie jest zwykły plik, tylko ") + QString::fromUtf8(kind);
}

void requireRegular(const struct stat &state) {
    if (!S_ISREG(state.st_mode)) throw FileFailure(0, notRegularReason(state.st_mode));
}

} // namespace

FileFailure::FileFailure(int error, const QString &reason)
    : std::runtime_error(reason.toStdString()), error_(error), reason_(reason) {}

FileFailure::FileFailure(int error) : FileFailure(error, systemReason(error)) {}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle::FileHandle(FileHandle &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileHandle::close() {
    // The descriptor is gone after close(2) whatever it returns.
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) throw FileFailure(errno);
}

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

struct stat regularFileState(const QByteArray &path) {
    struct stat state {};
    if (path.isEmpty()) throw FileFailure(ENOENT);
    if (::stat(path.constData(), &state) != 0) throw FileFailure(errno);
    requireRegular(state);
    return state;
}

FileHandle openRegularFile(const QByteArray &path, int access, struct stat &state) {
    state = regularFileState(path);
    FileHandle file(::open(path.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) throw FileFailure(errno);
    if (::fstat(file.fd(), &state) != 0) throw FileFailure(errno);
    requireRegular(state);
    return file;
}

std::size_t readStart(int fd, void *data, std::size_t size) {
    auto *bytes = static_cast<char *>(data);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes + got, size - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}

void writeAndSync(int fd, const void *data, std::size_t size, off_t offset) {
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = diskWrites().pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileFailure(errno);
        if (n == 0) throw FileFailure(ENOSPC); // the disk takes nothing more
        bytes += n;
        size -= std::size_t(n);
        offset += n;
    }
    if (diskWrites().fdatasync(fd) != 0) throw FileFailure(errno);
}

} // namespace zb40
