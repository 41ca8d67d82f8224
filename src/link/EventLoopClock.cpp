#include "link/EventLoopClock.h"

#include "link/Delay.h"

namespace zb40 {

EventLoopClock::EventLoopClock(QTimer *limit) : limit_(limit ? *limit : ownLimit_) {
    ownLimit_.setSingleShot(true);
    ownLimit_.setTimerType(Qt::PreciseTimer);
    expiry_ = QObject::connect(&limit_, &QTimer::timeout, [this] {
        limit_.stop();
        limitRanOut();
    });
}

EventLoopClock::~EventLoopClock() { QObject::disconnect(expiry_); }

void EventLoopClock::sleepSlice(int ms) { sleepSliceInEventLoop(ms); }

void EventLoopClock::startLimit(int ms) { limit_.start(ms); }

void EventLoopClock::stopLimit() { limit_.stop(); }

void EventLoopClock::waitUntil(const std::function<bool()> &done) {
    // Sleeps in the event dispatcher; the signals of the line and of the timer
    // do the work.
    processEventsUntil(done);
}

} // namespace zb40
