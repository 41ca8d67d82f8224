#include "FullDisk.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

ssize_t FullDisk::pwrite(int fd, const void *data, size_t size, off_t offset) {
    struct stat state {};
    if (::fstat(fd, &state) != 0) return -1;
    const off_t end = offset + off_t(size);
    const off_t growth = std::max<off_t>(0, end - std::max(offset, state.st_size));
    const off_t fits = off_t(size) - growth + std::min(growth, free_);
    if (fits <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::pwrite(fd, data, size_t(fits), offset);
    if (written > 0) free_ -= std::max<off_t>(0, offset + written - std::max(offset, state.st_size));
    return written;
}

int FullDisk::fdatasync(int fd) {
    if (syncError_ != 0) {
        errno = syncError_;
        return -1;
    }
    return ::fdatasync(fd);
}
