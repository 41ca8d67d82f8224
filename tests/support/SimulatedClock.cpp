#include "SimulatedClock.h"

#include <QSignalBlocker>

#include <stdexcept>

namespace zb40test {

void SimulatedClock::sleepSlice(int ms) { module_.advanceTo(module_.now() + std::chrono::milliseconds(ms)); }

void SimulatedClock::startLimit(int ms) { limitEnd_ = module_.now() + std::chrono::milliseconds(ms); }

void SimulatedClock::runHold(std::chrono::milliseconds ms) {
    ++holdsDone_;
    const auto end = module_.now() + ms;
    {
        // The system's own loop: the timer fires in it, the line's reports wait.
        const QSignalBlocker held(&module_);
        module_.advanceTo(end);
    }
    if (limitEnd_ && *limitEnd_ <= end) {
        limitEnd_.reset();
        limitRanOut();
    }
    // Back in the program's own loop: the line reports what came meanwhile.
    emit module_.dataReceived();
}

void SimulatedClock::waitUntil(const std::function<bool()> &done) {
    while (!done()) {
        if (hold_ && limitEnd_) {
            const auto ms = *hold_;
            hold_.reset();
            runHold(ms);
            continue;
        }
        const auto change = module_.nextChange();
        if (limitEnd_ && (!change || *limitEnd_ < *change)) {
            module_.advanceTo(*limitEnd_);
            limitEnd_.reset(); // run out
            limitRanOut();
            continue;
        }
        if (!change) throw std::logic_error("SimulatedClock: a wait in which nothing can happen");
        module_.advanceTo(*change);
    }
}

} // namespace zb40test
