#pragma once
// What zb40ctl shows while the frame transactions run, on standard error.
// A read shows the window's waiting text with one "." per attempt without
// answer, on a terminal only. A write shows, on a terminal, a bar redrawn in
// place (the position of 254 and the time so far), otherwise one line per
// tenth of the write. What Ctrl+C does to a write: ModuleSession.
#include "cli/Console.h"
#include "link/TransactionListener.h"

#include <QElapsedTimer>

namespace zb40::cli {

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

    // Ends the line shown, so that a message starts on a line of its own.
    void endLine();

protected:
    void openLine(const QString &text);

    Console &console_;
    const bool terminal_;

private:
    bool lineOpen_ = false;
};

class WriteProgress : public ReadWaiting {
public:
    explicit WriteProgress(Console &console);

    void characterAcknowledged(int position) override;
    void allCharactersAcknowledged() override;

private:
    QElapsedTimer elapsed_;
    int tenthsShown_ = 0;
};

} // namespace zb40::cli
