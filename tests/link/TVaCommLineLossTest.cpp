// TVaComm when the module's end of a real pseudo-terminal goes away: during a
// write transaction, while idle, and the error it keeps for the next operation.
#include "link/EVaCommError.h"
#include "link/EventLoopClock.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include "PortErrorText.h"
#include "RecordingListener.h"
#include "SimulatorProcess.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

using zb40::EVaCommError;
using zb40::TVaComm;
using zb40test::SimulatorProcess;

namespace {

// CPU time the whole process has used, in seconds; 1 s and 250000000 ns give 1.25. It hardly grows
// while the event loop sleeps, so the difference across a wait tells a quiet loop from one that
// spins.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class TVaCommLineLossTest : public ::testing::Test {
protected:
    // Starts a module with these zb40sim options and opens the port to it.
    void connectModule(const QStringList &options = {}) {
        sim = std::make_unique<SimulatorProcess>(SimulatorProcess::Options{1, options, {}});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        comm.OpenPort();
    }

    // Members are destroyed in reverse order, so comm goes before the simulator at the other end
    // of its line.
    std::unique_ptr<SimulatorProcess> sim;
    TVaComm comm;
};

TEST_F(TVaCommLineLossTest, LineLostMidWriteEndsItWithOneErrorAndReleasesThePort) {
    connectModule({"--hangup-after", "50"});
    QSignalSpy closed(&comm, &TVaComm::OnClose);
    QSignalSpy lost(&comm, &TVaComm::lineLost);
    zb40::EventLoopClock clock;
    // The clock may stand at 0 because this test reads the position and never msAtLastProgress.
    RecordingListener listener([] { return qint64(0); });
    zb40::FrameTransactions transactions(comm, clock, listener);

    // Optional, so that a write that raised nothing is told apart from an error with an empty
    // message.
    std::optional<QString> error;
    try {
        transactions.ZapisProcka(SimulatorProcess::builtInFrame(), QStringLiteral("5826"));
    } catch (const EVaCommError &e) {
        error = e.message();
    }
    ASSERT_TRUE(error.has_value());
    // Linux answers a read on a pseudo-terminal whose other end has closed with EIO.
    EXPECT_TRUE(zb40test::isPortError(*error, "Read error", EIO));
    // The hangup is set at 50, so 49 is the last position acknowledged. A completed write would
    // have reported 0 instead.
    EXPECT_EQ(listener.lastPosition(), 49); // Postep keeps its position
    EXPECT_FALSE(comm.PortIsOpen());

    // Afterwards: no second report, no spinning.
    const double cpuBefore = processCpuSeconds();
    // qWait keeps the event loop running, so a dead descriptor still being watched would show up
    // as CPU time: less than 0.2 s is allowed in this second.
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(lost.count(), 1);
    // The write has already raised the error, so none may be kept for a later operation.
    EXPECT_FALSE(comm.takePendingError().has_value());
    EXPECT_EQ(comm.ReceivedCount(), 0);
}

TEST_F(TVaCommLineLossTest, LineLostWhileIdleIsRecordedOnceForTheWindow) {
    connectModule();
    QSignalSpy closed(&comm, &TVaComm::OnClose);
    QSignalSpy lost(&comm, &TVaComm::lineLost);
    sim->stop(); // the module's end of the line goes away

    // No operation is in progress here; wait() runs the event loop for up to 3 s until the loss is
    // reported.
    ASSERT_TRUE(lost.wait(3000));
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(comm.PortIsOpen());

    // Taking the error also clears it, which is why the second call below must come back empty.
    const auto pending = comm.takePendingError();
    ASSERT_TRUE(pending.has_value());
    EXPECT_TRUE(zb40test::isPortError(pending->message(), "Read error", EIO));
    EXPECT_FALSE(comm.takePendingError().has_value());
}

TEST_F(TVaCommLineLossTest, PendingLineErrorIsRaisedByTheNextOperationOnce) {
    connectModule();
    QSignalSpy lost(&comm, &TVaComm::lineLost);
    sim->stop();
    ASSERT_TRUE(lost.wait(3000));
    zb40::EventLoopClock clock;
    // The plain base class is enough, since this test looks at the errors and not at the steps.
    zb40::TransactionListener listener;

    QString first, second;
    try {
        zb40::FrameTransactions(comm, clock, listener).OdczytProcka(QStringLiteral("5826"));
    } catch (const EVaCommError &e) {
        first = e.message();
    }
    try {
        comm.SendText("x");
    } catch (const EVaCommError &e) {
        second = e.message();
    }
    // The read gets the error kept from the idle loss. That uses it up, so SendText meets a port
    // that is simply closed and reports EBADF rather than EIO again.
    EXPECT_TRUE(zb40test::isPortError(first, "Read error", EIO));
    EXPECT_TRUE(zb40test::isPortError(second, "Write error", EBADF));
}

} // namespace
