/*
 * Writes to the real file while charging its growth to a budget of free bytes, and lets a sync
 * succeed or fail by a preset code.
 */
#include "FullDisk.h"

#include <algorithm>

using zb40::platform::FileHandle;
using zb40::platform::WriteResult;

WriteResult FullDisk::writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    std::int64_t length = 0;
    try {
        length = file.state().size;
    } catch (const zb40::platform::SystemFailure &failure) {
        return {0, failure.code()};
    }
    const std::int64_t end = offset + std::int64_t(size);
    const std::int64_t growth = std::max<std::int64_t>(0, end - std::max(offset, length));
    // Bytes that overwrite are free: with length 100, offset 90, size 30 and 5 bytes free, growth
    // is 20, so 15 bytes fit and the file ends at 105.
    const std::int64_t fits = std::int64_t(size) - growth + std::min(growth, free_);
    if (fits <= 0) return {0, zb40::platform::systemCode(zb40::platform::Failure::NoSpace)};
    const WriteResult result = DiskWrites::writeAt(file, data, std::size_t(fits), offset);
    if (result.error == 0)
        free_ -= std::max<std::int64_t>(0, offset + std::int64_t(result.written) - std::max(offset, length));
    return result;
}

int FullDisk::sync(FileHandle &file) {
    if (syncError_ != 0) return syncError_;
    return DiskWrites::sync(file);
}
