#pragma once
// A disk with a given number of free bytes, put in place of the system's
// writes of a save (zb40::platform::DiskWrites). As on a real disk, a write
// over bytes a file already has takes no space, one that makes it longer
// takes from the free bytes; a write that does not fit writes what fits, and
// one of which nothing fits fails with ENOSPC. The sync can be made to fail
// too, as on a disk that finds out only then (network file systems).
#include "platform/DiskWrites.h"

#include <cstddef>
#include <cstdint>

class FullDisk : public zb40::platform::DiskWrites {
public:
    explicit FullDisk(std::int64_t freeBytes = 0, int syncError = 0) : free_(freeBytes), syncError_(syncError) {}

    zb40::platform::WriteResult writeAt(zb40::platform::FileHandle &file, const void *data, std::size_t size,
                                        std::int64_t offset) override;
    int sync(zb40::platform::FileHandle &file) override;

private:
    std::int64_t free_;
    int syncError_;
};
