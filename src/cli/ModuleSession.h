#pragma once
// zb40ctl at a module: the port opened as the window opens it, and the frame
// transactions of "Odczytaj" and "Programuj" run through the same code, on the
// program's clock. Every failure becomes a CommandError with its exit status
// and a Polish message.
#include "cli/Console.h"
#include "link/TVaComm.h"
#include "link/TransactionListener.h"
#include "link/TransactionOutcomes.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <memory>

namespace zb40::cli {

class CommandArguments;
class InterruptWatch;
class WriteProgress;

// The module PIN the window's OldPIN starts with.
inline constexpr char kDefaultPin[] = "5826";

// The value of "-p N" / "com:N": a port number 1-8 (usage error otherwise).
unsigned parsePortNumber(const QString &command, const QString &text);
// A PIN of four digits (usage error otherwise); `what` names it in the message.
QString parsePin(const QString &command, const QString &text, const QString &what);
// The "--pin" option shared by the module commands, and its value: four
// characters of any kind that code page 1250 holds, as the window's "PIN 1"
// takes them (usage error otherwise).
QCommandLineOption pinOption();
QString modulePinOf(const QString &command, const CommandArguments &args);

// Ctrl+C while a session is open never leaves the port open, nor the module
// inside a write:
// - outside a write it closes the port at once; the transaction under way
//   ends at its next step, and the command with "Przerwano (Ctrl+C)" and
//   kInterrupted;
// - during a write the first Ctrl+C lets the write finish and be read back
//   (it says so, and what undoes the write); a second one stops the write
//   after the character under way (WriteOutcome::Stopped), or, once every
//   character is sent, ends the read-back at once (readBackStopped()).
class ModuleSession {
public:
    // Opens port n; a port error is a CommandError(kPortError).
    ModuleSession(unsigned port, Console &console);
    ~ModuleSession();
    ModuleSession(const ModuleSession &) = delete;
    ModuleSession &operator=(const ModuleSession &) = delete;

    QString portName() const { return comm_.DeviceName(); }
    unsigned portNumber() const { return comm_.PortNum(); }

    // The read transaction with `pin`. A refused PIN, no answer, or an answer
    // that is not a frame of settings (no "DANE" tag; with `settingsNeeded`,
    // a field that does not decode) ends the command: the window would not go
    // on either.
    QByteArray readFrame(const QString &pin, bool settingsNeeded = true);

    // The write transaction: `frame` positions 6-259, then the read-back with
    // `readBackPin`. The progress sees its steps. `undo` is the command that
    // brings back the module's memory before the write (empty: none), which
    // the first Ctrl+C names.
    WriteOutcome write(const QByteArray &frame, const QString &readBackPin, WriteProgress &progress,
                       const QString &undo);

    // Ctrl+C has come while the session was open.
    bool interrupted() const;
    // Ends the command when Ctrl+C has come (pending ones are taken first).
    void endIfInterrupted();
    // A second Ctrl+C ended the read-back of a write whose every character
    // was acknowledged.
    bool readBackStopped() const { return readBackStopped_; }

private:
    enum class Phase { Outside, Sending, ReadingBack };
    void onInterrupt();

    Console &console_;
    std::unique_ptr<InterruptWatch> interrupt_; // before the port: SIGINT is caught while the port is open
    TVaComm comm_;
    Phase phase_ = Phase::Outside;
    WriteProgress *progress_ = nullptr;
    QString undo_;
    bool portClosedByInterrupt_ = false;
    bool readBackStopped_ = false;
};

// The end of a command that Ctrl+C interrupted outside a write.
CommandError interruptedError();

// A port error ended the command: its message and kPortError.
[[noreturn]] void failPort(const QString &message);

} // namespace zb40::cli
