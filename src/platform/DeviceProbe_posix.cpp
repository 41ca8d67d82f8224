/*
 * Judges a device by one non-blocking open and a shared lock attempt, both undone by the close,
 * and a process by a signal that is never delivered.
 */
#include "platform/DeviceProbe.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace zb40::platform {

DeviceProbeResult probeDevice(const std::string &device) {
    using Use = DeviceProbeResult::Use;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == EBUSY) return {Use::Held, code};
        if (code == EACCES || code == EPERM) return {Use::NoAccess, code};
        if (code == ENOENT) return {Use::Missing, code};
        return {Use::Failed, code};
    }
    // Only a lock held elsewhere counts as held; a device that does not support flock still counts
    // as free.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked ? DeviceProbeResult{Use::Held, EWOULDBLOCK} : DeviceProbeResult{Use::Free, 0};
}

bool isBluetoothPort(const std::string &) { return false; }

bool processRuns(std::int64_t pid) {
    // kill would take zero or a negative number as a process group.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace zb40::platform
