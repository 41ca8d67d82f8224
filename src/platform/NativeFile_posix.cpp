/*
 * Carries out the file operations with POSIX calls and reports refusals as SystemFailure with the
 * errno value. Queries by path and by open descriptor both end in stateOf, so they describe a file
 * in the same terms. A descriptor belongs to its FileHandle from a successful open until close or
 * discard.
 */
#include "platform/NativeFile.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zb40::platform {

namespace {

PathKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::RegularFile;
    if (S_ISDIR(mode)) return PathKind::Folder;
    if (S_ISFIFO(mode)) return PathKind::Fifo;
    if (S_ISCHR(mode)) return PathKind::CharacterDevice;
    if (S_ISBLK(mode)) return PathKind::BlockDevice;
    if (S_ISSOCK(mode)) return PathKind::Socket;
    return PathKind::Other;
}

// The mask 07777 keeps the set-ID and sticky bits along with the usual nine; `attributes` stays 0
// here.
FileState stateOf(const struct stat &s) {
    FileState state;
    state.kind = kindOf(s.st_mode);
    state.size = std::int64_t(s.st_size);
    state.permissions = std::uint32_t(s.st_mode & 07777);
    state.owner = std::uint32_t(s.st_uid);
    state.group = std::uint32_t(s.st_gid);
    return state;
}

int descriptor(std::intptr_t handle) { return int(handle); }

} // namespace

SystemFailure::SystemFailure(int code) : std::runtime_error(systemErrorText(code)), code_(code) {}

int systemCode(Failure failure) {
    switch (failure) {
    case Failure::FileMissing: return ENOENT;
    case Failure::NoSpace: return ENOSPC;
    case Failure::InputOutput: return EIO;
    case Failure::AlreadyExists: return EEXIST;
    }
    // Reached only by a value outside the enumeration.
    return EIO;
}

bool isFileMissing(int code) { return code == ENOENT; }

FileState pathState(const std::string &path) {
    // An empty path is reported as missing, so pathKind returns Missing for it instead of
    // throwing.
    if (path.empty()) throw SystemFailure(ENOENT);
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) throw SystemFailure(errno);
    return stateOf(s);
}

void FileHandle::discard(std::intptr_t handle) { ::close(descriptor(handle)); }

FileHandle FileHandle::open(const std::string &path, Access access) {
    if (path.empty()) throw SystemFailure(ENOENT);
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) throw SystemFailure(errno);
    return FileHandle(fd);
}

// O_EXCL makes the check and the creation one step and refuses a symbolic link too;
// FileReplacement relies on the resulting EEXIST to try another name.
FileHandle FileHandle::createNew(const std::string &path, bool /*hidden: the leading dot hides it here*/) {
    // 0666 as for any new file: the user's umask takes away what it should.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) throw SystemFailure(errno);
    return FileHandle(fd);
}

FileState FileHandle::state() const {
    struct stat s {};
    if (::fstat(descriptor(handle_), &s) != 0) throw SystemFailure(errno);
    return stateOf(s);
}

// A read interrupted by a signal before any byte arrived is repeated. pread leaves the file
// position alone.
std::size_t FileHandle::readAt(void *data, std::size_t size, std::int64_t offset) const {
    for (;;) {
        const ssize_t n = ::pread(descriptor(handle_), data, size, off_t(offset));
        if (n >= 0) return std::size_t(n);
        if (errno != EINTR) throw SystemFailure(errno);
    }
}

void FileHandle::resize(std::int64_t length) {
    if (::ftruncate(descriptor(handle_), off_t(length)) != 0) throw SystemFailure(errno);
}

// The handle is cleared before the system call, so even when this throws, the destructor cannot
// close a number that may already belong to another file. Calling it again does nothing.
void FileHandle::close() {
    // The descriptor is gone after close(2) whatever it returns.
    if (isOpen() && ::close(descriptor(std::exchange(handle_, kNone))) != 0 && errno != EINTR)
        throw SystemFailure(errno);
}

bool removeFile(const std::string &path) { return ::unlink(path.c_str()) == 0; }

} // namespace zb40::platform
