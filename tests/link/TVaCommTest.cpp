// TVaComm on a real pseudo-terminal (the module simulator): opening, closing,
// port numbers and the error texts of the port.
#include "link/EVaCommError.h"
#include "link/PortNames.h"
#include "link/TVaComm.h"

#include "ScopedEnvironment.h"
#include "PortErrorText.h"
#include "SimulatorProcess.h"
#include "TestPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using zb40::EVaCommError;
using zb40::TVaComm;
using zb40test::SimulatorProcess;

namespace {

// Takes the text from the C library, so an expected message follows the system's own wording and
// locale.
QString strerrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The message of the EVaCommError that `operation` raises ("" when none).
QString errorOf(const std::function<void()> &operation) {
    // Another exception type passes through and fails the calling test, so "" does not hide it.
    try {
        operation();
    } catch (const EVaCommError &e) {
        return e.message();
    }
    // A null QString compares equal to "", which the callers rely on when they expect no error.
    return {};
}

class TVaCommTest : public ::testing::Test {
protected:
    // Selects port 1 without opening it: each test decides when, and whether, the port opens.
    void SetUp() override {
        ASSERT_TRUE(sim.start(&startError)) << startError.toStdString();
        comm.SetPortNum(1);
    }

    // The order matters: the spies are built on comm, so it must come before them, and in reverse
    // order they are destroyed first, then comm, then the simulator.
    SimulatorProcess sim;
    QString startError;
    TVaComm comm;
    QSignalSpy opened{&comm, &TVaComm::OnOpen};
    QSignalSpy closed{&comm, &TVaComm::OnClose};
};

TEST_F(TVaCommTest, OpenRunsOnOpenBeforeReturningAndCloseRunsOnCloseOnce) {
    comm.OpenPort();
    // No event loop runs between the call and this count, so the event has to come from within
    // OpenPort.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(comm.PortIsOpen());
    EXPECT_EQ(comm.ReceivedCount(), 0);

    comm.ClosePort();
    EXPECT_FALSE(comm.PortIsOpen());
    EXPECT_EQ(closed.count(), 1);
    comm.ClosePort(); // closed already: no event
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TVaCommTest, SendsAndReceivesThroughTheLine) {
    comm.OpenPort();
    EXPECT_TRUE(comm.SendText("#*OD#\n"));
    QSignalSpy arrived(&comm, &TVaComm::dataReceived);
    const QByteArray frame = SimulatorProcess::builtInFrame();
    // Runs the event loop until the whole frame is in or 3 s have passed; comparing the count
    // leaves the bytes in the buffer for TakeReceived.
    QTRY_COMPARE_WITH_TIMEOUT(comm.ReceivedCount(), frame.size(), 3000);
    // At least one, because the line may deliver the frame in several pieces.
    EXPECT_GE(arrived.count(), 1);
    EXPECT_EQ(comm.TakeReceived(), frame);
    EXPECT_EQ(comm.ReceivedCount(), 0);
    // With the port open, an empty buffer gives an empty array; on a closed port the same call
    // raises an error.
    EXPECT_EQ(comm.TakeReceived(), QByteArray());
}

// A pseudo-terminal has no modem lines (nor has Wine's COM port over one, nor
// some virtual COM ports on Windows): the port opens and carries the frame
// all the same, and the refused lines are only debug lines of the link.
TEST_F(TVaCommTest, ModemLinesTheDeviceLacksAreDebugLinesNotAFailure) {
    // The message handler is a plain function pointer and its lambda can capture nothing, hence
    // the static list. It is cleared because it outlives a run of the test.
    static QStringList seen;
    seen.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("zb40.link.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtDebugMsg && QByteArray(context.category) == "zb40.link") seen << text;
    });
    // The error is held back instead of leaving the test, so that the handler and the filter rules
    // are put back before an assertion can return.
    QString failure;
    try {
        comm.OpenPort();
    } catch (const EVaCommError &e) {
        failure = e.message();
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(comm.PortIsOpen());
    // Must be an ASSERT: the lines below index the list, and seen[1] needs two entries.
    ASSERT_EQ(seen.size(), 2) << seen.join('\n').toStdString();
    EXPECT_TRUE(seen[0].contains("DTR not set")) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].contains("RTS not set")) << seen[1].toStdString();

    EXPECT_TRUE(comm.SendText("#*OD#\n"));
    const QByteArray frame = SimulatorProcess::builtInFrame();
    QTRY_COMPARE_WITH_TIMEOUT(comm.ReceivedCount(), frame.size(), 3000);
    EXPECT_EQ(comm.TakeReceived(), frame);
}

