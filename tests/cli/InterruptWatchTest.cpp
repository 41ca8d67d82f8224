// Ctrl+C while zb40ctl watches for it: the signal reaches the event loop as a
// count, the program goes on, and the handler before the watch comes back.
#include "cli/InterruptWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

using zb40::cli::InterruptWatch;

// Processes events until the watch has seen `expected` interrupts, or 5 s.
void waitForCount(const InterruptWatch &watch, int expected) {
    const QDeadlineTimer deadline(5000);
    while (watch.count() < expected && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(InterruptWatchTest, EachCtrlCIsCountedOnTheEventLoopAndTheProgramGoesOn) {
    InterruptWatch watch;
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.interrupted());
    EXPECT_EQ(watch.count(), 0);

    std::raise(SIGINT); // without the watch this ends the test program
    waitForCount(watch, 1);
    EXPECT_TRUE(watch.interrupted());
    EXPECT_EQ(watch.count(), 1);

    // Two close together, before the loop runs: both are counted.
    std::raise(SIGINT);
    std::raise(SIGINT);
    waitForCount(watch, 3);
    EXPECT_EQ(watch.count(), 3);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(watch.count(), 3) << "a wake-up seen twice must not count twice";
}

TEST(InterruptWatchTest, TheReactionRunsOncePerCtrlCWithTheCountAlreadyRaised) {
    InterruptWatch watch;
    std::vector<int> countsSeen;
    watch.setReaction([&] { countsSeen.push_back(watch.count()); });
    std::raise(SIGINT);
    waitForCount(watch, 1);
    std::raise(SIGINT);
    std::raise(SIGINT);
    waitForCount(watch, 3);
    EXPECT_EQ(countsSeen, (std::vector<int>{1, 2, 3}));
}

TEST(InterruptWatchTest, TheHandlerBeforeTheWatchComesBackAndANewWatchStartsAtNought) {
    const auto before = std::signal(SIGINT, SIG_IGN);
    {
        InterruptWatch watch;
        std::raise(SIGINT);
        waitForCount(watch, 1);
        EXPECT_EQ(watch.count(), 1);
    }
    EXPECT_EQ(std::signal(SIGINT, SIG_IGN), SIG_IGN) << "the ignoring handler set before the watch";
    {
        InterruptWatch watch;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(watch.count(), 0);
        std::raise(SIGINT);
        waitForCount(watch, 1);
        EXPECT_EQ(watch.count(), 1);
    }
    std::signal(SIGINT, before);
}

} // namespace
