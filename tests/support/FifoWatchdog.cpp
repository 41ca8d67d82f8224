#include "FifoWatchdog.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

FifoWatchdog::FifoWatchdog(const QString &fifo, int graceMs) : fifo_(QFile::encodeName(fifo)) {
    thread_ = std::thread([this, graceMs] {
        std::unique_lock lock(mutex_);
        // Again after every grace period, for each open that waits.
        while (!stop_.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return stopping_; })) {
            fired_ = true;
            // Both ends at once never waits on Linux; keep it open a moment so
            // a waiting open sees its other end.
            const int fd = ::open(fifo_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return;
            stop_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; });
            ::close(fd);
        }
    });
}

FifoWatchdog::~FifoWatchdog() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}
