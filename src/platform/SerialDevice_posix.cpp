/*
 * Carries out the serial port's requests with POSIX calls on a descriptor that it neither opens
 * nor closes. lineGoneCode judges a failure reported elsewhere by probing the device, while
 * writeWithin reports its own failures, with errno, in its result.
 */
#include "platform/SerialDevice.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

namespace zb40::platform {

int systemCode(SystemCode which) {
    switch (which) {
    case SystemCode::BadHandle: return EBADF;
    case SystemCode::IoError: return EIO;
    case SystemCode::NotATerminal: return ENOTTY;
    case SystemCode::InvalidArgument: return EINVAL;
    }
    return EIO;
}

void requestLowLatency([[maybe_unused]] DeviceHandle device) {
#ifdef __linux__
    const int fd = static_cast<int>(device);
    serial_struct serial{};
    // The settings are read first because TIOCSSERIAL takes the whole structure; only the one flag
    // is to change.
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
#endif
}

bool heldByAnotherProgram(DeviceHandle device) {
    // Other flock failures, such as a device without lock support, do not count as held. A lock
    // obtained here stays until it is released or the open device is closed.
    return ::flock(static_cast<int>(device), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

int lineGoneCode(DeviceHandle device, bool resourceError, int reportedCode) {
    const int fd = static_cast<int>(device);
    int waiting = 0;
    // errno is kept here, before poll can change it.
    const int probe = ::ioctl(fd, FIONREAD, &waiting) < 0 ? errno : 0;
    pollfd p{fd, POLLIN, 0};
    const bool hungUp = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (!hungUp && probe == 0) return 0;
    // EAGAIN only says that nothing was ready, so it cannot explain a lost line.
    if (resourceError && reportedCode != 0 && reportedCode != EAGAIN) return reportedCode;
    // A read that returned end-of-file leaves no code of its own: the probe's,
    // else EIO.
    return probe != 0 ? probe : EIO;
}

WriteResult writeWithin(DeviceHandle device, const char *data, std::size_t size, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const int fd = static_cast<int>(device);
    // Fixed once, so partial writes and repeated waits share one time limit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        const int code = errno;
        if (code == EINTR) continue;
        if (code == EAGAIN) { // output queue full: wait for room, at most until the deadline
            // Rounded up: 0.4 ms left waits 1 ms, where rounding down would report a timeout
            // early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return {WriteResult::Outcome::TimedOut, 0, false};
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
            continue;
        }
        return {WriteResult::Outcome::Failed, code, code == EIO || code == ENXIO || code == ENODEV};
    }
    return {};
}

} // namespace zb40::platform
