#pragma once
// The call through which a load reads a file's bytes. The program uses the
// system's own; a test puts in its place a disk whose reads fail part-way
// (EIO, a dropped share, a cloud file that is not on this computer), so a load
// that meets such a disk can be checked on any machine and any system.
#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>

namespace zb40::platform {

class DiskReads {
public:
    virtual ~DiskReads() = default;
    // One read of up to `size` bytes at `offset`: the count read, 0 at the end
    // of the file. Throws SystemFailure (FileHandle::readAt).
    virtual std::size_t readAt(const FileHandle &file, void *data, std::size_t size, std::int64_t offset) {
        return file.readAt(data, size, offset);
    }
};

namespace detail {
inline DiskReads *&currentDiskReads() {
    static DiskReads system;
    static DiskReads *reads = &system;
    return reads;
}
} // namespace detail

// The reads loads go through now.
inline DiskReads &diskReads() { return *detail::currentDiskReads(); }

// Routes the loads' reads through `reads` while alive (tests only).
class DiskReadsOverride {
public:
    explicit DiskReadsOverride(DiskReads &reads) : previous_(detail::currentDiskReads()) {
        detail::currentDiskReads() = &reads;
    }
    ~DiskReadsOverride() { detail::currentDiskReads() = previous_; }
    DiskReadsOverride(const DiskReadsOverride &) = delete;
    DiskReadsOverride &operator=(const DiskReadsOverride &) = delete;

private:
    DiskReads *previous_;
};

} // namespace zb40::platform
