#include "link/Delay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

namespace zb40 {

namespace {

// n / 20 rounded to the nearest integer, ties to the even neighbour.
int roundedTwentieth(int n) {
    int quotient = n / kDelaySliceMs;
    int remainder = n % kDelaySliceMs;
    if (remainder < 0) { // make it floor division
        remainder += kDelaySliceMs;
        --quotient;
    }
    const int half = kDelaySliceMs / 2;
    if (remainder > half || (remainder == half && quotient % 2 != 0)) ++quotient;
    return quotient;
}

// The condition of the innermost processEventsUntil running (the event loop's
// thread only; a plain variable, see processEventsUntil).
const std::function<bool()> *innermostWait = nullptr;

} // namespace

void processEventsUntil(const std::function<bool()> &done) {
    if (done()) return;
    // Not a QEventLoop: one would return at once, and so spin, once the
    // application has been asked to quit.
    //
    // Windows' event dispatcher sends the posted events (queued signals, the
    // serial port's completions, precise timers) before it looks for window
    // messages, and counts only messages as work done: when a posted event
    // settles done(), processEvents would go on to sleep until some message
    // comes, which for a console program or an idle window may be never. So
    // just before it sleeps it is told to return, when done() holds for the
    // innermost wait (an outer one looks again once the inner one returns),
    // and only where this wait itself sleeps: a box's own event loop opened
    // meanwhile (one level deeper) sleeps undisturbed.
    const std::function<bool()> *const outer = innermostWait;
    innermostWait = &done;
    QMetaObject::Connection beforeSleep;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        const int level = QThread::currentThread()->loopLevel();
        beforeSleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [dispatcher, &done, level] {
            if (innermostWait == &done && QThread::currentThread()->loopLevel() == level && done()) dispatcher->interrupt();
        });
    }
    const auto restore = qScopeGuard([&] {
        QObject::disconnect(beforeSleep);
        innermostWait = outer;
    });
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int delaySliceCount(int n) {
    const int m = roundedTwentieth(n);
    if (m <= 0) return 0;
    return (m + kDelaySliceMs - 1) / kDelaySliceMs; // counter 0, 20, ... while < m
}

void sleepSliceInEventLoop(int ms) {
    // Blocks in the event dispatcher until the timer fires, handling whatever
    // comes meanwhile.
    bool elapsed = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&elapsed] { elapsed = true; });
    timer.start(ms);
    processEventsUntil([&elapsed] { return elapsed; });
}

void Delay(int n) { Delay(n, sleepSliceInEventLoop); }

void Delay(int n, const SleepSlice &sleepSlice) {
    const int slices = delaySliceCount(n);
    for (int i = 0; i < slices; ++i) {
        sleepSlice(kDelaySliceMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace zb40
