#include "app/SingleInstance.h"

#include "app/AppTitles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zb40 {

namespace {
// A file that a holder removed while we were opening it is locked in vain:
// the next start would create and lock a new one. Such a race is retried.
constexpr int kAttempts = 5;

bool sameFile(int fd, const QByteArray &name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}
} // namespace

SingleInstanceMarker::SingleInstanceMarker() = default;

SingleInstanceMarker::~SingleInstanceMarker() { release(); }

QString SingleInstanceMarker::path() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QLatin1Char('/') + kSingleInstanceName + QStringLiteral(".lock");
}

bool SingleInstanceMarker::acquire() {
    release();
    const QByteArray name = QFile::encodeName(path());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return true; // no marker can be made: a first instance
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const bool heldByOther = errno == EWOULDBLOCK;
            ::close(fd);
            return !heldByOther;
        }
        if (sameFile(fd, name)) {
            fd_ = fd;
            heldName_ = name;
            return true;
        }
        ::close(fd);
    }
    return true;
}

void SingleInstanceMarker::release() {
    if (fd_ < 0) return;
    // Removed while still locked, so nobody can take the old file meanwhile.
    ::unlink(heldName_.constData());
    ::close(fd_);
    fd_ = -1;
}

} // namespace zb40
