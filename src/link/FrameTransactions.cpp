#include "link/FrameTransactions.h"

#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "link/Delay.h"
#include "link/SerialLine.h"

#include <stdexcept>

namespace zb40 {

namespace {

constexpr int kReadAttempts = 12;

const QByteArray kReadRequest("#*OD#\n");
const QByteArray kWriteRequest("#*ZP#");
const QByteArray kModuleReady("O");

// Delay arguments: about 1000 ms, 760 ms and 60 ms.
constexpr int kAnswerWait = 20000;
constexpr int kRetryWait = 15000;
constexpr int kReadyWait = 1000;

// The characters of a frame field.
QByteArray at(const QByteArray &frame, const FrameField &f) { return frame.mid(qsizetype(f.offset()), qsizetype(f.width)); }

} // namespace

FrameTransactions::FrameTransactions(SerialLine &line, TransactionClock &clock, TransactionListener &listener)
    : line_(line), clock_(clock), listener_(listener) {}

void FrameTransactions::delay(int n) {
    Delay(n, [this](int ms) { clock_.sleepSlice(ms); });
}

ReadOutcome FrameTransactions::OdczytProcka(const QString &pin) {
    listener_.readStarted();
    QByteArray answer;
    for (int attempt = 1;; ++attempt) {
        line_.SendText(kReadRequest);
        line_.TakeReceived(); // leftovers of an earlier exchange
        delay(kAnswerWait);
        answer = line_.TakeReceived();
        if (answer.size() == qsizetype(kFrameLength)) break;
        delay(kRetryWait);
        listener_.attemptUnanswered();
        if (attempt == kReadAttempts) return {ReadOutcome::NoAnswer, {}, {}};
    }

    const QByteArray state = at(answer, frame::kState);
    listener_.frameArrived(state);
    const QByteArray typed = QByteArray::fromStdString(cp1250FromUtf8(pin.toStdString()));
    if (at(answer, frame::kModulePin) != typed) return {ReadOutcome::WrongPin, {}, state};
    listener_.pinAccepted();
    return {ReadOutcome::Frame, answer, state};
}

WriteOutcome FrameTransactions::ZapisProcka(const QByteArray &frame, const QString &pin) {
    if (frame.size() != qsizetype(kFrameLength))
        throw std::invalid_argument("ZapisProcka: the frame must hold 261 characters");

    line_.TakeReceived();
    line_.SendText(kWriteRequest);
    delay(kReadyWait);
    if (line_.TakeReceived() != kModuleReady) return {WriteOutcome::NoReadyAnswer, 0, {}};

    for (int p = int(frame::kFirstSentPosition); p <= int(frame::kLastSentPosition); ++p) {
        clock_.startLimit(kAcknowledgementLimitMs);
        line_.SendText(frame.mid(p - 1, 1));
        if (!waitForAcknowledgement()) return {WriteOutcome::CharacterTimedOut, p, {}};
        line_.TakeReceived(); // the acknowledgement, whatever it holds
        listener_.characterAcknowledged(p);
        clock_.stopLimit();
        if (p < int(frame::kLastSentPosition) && listener_.stopRequested()) return {WriteOutcome::Stopped, p, {}};
    }
    listener_.allCharactersAcknowledged();

    ReadOutcome readBack = OdczytProcka(pin);
    if (readBack.result == ReadOutcome::Frame && readBack.frame == frame) return {WriteOutcome::Verified, 0, {}};
    return {WriteOutcome::ReadBackDiffers, 0, std::move(readBack)};
}

bool FrameTransactions::waitForAcknowledgement() {
    for (;;) {
        const int count = line_.ReceivedCount(); // raises a lost line's error
        if (clock_.limitExpired()) return false;
        if (count > 0) return true;
        clock_.waitForLine(line_);
    }
}

} // namespace zb40
