#include "link/Delay.h"

#include <QCoreApplication>
#include <QEventLoop>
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

} // namespace

int delaySliceCount(int n) {
    const int m = roundedTwentieth(n);
    if (m <= 0) return 0;
    return (m + kDelaySliceMs - 1) / kDelaySliceMs; // counter 0, 20, ... while < m
}

void sleepSliceInEventLoop(int ms) {
    // Blocks in the event dispatcher until the timer fires, handling whatever
    // comes meanwhile. (A QEventLoop would return at once, and so spin, once the
    // application has been asked to quit.)
    bool elapsed = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&elapsed] { elapsed = true; });
    timer.start(ms);
    while (!elapsed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