TEST_F(TVaCommTest, SuppressedCloseEventDoesNotRun) {
    comm.OpenPort();
    comm.setCloseEventSuppressed(true);
    comm.ClosePort();
    EXPECT_FALSE(comm.PortIsOpen());
    // Suppression concerns the event alone; the port itself has closed.
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(TVaCommTest, RefusesOpenAndANewNumberWhileOpen) {
    comm.OpenPort();
    EXPECT_EQ(errorOf([&] { comm.OpenPort(); }), "Can't perform this operation while port is open");
    EXPECT_EQ(errorOf([&] { comm.SetPortNum(3); }), "Can't perform this operation while port is open");
    EXPECT_EQ(comm.PortNum(), 1u);
    EXPECT_EQ(errorOf([&] { comm.SetPortNum(1); }), ""); // the same number is accepted
    EXPECT_TRUE(comm.PortIsOpen());
    // Still 1: the refused second open ran no event.
    EXPECT_EQ(opened.count(), 1);

    comm.ClosePort();
    comm.SetPortNum(3);
    EXPECT_EQ(comm.PortNum(), 3u);
    EXPECT_EQ(comm.DeviceName(), "COM3");
}

TEST_F(TVaCommTest, MissingDeviceIsAnInvalidPortNumber) {
    // 0 has no device name at all, while 5 stands for a number without a device. SetPortNum takes
    // both, and the error comes from OpenPort.
    for (unsigned n : {0u, 5u}) {
        comm.SetPortNum(n);
        EXPECT_EQ(errorOf([&] { comm.OpenPort(); }), QStringLiteral("Invalid port number (COM%1)").arg(n));
        EXPECT_FALSE(comm.PortIsOpen());
    }
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(TVaCommTest, OperationsOnAClosedPort) {
    // Asking for the count on a closed port is allowed and gives 0; sending and taking raise
    // EBADF.
    EXPECT_EQ(comm.ReceivedCount(), 0);
    EXPECT_TRUE(zb40test::isPortError(errorOf([&] { comm.SendText("x"); }), "Write error", EBADF));
    EXPECT_TRUE(zb40test::isPortError(errorOf([&] { comm.TakeReceived(); }), "Read error", EBADF));
}

TEST_F(TVaCommTest, DeviceThatTakesNoLineSettingsIsReleasedWithTheDcbError) {
    // QFile::link does not replace an existing name, so an entry already there has to go first.
    QFile::remove(sim.portDir() + "/COM4");
    ASSERT_TRUE(QFile::link("/dev/null", sim.portDir() + "/COM4"));
    comm.SetPortNum(4);
    // /dev/null opens but is no terminal, so setting the line fails with ENOTTY, which is 25 on
    // Linux.
    EXPECT_EQ(errorOf([&] { comm.OpenPort(); }), "Error writing dcb (25), " + strerrorText(ENOTTY));
    EXPECT_FALSE(comm.PortIsOpen());
    comm.SetPortNum(1); // nothing was left open
    comm.OpenPort();
    EXPECT_TRUE(comm.PortIsOpen());
}

// Another process holds the port: one with TVaComm (this program started
// twice), one that only locks the device it opened (flock + TIOCEXCL).
class HeldPort : public TVaCommTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(HeldPort, CannotBeOpenedUntilReleased) {
    const QString mode = QString::fromLatin1(GetParam());
    QProcess holder;
    // The two modes take different second arguments: "vacomm" the port number, "flock" the path of
    // the device itself.
    zb40test::startTestProgram(holder, QStringLiteral(ZB40_PORT_HOLDER), {mode, mode == "vacomm" ? "1" : sim.slavePath()});
    // The holder prints HELD when it has the port; without this wait OpenPort could get there
    // first.
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput(), "HELD\n");

    EXPECT_EQ(errorOf([&] { comm.OpenPort(); }), "Can't open device COM1");
    EXPECT_FALSE(comm.PortIsOpen());
    EXPECT_EQ(opened.count(), 0);

    // Closing the holder's standard input is its signal to end. Waiting for its exit makes sure
    // the port has been let go before it is opened again.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_EQ(holder.exitCode(), 0);
    comm.OpenPort();
    EXPECT_TRUE(comm.PortIsOpen());
}

// Each value reaches the holder program unchanged as its mode argument.
INSTANTIATE_TEST_SUITE_P(Holders, HeldPort, ::testing::Values("vacomm", "flock"));

TEST(PortNames, DeviceOfAPortNumber) {
    // No port map of the user's: an empty settings folder.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const ScopedEnvironment settingsFolder("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    {
        // Lives in its own block, so this folder no longer applies when the lookup without it is
        // tested below.
        const ScopedEnvironment portDir("ZB40_PORT_DIR", QByteArray("/tmp/ports"));
        EXPECT_EQ(zb40::deviceForPort(3), "/tmp/ports/COM3");
        EXPECT_EQ(zb40::deviceForPort(0), "");
    }
    const ScopedEnvironment noPortDir("ZB40_PORT_DIR", std::nullopt);
    // Without a port folder the result depends on the machine: /dev/COM2 where it exists,
    // otherwise the serial device. Those count from 0, so port 2 is ttyS1.
    const QString expected = QFileInfo::exists("/dev/COM2") ? "/dev/COM2" : "/dev/ttyS1";
    EXPECT_EQ(zb40::deviceForPort(2), expected);
    EXPECT_EQ(zb40::deviceForPort(0), "");
}

} // namespace
