#pragma once
// The frame transactions' clock on an in-process module's simulated time: a
// Delay slice lets its milliseconds pass at once, and waiting for the line
// jumps to the module's next change or to the end of the limit, whichever
// comes first. A whole silent read (about 21 s) runs in a moment.
#include "link/TransactionClock.h"

#include "InProcessModule.h"

#include <optional>

namespace zb40test {

class SimulatedClock : public zb40::TransactionClock {
public:
    explicit SimulatedClock(InProcessModule &module) : module_(module) {}

    void sleepSlice(int ms) override;
    void startLimit(int ms) override;
    void stopLimit() override { limitEnd_.reset(); }
    bool limitExpired() const override { return !limitEnd_; }
    // Waits on the module's line only; returns at once when no limit runs.
    void waitForLine(zb40::SerialLine &line) override;

private:
    InProcessModule &module_;
    std::optional<InProcessModule::TimePoint> limitEnd_;
};

} // namespace zb40test
