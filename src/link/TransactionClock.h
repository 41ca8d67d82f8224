#pragma once
// How time passes for the frame transactions: the slices of Delay, and the time
// limit of one written character, while the write's characters go out one by
// one as the line and the limit report. The program's clock is EventLoopClock;
// a simulated one lets a whole transaction run at once.
#include <functional>

namespace zb40 {

class TransactionClock {
public:
    virtual ~TransactionClock() = default;

    // One slice of Delay: ms milliseconds pass.
    virtual void sleepSlice(int ms) = 0;

    // Starts a fresh countdown of ms milliseconds (a running one is dropped).
    virtual void startLimit(int ms) = 0;
    // Switches the countdown off.
    virtual void stopLimit() = 0;
    // True when no countdown runs: the last one has run out or was switched off.
    virtual bool limitExpired() const = 0;
    // What runs when a countdown runs out (once, the countdown already off);
    // empty: nothing.
    void onLimitExpired(std::function<void()> reaction) { expired_ = std::move(reaction); }

    // Lets time pass, with the line's reports and the limit's expiry reaching
    // their reactions as they come, until `done` holds. `done` is asked
    // before anything else happens.
    virtual void waitUntil(const std::function<bool()> &done) = 0;

protected:
    // For the clocks: the countdown has run out and is off.
    void limitRanOut() {
        if (expired_) expired_();
    }

private:
    std::function<void()> expired_;
};

} // namespace zb40
