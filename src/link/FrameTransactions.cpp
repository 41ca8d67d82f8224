#include "link/FrameTransactions.h"

#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "link/Delay.h"
#include "link/SerialLine.h"

#include <QScopeGuard>

#include <exception>
#include <stdexcept>
#include <vector>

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

namespace {

// The characters of a write, positions 6..259, moved on by the line's reports
// and the limit's expiry, not by a loop waiting for the next byte: each
// character goes out with a fresh limit; a byte received acknowledges it; the
// limit's expiry first counts a byte that has arrived, then gives up. So an
// acknowledgement that came while the program could not look (its window held
// by the installer) still counts when the limit is looked at.
//
// A reaction that runs while another one is under way (the line reporting from
// inside SendText) is noted and handled once that one is done. An error of the
// line ends the write; it is passed on after the wait, never out of a
// reaction.
class CharacterWrite {
public:
    CharacterWrite(const QByteArray &frame, SerialLine &line, TransactionClock &clock, TransactionListener &listener)
        : frame_(frame), line_(line), clock_(clock), listener_(listener) {}

    // Sends every character; the outcome is Stopped, CharacterTimedOut, or
    // ReadBackDiffers for "every character acknowledged" (the caller reads back).
    WriteOutcome run() {
        const QMetaObject::Connection connections[] = {
            QObject::connect(&line_, &SerialLine::dataReceived, [this] { react(&CharacterWrite::lineReported); }),
            QObject::connect(&line_, &SerialLine::lineLost, [this] { react(&CharacterWrite::lineReported); }),
        };
        clock_.onLimitExpired([this] { react(&CharacterWrite::limitRanOut); });
        const auto disconnect = qScopeGuard([&] {
            clock_.onLimitExpired({});
            for (const auto &c : connections) QObject::disconnect(c);
        });
        react(&CharacterWrite::sendNext);
        clock_.waitUntil([this] { return done_; });
        if (error_) std::rethrow_exception(error_);
        return outcome_;
    }

private:
    using Reaction = void (CharacterWrite::*)();

    void react(Reaction reaction) {
        if (done_) return;
        queued_.push_back(reaction);
        if (reacting_) return;
        reacting_ = true;
        try {
            while (!queued_.empty() && !done_) {
                const Reaction next = queued_.front();
                queued_.erase(queued_.begin());
                (this->*next)();
            }
        } catch (...) {
            error_ = std::current_exception(); // a running limit runs out by itself
            done_ = true;
        }
        queued_.clear();
        reacting_ = false;
    }

    void sendNext() {
        clock_.startLimit(kAcknowledgementLimitMs);
        line_.SendText(frame_.mid(position_ - 1, 1));
        lineReported(); // an answer may be there already
    }

    // New bytes, or the line gone (its error is raised here).
    void lineReported() {
        if (line_.ReceivedCount() > 0) acknowledged();
    }

    void limitRanOut() {
        if (line_.ReceivedCount() > 0) { // arrived before the limit was looked at
            acknowledged();
            return;
        }
        listener_.characterTimedOut(position_);
        finish({WriteOutcome::CharacterTimedOut, position_, {}});
    }

    void acknowledged() {
        line_.TakeReceived(); // the acknowledgement, whatever it holds
        listener_.characterAcknowledged(position_);
        clock_.stopLimit();
        queued_.clear(); // reports of this acknowledgement are no news for the next character
        if (position_ == int(frame::kLastSentPosition)) {
            finish({WriteOutcome::ReadBackDiffers, 0, {}});
            return;
        }
        if (listener_.stopRequested()) {
            finish({WriteOutcome::Stopped, position_, {}});
            return;
        }
        ++position_;
        queued_.push_back(&CharacterWrite::sendNext);
    }

    void finish(WriteOutcome outcome) {
        outcome_ = std::move(outcome);
        done_ = true;
    }

    const QByteArray &frame_;
    SerialLine &line_;
    TransactionClock &clock_;
    TransactionListener &listener_;
    int position_ = int(frame::kFirstSentPosition);
    std::vector<Reaction> queued_;
    bool reacting_ = false;
    bool done_ = false;
    WriteOutcome outcome_;
    std::exception_ptr error_;
};

} // namespace

WriteOutcome FrameTransactions::ZapisProcka(const QByteArray &frame, const QString &pin) {
    if (frame.size() != qsizetype(kFrameLength))
        throw std::invalid_argument("ZapisProcka: the frame must hold 261 characters");

    line_.TakeReceived();
    line_.SendText(kWriteRequest);
    delay(kReadyWait);
    if (line_.TakeReceived() != kModuleReady) return {WriteOutcome::NoReadyAnswer, 0, {}};

    const WriteOutcome sent = CharacterWrite(frame, line_, clock_, listener_).run();
    if (sent.result != WriteOutcome::ReadBackDiffers) return sent;
    listener_.allCharactersAcknowledged();

    ReadOutcome readBack = OdczytProcka(pin);
    if (readBack.result == ReadOutcome::Frame && readBack.frame == frame) return {WriteOutcome::Verified, 0, {}};
    return {WriteOutcome::ReadBackDiffers, 0, std::move(readBack)};
}

} // namespace zb40
