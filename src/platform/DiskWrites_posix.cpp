/*
 * Default disk calls for saves, which return the errno value on failure instead of throwing.
 */
#include "platform/DiskWrites.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace zb40::platform {

WriteResult DiskWrites::writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    for (;;) {
        const ssize_t n = ::pwrite(int(file.native()), data, size, off_t(offset));
        if (n >= 0) return {std::size_t(n), 0};
        // Only an interrupted call is repeated. A short count returns as success, and
        // writeAllAndSync continues: 4096 of 10000 bytes taken leaves 5904.
        if (errno != EINTR) return {0, errno};
    }
}

int DiskWrites::sync(FileHandle &file) { return ::fdatasync(int(file.native())) == 0 ? 0 : errno; }

int DiskWrites::replace(const std::string &from, const std::string &to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace zb40::platform
