#pragma once
// The calls through which a save puts bytes on the disk and a new file in its
// target's place. The program uses the system's own; a test puts in their
// place a disk that runs out of space, or a replacement that fails after the
// system removed the target, so such a save can be checked on any machine and
// any system.
#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zb40::platform {

// What one write did: `written` bytes were taken, or the system refused with
// `error` (then nothing was written).
struct WriteResult {
    std::size_t written = 0;
    int error = 0;
};

class DiskWrites {
public:
    virtual ~DiskWrites() = default;
    // Writes up to `size` bytes at `offset` (pwrite / WriteFile); the count
    // may be short. An interrupted call is repeated.
    virtual WriteResult writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset);
    // Has the file's bytes put on the disk (fdatasync / FlushFileBuffers):
    // 0, or the system's error number.
    virtual int sync(FileHandle &file);
    // Puts the closed file `from` in the place of `to`, both in one folder:
    // 0, or the system's error number. POSIX: rename(2), one step that either
    // happens or leaves both files as they were. Windows: ReplaceFileW over an
    // existing target (which keeps the target's access control list, owner,
    // streams and creation time), MoveFileExW where that cannot be done or
    // there is no target, each with patience for a target that another
    // program holds (momentaryPatience). On Windows a failure may leave `to`
    // missing (ReplaceFileW's ERROR_UNABLE_TO_MOVE_REPLACEMENT comes after it
    // removed the target; the new file is then moved again, with patience);
    // `from` still holds the new content whenever the call fails.
    virtual int replace(const std::string &from, const std::string &to);
};

namespace detail {
inline DiskWrites *&currentDiskWrites() {
    static DiskWrites system;
    static DiskWrites *writes = &system;
    return writes;
}
} // namespace detail

// The writes saves go through now.
inline DiskWrites &diskWrites() { return *detail::currentDiskWrites(); }

// Routes the saves' writes through `writes` while alive (tests only).
class DiskWritesOverride {
public:
    explicit DiskWritesOverride(DiskWrites &writes) : previous_(detail::currentDiskWrites()) {
        detail::currentDiskWrites() = &writes;
    }
    ~DiskWritesOverride() { detail::currentDiskWrites() = previous_; }
    DiskWritesOverride(const DiskWritesOverride &) = delete;
    DiskWritesOverride &operator=(const DiskWritesOverride &) = delete;

private:
    DiskWrites *previous_;
};

// Writes all `size` bytes at `offset` through diskWrites(), then has them put
// on the disk. Throws SystemFailure when a write or the sync fails; a write
// that takes nothing counts as a full disk.
inline void writeAllAndSync(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const WriteResult result = diskWrites().writeAt(file, bytes, size, offset);
        if (result.error != 0) throw SystemFailure(result.error);
        if (result.written == 0) throw SystemFailure(systemCode(Failure::NoSpace)); // the disk takes nothing more
        bytes += result.written;
        size -= result.written;
        offset += std::int64_t(result.written);
    }
    if (const int error = diskWrites().sync(file); error != 0) throw SystemFailure(error);
}

} // namespace zb40::platform
