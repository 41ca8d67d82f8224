#pragma once
// The calls through which a save puts bytes on the disk. The program uses the
// system's own; a test puts in their place a disk that runs out of space, so a
// save on a full disk can be checked on any machine.
#include <sys/types.h>

namespace zb40 {

class DiskWrites {
public:
    virtual ~DiskWrites() = default;
    // As pwrite(2): the count written (possibly short), or -1 with errno set.
    virtual ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
    // As fdatasync(2): 0, or -1 with errno set.
    virtual int fdatasync(int fd);
};

// The writes saves go through now.
DiskWrites &diskWrites();

// Routes the saves' writes through `writes` while alive (tests only).
class DiskWritesOverride {
public:
    explicit DiskWritesOverride(DiskWrites &writes);
    ~DiskWritesOverride();
    DiskWritesOverride(const DiskWritesOverride &) = delete;
    DiskWritesOverride &operator=(const DiskWritesOverride &) = delete;

private:
    DiskWrites *previous_;
};

} // namespace zb40
