#pragma once
// What zb40ctl shows while the frame transactions run, on standard error.
// A read shows the window's waiting text with one "." per attempt without
// answer, on a terminal only. A write shows, on a terminal, a bar redrawn in
// place (the position of 254 and the time so far), otherwise one line per
// tenth of the write; Ctrl+C (InterruptWatch) stops it after the character
// under way.
#include "cli/Console.h"
#include "link/TransactionListener.h"

#include <QElapsedTimer>

namespace zb40::cli {

class InterruptWatch;

// The characters a write sends: frame positions 6-259.
inline constexpr int kWrittenCharacters = 254;

// Seconds with one decimal and a decimal comma: "1,3 s".
QString secondsText(qint64 ms);

class ReadWaiting : public TransactionListener {
public:
    explicit ReadWaiting(Console &console);
    ~ReadWaiting() override; // ends an open line

    void readStarted() override;
    void attemptUnanswered() override;

protected:
    void endLine();
    void openLine(const QString &text);

    Console &console_;
    const bool terminal_;

private:
    bool lineOpen_ = false;
};

class WriteProgress : public ReadWaiting {
public:
    WriteProgress(Console &console, const InterruptWatch &interrupt);

    void characterAcknowledged(int position) override;
    void allCharactersAcknowledged() override;
    bool stopRequested() override;

private:
    const InterruptWatch &interrupt_;
    QElapsedTimer elapsed_;
    int tenthsShown_ = 0;
};

} // namespace zb40::cli
