#pragma once
// Keeps a test from hanging on a FIFO: after each grace period, while alive,
// a thread of its own opens it for reading and writing for a moment, which
// lets any open(2) of it that waits for the other end go on. fired() then says
// that the code under test would have waited for ever.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString &fifo, int graceMs = 3000);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool fired() const { return fired_; }

private:
    QByteArray fifo_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};
