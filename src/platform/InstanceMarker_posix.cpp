#include "platform/InstanceMarker.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zb40::platform {

namespace {
// A file that a holder removed while we were opening it is locked in vain:
// the next start would create and lock a new one. Such a race is retried.
constexpr int kAttempts = 5;

bool sameFile(int fd, const std::string &name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}
} // namespace

InstanceMarker::~InstanceMarker() { release(); }

bool InstanceMarker::acquire(const std::string &name, const std::string &lockFolder, bool /*withWindow*/) {
    release();
    const std::string file = lockFolder + "/" + name + ".lock";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
        if (sameFile(fd, file)) {
            handle_ = fd;
            lockFile_ = file;
            return true;
        }
        ::close(fd);
    }
    return true;
}

void InstanceMarker::release() {
    if (handle_ == kNone) return;
    // Removed while still locked, so nobody can take the old file meanwhile.
    ::unlink(lockFile_.c_str());
    ::close(int(handle_));
    handle_ = kNone;
    lockFile_.clear();
}

void InstanceMarker::publishWindow(std::intptr_t) {}

bool InstanceMarker::bringHolderForward(const std::string &) { return false; }

} // namespace zb40::platform
