// The read and write transactions against the module simulator's protocol in
// this process, on simulated time: what they hand back, what they report on
// the way, what the module received and holds, and how much time went by.
#include "link/EVaCommError.h"
#include "link/FrameTransactions.h"
#include "platform/SystemError.h"

#include "FrameText.h"
#include "InProcessModule.h"
#include "RecordingListener.h"
#include "SimulatedClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

using zb40::EVaCommError;
using zb40::FrameTransactions;
using zb40::ReadOutcome;
using zb40::WriteOutcome;
using zb40sim::ModuleBehaviour;
using zb40test::InProcessModule;
using zb40test::SimulatedClock;

namespace {

const QByteArray kReadRequest("#*OD#\n");
const QByteArray kWriteRequest("#*ZP#");

using zb40test::withText;

QStringList readSteps(const QStringList &last, int unanswered = 0) {
    QStringList steps{"read"};
    for (int i = 0; i < unanswered; ++i) steps << "unanswered";
    return steps + last;
}

QString lineError(const char *prefix, int code) {
    // The system's own text for the code (strerror here, FormatMessage on Windows).
    return QString::fromLatin1(prefix) + " (" + QString::number(code) + "), " +
           QString::fromStdString(zb40::platform::systemErrorText(code));
}

// The message of the line error that `step` raises; nothing when it raises none.
template <class Step>
std::optional<QString> errorOf(Step &&step) {
    try {
        step();
    } catch (const EVaCommError &e) {
        return e.message();
    }
    return std::nullopt;
}

class FrameTransactionsTest : public ::testing::Test {
protected:
    void connectModule(ModuleBehaviour behaviour = {}, const QByteArray &frame = {}) {
        module = std::make_unique<InProcessModule>(std::move(behaviour), frame);
        clock = std::make_unique<SimulatedClock>(*module);
        transactions = std::make_unique<FrameTransactions>(*module, *clock, listener);
    }
    static ModuleBehaviour behaving(void (*change)(ModuleBehaviour &)) {
        ModuleBehaviour b;
        change(b);
        return b;
    }
    qint64 elapsedMs() const { return qint64(module->elapsed().count()); }

