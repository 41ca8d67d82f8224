// The program's waits in the event loop (processEventsUntil, and the Delay
// slice built on it): each returns once its condition holds, also when the
// event that settles it is a posted one (a queued call from another thread, a
// precise timer), which Windows' event dispatcher does not count as work done.
#include "link/Delay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(EventWait, AConditionThatHoldsAtOnceProcessesNoEvent) {
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    zb40::processEventsUntil([] { return true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents(); // the posted call, before the next test
    EXPECT_TRUE(ran);
}

TEST(EventWait, ReturnsWhenAQueuedCallFromAnotherThreadSettlesIt) {
    int calls = 0;
    std::thread poster([&calls] {
        QMetaObject::invokeMethod(qApp, [&calls] { ++calls; }, Qt::QueuedConnection);
    });
    zb40::processEventsUntil([&calls] { return calls > 0; });
    poster.join();
    EXPECT_EQ(calls, 1);
}

TEST(EventWait, ReturnsWhenAPreciseTimerSettlesIt) {
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(30);
    zb40::processEventsUntil([&fired] { return fired; });
    EXPECT_TRUE(fired);
    EXPECT_FALSE(timer.isActive());
}

TEST(EventWait, TheDelaySliceEnds) {
    int slices = 0;
    for (int i = 0; i < 3; ++i) {
        zb40::sleepSliceInEventLoop(20);
        ++slices;
    }
    EXPECT_EQ(slices, 3);
}

TEST(EventWait, AnInnerWaitEndsOnItsOwnConditionAndTheOuterOneThenAtOnce) {
    std::vector<std::string> steps;
    bool outerDone = false;
    bool innerDone = false;
    // The outer condition is settled while the inner wait runs; the inner wait
    // goes on until its own condition holds.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            steps.push_back("inner wait starts");
            QMetaObject::invokeMethod(qApp, [&] { outerDone = true; steps.push_back("outer settled"); }, Qt::QueuedConnection);
            QTimer::singleShot(40, Qt::PreciseTimer, qApp, [&] { innerDone = true; steps.push_back("inner settled"); });
            zb40::processEventsUntil([&innerDone] { return innerDone; });
            steps.push_back("inner wait ended");
        },
        Qt::QueuedConnection);
    zb40::processEventsUntil([&outerDone] { return outerDone; });
    steps.push_back("outer wait ended");
    EXPECT_EQ(steps, (std::vector<std::string>{"inner wait starts", "outer settled", "inner settled", "inner wait ended",
                                                "outer wait ended"}));
}

TEST(EventWait, ABoxOpenedOnceTheConditionHoldsSleepsInItsOwnLoop) {
    bool done = false;
    int sleeps = 0;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            done = true;
            // What a modal box does: an event loop of its own, here ended by a
            // timer. Told to return at each sleep, it would go round and round.
            QEventLoop box;
            const auto counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                   &QAbstractEventDispatcher::aboutToBlock, [&sleeps] { ++sleeps; });
            QTimer::singleShot(100, &box, &QEventLoop::quit);
            box.exec();
            QObject::disconnect(counting);
        },
        Qt::QueuedConnection);
    zb40::processEventsUntil([&done] { return done; });
    EXPECT_TRUE(done);
    EXPECT_LE(sleeps, 20); // a handful: the box's loop sleeps until its timer
}

} // namespace
