// The read and write transactions against the module simulator on a real
// pseudo-terminal, through TVaComm and QSerialPort.
#include "link/EVaCommError.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include "RecordingHost.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

using zb40::EVaCommError;
using zb40::FrameTransactions;
using zb40::TVaComm;
using zb40test::SimulatorProcess;

namespace {

const QString kWaiting = QString::fromUtf8("Oczekiwanie na odpowiedź z modułu.");
const QString kVerifying = QStringLiteral("Weryfikacja...");
const QString kNoReady = QString::fromUtf8("Brak odpowiedzi z modułu... sprawdź podłączenie!");
const QString kUnexpected = QString::fromUtf8("Wystąpił nieoczekiwany błąd !!!");
const QString kBroken = QString::fromUtf8("Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!");
const QString kWriteFailed = QString::fromUtf8("Wystąpił błąd podczas programowania !");
const QString kWriteDone = QString::fromUtf8("Programowanie zakończone !");

// The frame with `text` laid over it from `position` (counted from 1).
QByteArray withText(QByteArray frame, int position, const QByteArray &text) {
    frame.replace(position - 1, text.size(), text);
    return frame;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class FrameTransactionsTest : public ::testing::Test {
protected:
    // Starts a module with these zb40sim options and opens the port to it.
    // sliceMs: length of Delay's slices (20 = real time).
    void connectModule(const QStringList &options = {}, const QByteArray &frame = {}, int sliceMs = 20) {
        sim = std::make_unique<SimulatorProcess>(SimulatorProcess::Options{1, options, frame});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        comm.OpenPort();
        timer3.setInterval(2000);
        timer3.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer3, &QTimer::timeout, &timer3, &QTimer::stop); // Timer3Timer
        zb40::SleepSlice sleeper = zb40::sleepSliceInEventLoop;
        if (sliceMs != 20) sleeper = [sliceMs](int) { zb40::sleepSliceInEventLoop(sliceMs); };
        transactions = std::make_unique<FrameTransactions>(comm, timer3, host, sleeper);
    }

    const QByteArray builtIn = SimulatorProcess::builtInFrame();
    std::unique_ptr<SimulatorProcess> sim;
    TVaComm comm;
    QTimer timer3;
    RecordingHost host;
    std::unique_ptr<FrameTransactions> transactions;
};

TEST_F(FrameTransactionsTest, ReadAcceptsTheFirstAnswerUnchanged) {
    ASSERT_EQ(builtIn.size(), 261);
    connectModule();
    EXPECT_EQ(transactions->OdczytProcka(), builtIn);
    EXPECT_EQ(host.panels[0], kVerifying);
    EXPECT_EQ(host.panels[2], "");
    EXPECT_EQ(sim->eventCount("read request"), 1);
}

TEST_F(FrameTransactionsTest, AnswerFollowedByCrLfCountsAsNoAnswer) {
    connectModule({"--crlf"}, {}, 5); // 263 characters every time; shortened slices
    EXPECT_EQ(transactions->OdczytProcka(), QByteArray(26, 'X'));
    EXPECT_EQ(sim->eventCount("read request"), 12);
    EXPECT_EQ(host.panels[0], kWaiting + QString(12, '.'));
}

TEST_F(FrameTransactionsTest, SilentModuleIsGivenUpAfterTwelveAttemptsInRealTime) {
    connectModule({"--silent"});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(transactions->OdczytProcka(), QByteArray(26, 'X'));
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(host.panels[0], kWaiting + QString(12, '.'));
    EXPECT_EQ(sim->eventCount("read request"), 12);
    EXPECT_GE(ms, 21000); // 12 x (50 + 38) slices of 20 ms = 21.12 s nominal
    EXPECT_LT(ms, 40000);
}

struct PinCase {
    const char *name;
    QByteArray state;    // frame positions 6-7
    QByteArray pin;      // frame positions 12-15, CP1250 bytes
    QString oldPin;      // what the installer typed
    bool accepted;
};

void PrintTo(const PinCase &c, std::ostream *os) { *os << c.name; }

class ReadPin : public FrameTransactionsTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(ReadPin, FrameIsHandedBackOnlyWithTheTypedPin) {
    const PinCase &c = GetParam();
    const QByteArray frame = withText(withText(builtIn, 6, c.state), 12, c.pin);
    connectModule({}, frame);
    host.oldPin = c.oldPin;
    const QByteArray result = transactions->OdczytProcka();
    EXPECT_EQ(result, c.accepted ? frame : QByteArray("ZLYP"));
    EXPECT_EQ(host.panels[0], c.accepted ? kVerifying : kWaiting);
    EXPECT_EQ(host.panels[2], c.state == "03" ? QStringLiteral("  Z_PIN") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPin,
    ::testing::Values(PinCase{"ZPinWrongPin", "03", "5826", "1234", false},
                      PinCase{"ZPinRightPin", "03", "5826", "5826", true},
                      PinCase{"WrongPin", "00", "5826", "5827", false},
                      // CP1250: 0xBF is "ż", 0xAF is "Ż"; the comparison is exact
                      PinCase{"PolishLetter", "00", "5\xBF" "2a", QString::fromUtf8("5ż2a"), true},
                      PinCase{"OtherCase", "00", "5\xBF" "2a", QString::fromUtf8("5Ż2a"), false},
                      PinCase{"OtherCaseLatin", "00", "5\xBF" "2a", QString::fromUtf8("5ż2A"), false}),
    [](const auto &info) { return std::string(info.param.name); });

class WriteRequestAnswer : public FrameTransactionsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(WriteRequestAnswer, OtherThanOneOSendsNothing) {
    connectModule({"--write-answer", QString::fromLatin1(GetParam())});
    host.progress << 17; // Postep before the command
    transactions->ZapisProcka(builtIn);
    EXPECT_EQ(host.panels[0], kNoReady);
    QTest::qWait(100); // anything sent would have reached the module by now
    EXPECT_EQ(sim->receivedBytes(), "#*ZP#");
    EXPECT_EQ(host.progress, QList<int>{17});
    EXPECT_EQ(host.pinChangeClears, 0);
}

// Escaped for zb40sim: "O" CR LF, nothing, another letter, two O.
INSTANTIATE_TEST_SUITE_P(Answers, WriteRequestAnswer, ::testing::Values("O\\r\\n", "", "X", "OO"));

TEST_F(FrameTransactionsTest, UnacknowledgedCharacterTimesOutAfterTwoSeconds) {
    connectModule({"--stop-ack-after", "99"});
    transactions->ZapisProcka(builtIn);

    ASSERT_EQ(host.boxes.size(), 1);
    const RecordedBox &box = host.boxes.first();
    EXPECT_EQ(box.text, kBroken);
    EXPECT_EQ(box.panel0, kUnexpected);
    EXPECT_EQ(box.progress, 99);
    // Timer3 starts for position 100 right after position 99 was acknowledged.
    EXPECT_GE(box.msSinceLastProgress, 1995);
    EXPECT_LT(box.msSinceLastProgress, 2500);
    EXPECT_EQ(host.currentProgress(), 0);
    EXPECT_EQ(host.panels[0], kUnexpected);
    EXPECT_FALSE(timer3.isActive());
    EXPECT_EQ(sim->eventCount("read request"), 0); // no verification
    EXPECT_EQ(host.pinChangeClears, 0);
}

TEST_F(FrameTransactionsTest, ReadBackThatDiffersInOnePositionFailsTheWrite) {
    connectModule({"--readback-diff", "100"});
    transactions->ZapisProcka(builtIn);
    EXPECT_EQ(host.panels[0], kWriteFailed);
    EXPECT_EQ(host.pinChangeClears, 0);
    EXPECT_EQ(sim->eventCount("read request"), 1);
}

TEST_F(FrameTransactionsTest, VerifiedWriteLeavesTheFrameInTheModule) {
    connectModule();
    // Other settings: phone numbers, a PIN change request, new PINs; the PIN at
    // 12-15 and the positions never sent (1-5, 260-261) stay as read.
    QByteArray frame = withText(builtIn, 6, "03");
    frame = withText(frame, 159, "777888999");
    frame = withText(frame, 240, "58261111");
    frame = withText(frame, 251, "501200777");
    transactions->ZapisProcka(frame);

    EXPECT_EQ(host.panels[0], kWriteDone);
    EXPECT_EQ(host.pinChangeClears, 1);
    EXPECT_EQ(sim->heldFrame(), frame);
    EXPECT_EQ(host.boxes.size(), 0);
    QList<int> expected;
    for (int p = 6; p <= 259; ++p) expected << p;
    expected << 0;
    EXPECT_EQ(host.progress, expected);
    EXPECT_FALSE(timer3.isActive());
    // The module saw the request, 254 characters and one read request.
    EXPECT_EQ(sim->receivedBytes(), "#*ZP#" + frame.mid(5, 254) + "#*OD#\n");
}

TEST_F(FrameTransactionsTest, LineLostMidWriteEndsItWithOneErrorAndReleasesThePort) {
    connectModule({"--hangup-after", "50"});
    QSignalSpy closed(&comm, &TVaComm::OnClose);
    QSignalSpy lost(&comm, &TVaComm::lineLost);

    std::optional<QString> error;
    try {
        transactions->ZapisProcka(builtIn);
    } catch (const EVaCommError &e) {
        error = e.message();
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Read error (5), " + QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_EQ(host.currentProgress(), 49); // Postep keeps its position
    EXPECT_FALSE(comm.PortIsOpen());

    // Afterwards: no second report, no spinning.
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(comm.takePendingError().has_value());
    EXPECT_EQ(comm.ReceivedCount(), 0);
}

TEST_F(FrameTransactionsTest, LineLostWhileIdleIsRecordedOnceForTheWindow) {
    connectModule();
    QSignalSpy closed(&comm, &TVaComm::OnClose);
    QSignalSpy lost(&comm, &TVaComm::lineLost);
    sim->stop(); // the module's end of the line goes away

    ASSERT_TRUE(lost.wait(3000));
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(comm.PortIsOpen());

    const auto pending = comm.takePendingError();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->message(), "Read error (5), " + QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_FALSE(comm.takePendingError().has_value());
}

TEST_F(FrameTransactionsTest, PendingLineErrorIsRaisedByTheNextOperationOnce) {
    connectModule();
    QSignalSpy lost(&comm, &TVaComm::lineLost);
    sim->stop();
    ASSERT_TRUE(lost.wait(3000));

    QString first, second;
    try {
        transactions->OdczytProcka();
    } catch (const EVaCommError &e) {
        first = e.message();
    }
    try {
        comm.SendText("x");
    } catch (const EVaCommError &e) {
        second = e.message();
    }
    EXPECT_EQ(first, "Read error (5), " + QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_EQ(second, "Write error (9), " + QString::fromLocal8Bit(std::strerror(EBADF)));
}

} // namespace
