#pragma once
// Ctrl+C while a write runs: while an InterruptWatch lives, SIGINT does not end
// the program. The signal handler only writes a byte into a pipe of its own;
// the event loop, which every wait of a write runs, sees it there through a
// QSocketNotifier and sets the flag. No thread, no work in the handler.
#include <QSocketNotifier>

#include <functional>
#include <memory>

#include <signal.h>

namespace zb40::cli {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch(); // SIGINT ends the program again
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    // Ctrl+C has come since the watch began.
    bool interrupted() const { return count_ > 0; }
    // How many times.
    int count() const { return count_; }
    // Runs in the event loop after each Ctrl+C, the count already raised.
    void setReaction(std::function<void()> reaction) { reaction_ = std::move(reaction); }

private:
    int pipe_[2] = {-1, -1};
    struct sigaction previous_ {};
    std::unique_ptr<QSocketNotifier> notifier_;
    int count_ = 0;
    std::function<void()> reaction_;
};

} // namespace zb40::cli
