#include "SimulatedClock.h"

#include <chrono>
#include <stdexcept>

namespace zb40test {

void SimulatedClock::sleepSlice(int ms) { module_.advanceTo(module_.now() + std::chrono::milliseconds(ms)); }

void SimulatedClock::startLimit(int ms) { limitEnd_ = module_.now() + std::chrono::milliseconds(ms); }

void SimulatedClock::waitForLine(zb40::SerialLine &line) {
    if (&line != &module_) throw std::logic_error("SimulatedClock waits on its own module's line only");
    if (!limitEnd_) return;
    const auto change = module_.nextChange();
    if (change && *change < *limitEnd_) {
        module_.advanceTo(*change);
        return;
    }
    module_.advanceTo(*limitEnd_);
    limitEnd_.reset(); // run out
}

} // namespace zb40test
