#pragma once
// The two frame transactions with the module over a line: OdczytProcka
// fetches the 261-character parameter frame, ZapisProcka writes positions
// 6..259 one character at a time and verifies the result by reading back.
// They hand back their outcome and report their steps to the listener; the
// clock decides how their waits pass. An EVaCommError of the line ends them at
// once and is passed on.
#include "link/TransactionClock.h"
#include "link/TransactionListener.h"
#include "link/TransactionOutcomes.h"

#include <QByteArray>
#include <QString>

namespace zb40 {

class SerialLine;

// The time limit of one written character.
inline constexpr int kAcknowledgementLimitMs = 2000;

class FrameTransactions {
public:
    FrameTransactions(SerialLine &line, TransactionClock &clock, TransactionListener &listener);

    // Asks for the frame, up to 12 times, and accepts a 261-character answer
    // whose module PIN (positions 12-15) equals `pin` (the text typed, compared
    // as its CP1250 bytes, exactly).
    ReadOutcome OdczytProcka(const QString &pin);

    // Writes frame positions 6..259, then reads the frame back with `pin` and
    // compares it whole. The listener may stop it after any acknowledged
    // character (stopRequested). The frame must hold 261 characters
    // (std::invalid_argument otherwise, before anything is sent).
    WriteOutcome ZapisProcka(const QByteArray &frame, const QString &pin);

private:
    void delay(int n);

    SerialLine &line_;
    TransactionClock &clock_;
    TransactionListener &listener_;
};

} // namespace zb40
