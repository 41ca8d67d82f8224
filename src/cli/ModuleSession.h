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

namespace zb40::cli {

class CommandArguments;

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

class ModuleSession {
public:
    // Opens port n; a port error is a CommandError(kPortError).
    ModuleSession(unsigned port, Console &console);

    QString portName() const { return comm_.DeviceName(); }

    // The read transaction with `pin`. A refused PIN, no answer, or an answer
    // that is not a frame of settings (no "DANE" tag; with `settingsNeeded`,
    // a field that does not decode) ends the command: the window would not go
    // on either.
    QByteArray readFrame(const QString &pin, bool settingsNeeded = true);

    // The write transaction: `frame` positions 6-259, then the read-back with
    // `readBackPin`. The listener sees its steps and may stop it.
    WriteOutcome write(const QByteArray &frame, const QString &readBackPin, TransactionListener &listener);

private:
    Console &console_;
    TVaComm comm_;
};

// A port error ended the command: its message and kPortError.
[[noreturn]] void failPort(const QString &message);

} // namespace zb40::cli