    const QByteArray builtIn = InProcessModule::builtInFrame();
    const QString pin = QStringLiteral("5826");
    std::unique_ptr<InProcessModule> module;
    std::unique_ptr<SimulatedClock> clock;
    RecordingListener listener{[this] { return elapsedMs(); }};
    std::unique_ptr<FrameTransactions> transactions;
};

TEST_F(FrameTransactionsTest, ReadAcceptsTheFirstAnswerUnchanged) {
    ASSERT_EQ(builtIn.size(), 261);
    connectModule();
    const ReadOutcome read = transactions->OdczytProcka(pin);
    EXPECT_EQ(read.result, ReadOutcome::Frame);
    EXPECT_EQ(read.frame, builtIn);
    EXPECT_EQ(read.state, "00");
    EXPECT_EQ(listener.steps, readSteps({"frame 00", "accepted"}));
    EXPECT_EQ(module->eventCount("read request"), 1);
    EXPECT_EQ(module->receivedBytes(), kReadRequest);
    EXPECT_EQ(elapsedMs(), 1000); // one wait of 50 slices of 20 ms
}

TEST_F(FrameTransactionsTest, AnswerFollowedByCrLfCountsAsNoAnswer) {
    connectModule(behaving([](ModuleBehaviour &b) { b.crlf = true; })); // 263 characters every time
    const ReadOutcome read = transactions->OdczytProcka(pin);
    EXPECT_EQ(read.result, ReadOutcome::NoAnswer);
    EXPECT_TRUE(read.frame.isEmpty());
    EXPECT_EQ(module->eventCount("read request"), 12);
    EXPECT_EQ(listener.steps, readSteps({}, 12));
}

TEST_F(FrameTransactionsTest, SilentModuleIsGivenUpAfterTwelveAttemptsOfAboutOnePointSevenSixSeconds) {
    connectModule(behaving([](ModuleBehaviour &b) { b.silent = true; }));
    const ReadOutcome read = transactions->OdczytProcka(pin);
    EXPECT_EQ(read.result, ReadOutcome::NoAnswer);
    EXPECT_EQ(listener.steps, readSteps({}, 12));
    EXPECT_EQ(module->eventCount("read request"), 12);
    EXPECT_EQ(module->receivedBytes(), kReadRequest.repeated(12));
    EXPECT_EQ(elapsedMs(), 12 * (50 + 38) * 20); // 21.12 s
}

TEST_F(FrameTransactionsTest, LineLostWhileReadingEndsTheReadWithTheLinesError) {
    connectModule(behaving([](ModuleBehaviour &b) { b.hangupAtRead = 1; }));
    EXPECT_EQ(errorOf([&] { transactions->OdczytProcka(pin); }), lineError("Read error", EIO));
    EXPECT_EQ(listener.steps, readSteps({}));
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
    const ReadOutcome read = transactions->OdczytProcka(c.oldPin);
    EXPECT_EQ(read.result, c.accepted ? ReadOutcome::Frame : ReadOutcome::WrongPin);
    EXPECT_EQ(read.frame, c.accepted ? frame : QByteArray());
    EXPECT_EQ(read.state, c.state);
    // The state is reported before the PIN is compared, whatever the PIN.
    const QString arrived = "frame " + QString::fromLatin1(c.state);
    EXPECT_EQ(listener.steps, c.accepted ? readSteps({arrived, "accepted"}) : readSteps({arrived}));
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
    ModuleBehaviour b;
    b.writeAnswer = GetParam();
    connectModule(b);
    const WriteOutcome write = transactions->ZapisProcka(builtIn, pin);
    EXPECT_EQ(write.result, WriteOutcome::NoReadyAnswer);
    EXPECT_EQ(module->receivedBytes(), kWriteRequest);
    EXPECT_TRUE(listener.progress.isEmpty());
    EXPECT_TRUE(listener.steps.isEmpty());
}

// "O" CR LF, nothing, another letter, two O.
INSTANTIATE_TEST_SUITE_P(Answers, WriteRequestAnswer, ::testing::Values("O\r\n", "", "X", "OO"));

TEST_F(FrameTransactionsTest, UnacknowledgedCharacterTimesOutAfterTwoSeconds) {
    connectModule(behaving([](ModuleBehaviour &b) { b.stopAckAfter = 99; }));
    const WriteOutcome write = transactions->ZapisProcka(builtIn, pin);

    EXPECT_EQ(write.result, WriteOutcome::CharacterTimedOut);
    EXPECT_EQ(write.position, 100);
    EXPECT_EQ(listener.lastPosition(), 99);
    // The limit starts for position 100 right after position 99 was acknowledged.
    EXPECT_EQ(elapsedMs() - listener.msAtLastProgress, 2000);
    EXPECT_TRUE(clock->limitExpired());
    EXPECT_EQ(module->receivedBytes(), kWriteRequest + builtIn.mid(5, 95)); // positions 6..100
    EXPECT_EQ(module->eventCount("read request"), 0); // no verification
    EXPECT_TRUE(listener.steps.isEmpty());
}

// The installer holds the window (its title bar, its system menu) for 2.5 s
// while position 6 waits for its acknowledgement: the system's own loop lets
// the limit run out, and the program sees the byte that came meanwhile only
// afterwards. An acknowledgement that has arrived counts before the limit is
// looked at: the write goes on and is verified. (The module itself gives up a
// write after 3 s without a character.)
TEST_F(FrameTransactionsTest, AcknowledgementThatCameWhileTheLimitRanOutCounts) {
    connectModule();
    clock->holdWindow(std::chrono::milliseconds(2500));
    const WriteOutcome write = transactions->ZapisProcka(builtIn, pin);

    EXPECT_EQ(clock->holdsDone(), 1);
    EXPECT_EQ(write.result, WriteOutcome::Verified);
    ASSERT_GE(listener.progress.size(), 2);
    EXPECT_EQ(listener.progress.first(), 6);
    EXPECT_EQ(listener.progress.last(), 0);
    EXPECT_EQ(listener.progress.size(), 255); // 6..259, then 0
    EXPECT_EQ(module->heldFrame(), builtIn);
    EXPECT_EQ(module->receivedBytes(), kWriteRequest + builtIn.mid(5, 254) + kReadRequest);
    EXPECT_GT(elapsedMs(), 2500);
}

// The same hold over a character that the module never acknowledges: the
// limit ran out with nothing received, a time-out at that position.
TEST_F(FrameTransactionsTest, LimitThatRanOutWhileTheWindowWasHeldWithNothingReceivedIsATimeOut) {
    connectModule(behaving([](ModuleBehaviour &b) { b.stopAckAfter = 5; }));
    clock->holdWindow(std::chrono::milliseconds(2500));
    const WriteOutcome write = transactions->ZapisProcka(builtIn, pin);

    EXPECT_EQ(clock->holdsDone(), 1);
    EXPECT_EQ(write.result, WriteOutcome::CharacterTimedOut);
    EXPECT_EQ(write.position, 6);
    EXPECT_TRUE(listener.progress.isEmpty());
    EXPECT_EQ(module->receivedBytes(), kWriteRequest + builtIn.mid(5, 1));
    EXPECT_EQ(module->eventCount("read request"), 0);
}

TEST_F(FrameTransactionsTest, ReadBackThatDiffersInOnePositionFailsTheWrite) {
    connectModule(behaving([](ModuleBehaviour &b) { b.readbackDiff = 100; }));
    const WriteOutcome write = transactions->ZapisProcka(builtIn, pin);
    EXPECT_EQ(write.result, WriteOutcome::ReadBackDiffers);
    ASSERT_EQ(write.readBack.result, ReadOutcome::Frame);
    ASSERT_EQ(write.readBack.frame.size(), 261);
    QList<int> differing;
    for (int i = 0; i < 261; ++i)
        if (write.readBack.frame[i] != builtIn[i]) differing << i + 1;
    EXPECT_EQ(differing, QList<int>{100});
    EXPECT_EQ(module->eventCount("read request"), 1);
}

TEST_F(FrameTransactionsTest, ReadBackRefusedForItsPinFailsTheWrite) {
    connectModule();
    const WriteOutcome write = transactions->ZapisProcka(builtIn, QStringLiteral("1111"));
    EXPECT_EQ(write.result, WriteOutcome::ReadBackDiffers);
    EXPECT_EQ(write.readBack.result, ReadOutcome::WrongPin);
    EXPECT_EQ(module->heldFrame(), builtIn); // written all the same
}

TEST_F(FrameTransactionsTest, VerifiedWriteLeavesTheFrameInTheModule) {
    connectModule();
    // Other settings: phone numbers, a PIN change request, new PINs; the PIN at
    // 12-15 and the positions never sent (1-5, 260-261) stay as read.
    QByteArray frame = withText(builtIn, 6, "03");
    frame = withText(frame, 159, "777888999");
    frame = withText(frame, 240, "58261111");
    frame = withText(frame, 251, "501200777");
    const WriteOutcome write = transactions->ZapisProcka(frame, pin);

    EXPECT_EQ(write.result, WriteOutcome::Verified);
    EXPECT_EQ(module->heldFrame(), frame);
    QList<int> expected;
    for (int p = 6; p <= 259; ++p) expected << p;
    expected << 0;
    EXPECT_EQ(listener.progress, expected);
    EXPECT_TRUE(clock->limitExpired()); // no limit left running
    // The read-back reports the module state it finds.
    EXPECT_EQ(listener.steps, readSteps({"frame 03", "accepted"}));
    // The module saw the request, 254 characters and one read request.
    EXPECT_EQ(module->receivedBytes(), kWriteRequest + frame.mid(5, 254) + kReadRequest);
}

TEST_F(FrameTransactionsTest, FrameOfAnotherLengthIsRefusedBeforeAnythingIsSent) {
    connectModule();
    EXPECT_THROW(transactions->ZapisProcka(builtIn.left(260), pin), std::invalid_argument);
    EXPECT_TRUE(module->receivedBytes().isEmpty());
}

TEST_F(FrameTransactionsTest, LineLostMidWriteEndsItWithOneError) {
    connectModule(behaving([](ModuleBehaviour &b) { b.hangupAfter = 50; }));
    int lost = 0;
    QObject::connect(module.get(), &zb40::SerialLine::lineLost, [&lost] { ++lost; });

    EXPECT_EQ(errorOf([&] { transactions->ZapisProcka(builtIn, pin); }), lineError("Read error", EIO));
    EXPECT_EQ(listener.lastPosition(), 49); // the progress stays where it was
    EXPECT_EQ(module->receivedBytes(), kWriteRequest + builtIn.mid(5, 45)); // positions 6..50
    EXPECT_EQ(lost, 1);
    // Afterwards the line is closed: no second report of the loss.
    EXPECT_EQ(module->ReceivedCount(), 0);
    EXPECT_EQ(errorOf([&] { module->TakeReceived(); }), lineError("Read error", EBADF));
    EXPECT_EQ(lost, 1);
}

// The installer stops a write after position 100 (zb40ctl's second Ctrl+C).
class StoppingListener : public RecordingListener {
public:
    StoppingListener(std::function<qint64()> now, int stopAfter) : RecordingListener(std::move(now)), stopAfter_(stopAfter) {}
    bool stopRequested() override { return lastPosition() == stopAfter_; }

private:
    int stopAfter_;
};

TEST_F(FrameTransactionsTest, AWriteBrokenOffTakesTheNextReadRequestsAsFrameDataUntilThreeSecondsOfSilence) {
    connectModule();
    const QByteArray written = withText(builtIn, 6, QByteArray(254, 'w'));
    StoppingListener stopping([this] { return elapsedMs(); }, 100);
    FrameTransactions stopped(*module, *clock, stopping);
    const WriteOutcome write = stopped.ZapisProcka(written, pin);
    ASSERT_EQ(write.result, WriteOutcome::Stopped);
    ASSERT_EQ(write.position, 100);

    // Read at once: each attempt's request is stored at the next positions and
    // acknowledged character by character, never answered with a frame.
    const ReadOutcome read = transactions->OdczytProcka(pin);
    EXPECT_EQ(read.result, ReadOutcome::NoAnswer);
    EXPECT_EQ(module->eventCount("read request"), 0);
    EXPECT_EQ(module->heldFrame(), builtIn); // nothing stored while the write is open

    // The read ended about 1.75 s after its last request (the answer wait, then
    // the pause before the next attempt). 2.75 s after it the write is still open ...
    module->advanceTo(module->now() + std::chrono::milliseconds(1000));
    EXPECT_EQ(module->eventCount("write abandoned at position 173"), 0);
    // ... after 3 s it has ended, and the memory keeps what it stored: 6-100 written, 101-172 the twelve requests.
    module->advanceTo(module->now() + std::chrono::milliseconds(500));
    EXPECT_EQ(module->eventCount("write abandoned at position 173"), 1);
    const QByteArray damaged = builtIn.left(5) + QByteArray(95, 'w') + QByteArray("#*OD#\n").repeated(12) + builtIn.mid(172);
    ASSERT_EQ(damaged.size(), 261);
    EXPECT_EQ(module->heldFrame(), damaged);

    // In command mode again: a read gets that memory (its PIN at 12-15 is "wwww" now).
    const ReadOutcome after = transactions->OdczytProcka(QStringLiteral("wwww"));
    EXPECT_EQ(after.result, ReadOutcome::Frame);
    EXPECT_EQ(after.frame, damaged);
}

} // namespace
