#pragma once
// The frame transactions' clock on an in-process module's simulated time: a
// Delay slice lets its milliseconds pass at once, and a write's wait jumps to
// the module's next change or to the end of the limit, whichever comes first
// (at the same moment the line's bytes come first). A whole silent read
// (about 21 s) runs in a moment.
//
// holdWindow(ms) makes the next wait of a write with a running limit last ms
// at once, with the line's reports held back meanwhile, as when the installer
// holds the window's title bar or its system menu and the system runs its own
// loop: only the limit's expiry is seen, then the bytes that came meanwhile.
#include "link/TransactionClock.h"

#include "InProcessModule.h"

#include <chrono>
#include <optional>

namespace zb40test {

class SimulatedClock : public zb40::TransactionClock {
public:
    explicit SimulatedClock(InProcessModule &module) : module_(module) {}

    void sleepSlice(int ms) override;
    void startLimit(int ms) override;
    void stopLimit() override { limitEnd_.reset(); }
    bool limitExpired() const override { return !limitEnd_; }
    // Runs the module's line until `done`; a wait with nothing left to happen
    // is a fault of the test (std::logic_error).
    void waitUntil(const std::function<bool()> &done) override;

    void holdWindow(std::chrono::milliseconds ms) { hold_ = ms; }
    // How many holds have run.
    int holdsDone() const { return holdsDone_; }

private:
    void runHold(std::chrono::milliseconds ms);

    InProcessModule &module_;
    std::optional<InProcessModule::TimePoint> limitEnd_;
    std::optional<std::chrono::milliseconds> hold_;
    int holdsDone_ = 0;
};

} // namespace zb40test
