#pragma once
// A disk with a given number of free bytes, put in place of the system's
// writes of a save (zb40::DiskWrites). As on a real disk, a write over bytes a
// file already has takes no space, one that makes it longer takes from the
// free bytes; a write that does not fit writes what fits, and one of which
// nothing fits fails with ENOSPC. The sync can be made to fail too, as on a
// disk that finds out only then (network file systems).
#include "files/DiskWrites.h"

#include <sys/types.h>

class FullDisk : public zb40::DiskWrites {
public:
    explicit FullDisk(off_t freeBytes = 0, int syncError = 0) : free_(freeBytes), syncError_(syncError) {}

    ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override;
    int fdatasync(int fd) override;

private:
    off_t free_;
    int syncError_;
};
