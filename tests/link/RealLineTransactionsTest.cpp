// The write transaction on the program's own line and clock: TVaComm on a real
// pseudo-terminal to the module simulator, and EventLoopClock with its precise
// timer as the limit of a character.
#include "link/EventLoopClock.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include "RecordingListener.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using zb40::WriteOutcome;
using zb40test::SimulatorProcess;

namespace {

TEST(RealLineTransactionsTest, UnacknowledgedCharacterTimesOutAfterTwoSeconds) {
    SimulatorProcess sim(SimulatorProcess::Options{1, {"--stop-ack-after", "99"}, {}});
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    zb40::TVaComm comm;
    comm.OpenPort();
    QElapsedTimer time;
    time.start();
    RecordingListener listener([&time] { return time.elapsed(); });
    zb40::EventLoopClock clock;
    zb40::FrameTransactions transactions(comm, clock, listener);

    const WriteOutcome write = transactions.ZapisProcka(SimulatorProcess::builtInFrame(), QStringLiteral("5826"));
    const qint64 msSinceLastProgress = time.elapsed() - listener.msAtLastProgress;

    EXPECT_EQ(write.result, WriteOutcome::CharacterTimedOut);
    EXPECT_EQ(write.position, 100);
    EXPECT_EQ(listener.lastPosition(), 99);
    // The limit starts for position 100 right after position 99 was acknowledged.
    EXPECT_GE(msSinceLastProgress, 1995);
    EXPECT_LT(msSinceLastProgress, 2500);
    EXPECT_TRUE(clock.limitExpired());
    EXPECT_EQ(sim.eventCount("read request"), 0); // no verification
}

TEST(RealLineTransactionsTest, ClockGivenTheWindowsTimerSwitchesItOffAtItsExpiry) {
    // The window's Timer3 repeats; the clock does not leave it to the window's
    // reaction to switch it off.
    QTimer timer3;
    timer3.setInterval(2000);
    zb40::EventLoopClock clock(&timer3);
    clock.startLimit(50);
    EXPECT_TRUE(timer3.isActive());
    EXPECT_FALSE(clock.limitExpired());
    EXPECT_TRUE(QTest::qWaitFor([&clock] { return clock.limitExpired(); }, 2000));
    EXPECT_FALSE(timer3.isActive());
}

} // namespace
