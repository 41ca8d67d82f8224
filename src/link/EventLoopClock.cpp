#include "link/EventLoopClock.h"

#include "link/Delay.h"
#include "link/SerialLine.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace zb40 {

EventLoopClock::EventLoopClock(QTimer *limit) : limit_(limit ? *limit : ownLimit_) {
    ownLimit_.setSingleShot(true);
    ownLimit_.setTimerType(Qt::PreciseTimer);
    expiry_ = QObject::connect(&limit_, &QTimer::timeout, [this] { limit_.stop(); });
}

EventLoopClock::~EventLoopClock() { QObject::disconnect(expiry_); }

void EventLoopClock::sleepSlice(int ms) { sleepSliceInEventLoop(ms); }

void EventLoopClock::startLimit(int ms) { limit_.start(ms); }

void EventLoopClock::stopLimit() { limit_.stop(); }

void EventLoopClock::waitForLine(SerialLine &line) {
    if (!limit_.isActive()) return;
    // Sleeps in the event dispatcher until a byte arrives, the line is lost or
    // the limit runs out.
    bool woken = false;
    const auto wake = [&woken] { woken = true; };
    const QMetaObject::Connection connections[] = {
        QObject::connect(&line, &SerialLine::dataReceived, wake),
        QObject::connect(&line, &SerialLine::lineLost, wake),
        QObject::connect(&limit_, &QTimer::timeout, wake),
    };
    const auto disconnect = qScopeGuard([&connections] {
        for (const auto &c : connections) QObject::disconnect(c);
    });
    while (!woken) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace zb40
