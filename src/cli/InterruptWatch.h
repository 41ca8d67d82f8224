#pragma once
// Ctrl+C while a write runs: while an InterruptWatch lives, Ctrl+C (SIGINT;
// on Windows the console's Ctrl+C and Ctrl+Break) does not end the program.
// The system's handler only counts and wakes a pipe or an event of its own;
// the event loop, which every wait of a write runs, sees it there (a
// QSocketNotifier, on Windows a QWinEventNotifier) and sets the flag. No
// thread of ours, no work in the handler.
#include "platform/ConsoleInterrupts.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zb40::cli {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch(); // Ctrl+C ends the program again
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    // Ctrl+C has come since the watch began (as the event loop has seen it).
    bool interrupted() const { return count_ > 0; }
    // How many times, as the event loop has seen them.
    int count() const { return count_; }
    // Runs in the event loop after each Ctrl+C, the count already raised.
    void setReaction(std::function<void()> reaction) { reaction_ = std::move(reaction); }

private:
    void takeInterrupts();

    platform::ConsoleInterrupts interrupts_;
    std::unique_ptr<QObject> notifier_;
    int count_ = 0;
    std::function<void()> reaction_;
};

} // namespace zb40::cli
