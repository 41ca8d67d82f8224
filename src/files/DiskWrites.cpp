/*
 * Passes writes and syncs to the system calls, through an object that DiskWritesOverride can
 * replace for its own lifetime.
 */
#include "files/DiskWrites.h"

#include <unistd.h>

namespace zb40 {

namespace {

// The pointer is returned by reference so that it can be reassigned. Nested overrides must end in
// reverse order, as each restores the pointer it found.
DiskWrites *&current() {
    static DiskWrites system;
    static DiskWrites *writes = &system;
    return writes;
}

} // namespace

ssize_t DiskWrites::pwrite(int fd, const void *data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}

int DiskWrites::fdatasync(int fd) { return ::fdatasync(fd); }

DiskWrites &diskWrites() { return *current(); }

DiskWritesOverride::DiskWritesOverride(DiskWrites &writes) : previous_(current()) { current() = &writes; }

DiskWritesOverride::~DiskWritesOverride() { current() = previous_; }

} // namespace zb40
