/*
 * Runs the read and write transactions with one module over one port and turns failed reads and a
 * port that does not open into CommandErrors. What Ctrl+C does depends on phase_, which write()
 * moves from Outside to Sending and then to ReadingBack. Outside and in ReadingBack, onInterrupt
 * closes the port under the running transaction; in Sending it only prints, and the transaction
 * learns of the stop by asking its listener. The flags portClosedByInterrupt_ and readBackStopped_
 * let the catch blocks tell a port closed on purpose from one that failed. The argument parsers at
 * the top need no session.
 */
#include "cli/ModuleSession.h"

#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "cli/InterruptWatch.h"
#include "cli/TransactionProgress.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/MessageText.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/SettingsToFix.h"
#include "link/EVaCommError.h"
#include "link/EventLoopClock.h"
#include "link/PortMap.h"
#include "link/PortMapFile.h"
#include "link/PortNames.h"
#include "link/FrameTransactions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

namespace zb40::cli {

unsigned parsePortNumber(const QString &command, const QString &text) {
    bool ok = false;
    // toUInt clears ok for an empty text or for stray letters, so "3x" is refused here just as "0"
    // and "9" are by the range.
    const unsigned n = text.toUInt(&ok);
    if (!ok || n < kFirstPortNumber || n > kLastPortNumber)
        throw usageError(command, QStringLiteral("numer portu ma być od 1 do 8, a jest %1").arg(quotedArgument(text)));
    return n;
}

QString parsePin(const QString &command, const QString &text, const QString &what) {
    // Compiled once and kept for later calls. The PIN stays text throughout, so the leading zeros
    // of "0042" survive.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(text).hasMatch())
        throw usageError(command, QStringLiteral("%1 ma mieć cztery cyfry, a jest %2").arg(what, quotedArgument(text)));
    return text;
}

QString modulePinOf(const QString &command, const CommandArguments &args) {
    const QString text = args.value(pinOption().names().constFirst());
    // A text that changes on its way to code page 1250 and back holds a character the page lacks.
    // "ąb12" comes back the same and passes; four characters with a tab among them fail the
    // control test instead.
    const std::string utf8 = text.toStdString();
    const bool printable = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (text.size() != 4 || !printable || utf8FromCp1250(cp1250FromUtf8(utf8)) != utf8)
        throw usageError(command, QStringLiteral("PIN modułu ma mieć cztery znaki, a jest %1").arg(quotedArgument(text)));
    return text;
}

QCommandLineOption pinOption() {
    // The last argument is the value Qt gives the option when the command line does not set it.
    return QCommandLineOption(QStringLiteral("pin"), QString(), QStringLiteral("PIN"), QString::fromLatin1(kDefaultPin));
}

void failPort(const QString &message) { throw CommandError(kPortError, message); }

CommandError interruptedError() {
    return CommandError(kInterrupted, QStringLiteral("Przerwano (Ctrl+C); do modułu nic nie wysłano."));
}

namespace {

// The read transaction's attempts before "Brak komunikacji".
constexpr int kReadAttempts = 12;

QString fromUtf8(const std::string &text) { return QString::fromStdString(text); }

// What to check when port n fails, on lines of their own after the error: its
// device, when that is not the port's own name, the cable, and where the
// ports are listed.
QString portHelp(unsigned n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    const QString device = deviceForPort(n);
    // Each piece begins with its own line break, because callers append the result straight to an
    // error message.
    QString help;
    if (!device.isEmpty() && device != name) help += QStringLiteral("\nUrządzenie portu %1: %2").arg(name, device);
    return help + QStringLiteral("\nSprawdź kabel modułu; porty i ich urządzenia pokazuje zb40ctl ports.");
}

// The write's steps to the progress, and the session's say on stopping it.
class WriteSteps : public TransactionListener {
public:
    // The progress is kept by reference and write() passes lambdas over its session, so a
    // WriteSteps must not outlive the call that made it.
    WriteSteps(WriteProgress &progress, std::function<void()> allSent, std::function<bool()> stop)
        : progress_(progress), allSent_(std::move(allSent)), stop_(std::move(stop)) {}

    void readStarted() override { progress_.readStarted(); }
    void attemptUnanswered() override { progress_.attemptUnanswered(); }
    void frameArrived(const QByteArray &state) override { progress_.frameArrived(state); }
    void pinAccepted() override { progress_.pinAccepted(); }
    void characterAcknowledged(int position) override { progress_.characterAcknowledged(position); }
    void allCharactersAcknowledged() override {
        // The phase changes before the progress hears of it, so a Ctrl+C handled from here on
        // counts as one during the read-back and not during sending.
        allSent_();
        progress_.allCharactersAcknowledged();
    }
    // Either side can end the write: the session after a second Ctrl+C, or the progress by its own
    // answer.
    bool stopRequested() override { return stop_() || progress_.stopRequested(); }

private:
    WriteProgress &progress_;
    std::function<void()> allSent_;
    std::function<bool()> stop_;
};

} // namespace

ModuleSession::ModuleSession(unsigned port, Console &console)
    : console_(console), interrupt_(std::make_unique<InterruptWatch>()) {
    // The reaction holds `this`, which stays valid because a session can be neither copied nor
    // moved. phase_ is already Outside, so a Ctrl+C handled from now on closes the port.
    interrupt_->setReaction([this] { onInterrupt(); });
    // The port map's skipped lines, or that it could not be read at all, as
    // the window and `ports` tell them: otherwise a port missing from the map
    // would only be "Invalid port number (COMn)". Once per run.
    static bool mapReported = false;
    // With ZB40_PORT_DIR in force the map is not used, so its problems are not told and the flag
    // stays unset.
    if (!mapReported && !portDirOverrides()) {
        mapReported = true;
        for (const QString &problem : readPortMap().problems) console_.message(
            QStringLiteral("uwaga: %1").arg(QString::fromStdString(continuingAfterColon(problem.toStdString()))));
    }
    try {
        comm_.SetPortNum(port);
        comm_.OpenPort();
    } catch (const EVaCommError &e) {
        // The throw leaves the constructor, so no session comes into being; comm_ and interrupt_
        // are already built and are still destroyed.
        failPort(QStringLiteral("Nie można otworzyć portu COM%1: %2").arg(port).arg(e.message()) + portHelp(port));
    }
}

// phase_ stays Outside here, so Ctrl+C closes the port under the transaction. That may surface as
// a port error or as an ordinary outcome, and both ways check for the interrupt before they blame
// the port or the module.
QByteArray ModuleSession::readFrame(const QString &pin, bool settingsNeeded) {
    ReadOutcome read;
    try {
        EventLoopClock clock;
        ReadWaiting waiting(console_);
        comm_.TakeReceived(); // whatever came before is no answer to this read
        read = FrameTransactions(comm_, clock, waiting).OdczytProcka(pin);
    } catch (const EVaCommError &e) {
        // An error that follows our own ClosePort is no port fault; without this test the user
        // would be sent to check the cable.
        if (portClosedByInterrupt_) throw interruptedError();
        failPort(QStringLiteral("Błąd portu %1: %2").arg(portName(), e.message()) + portHelp(portNumber()));
    }
    // Has to come before the outcome is judged: a read cut short by Ctrl+C could otherwise be
    // reported as a silent module.
    endIfInterrupted();
    switch (read.result) {
    case ReadOutcome::WrongPin:
        throw CommandError(kWrongPin, QStringLiteral("Błędny kod PIN... popraw i spróbuj ponownie !\n"
                                                     "PIN modułu na porcie %1 jest inny niż %2: podaj właściwy "
                                                     "w opcji --pin.")
                                          .arg(portName(), pin));
    case ReadOutcome::NoAnswer:
        throw CommandError(kNoAnswer, QStringLiteral("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz\n"
                                                     "Moduł na porcie %1 nie odpowiedział na %2.\n"
                                                     "Sprawdź kabel i zasilanie modułu.")
                                          .arg(portName(), fromUtf8(countedNoun(kReadAttempts, kRequests))));
    case ReadOutcome::Frame: break;
    }
    const QByteArray tag(frame::kDataTag.data(), qsizetype(frame::kDataTag.size()));
    // Stays empty for a usable frame. Without settingsNeeded only the tag is tested, and a frame
    // whose settings do not decode is still returned.
    QString damage;
    if (!read.frame.startsWith(tag)) {
        damage = QStringLiteral("Odpowiedź modułu nie zaczyna się od znacznika „DANE”.");
    } else if (settingsNeeded) {
        try {
            // Decoding serves as a test only: its result is dropped and the raw bytes are
            // returned. The exception's place supplies the settings named in the message.
            decodeFrame(read.frame.toStdString());
        } catch (const ConversionError &e) {
            damage = QStringLiteral("Nieczytelne ustawienia w odpowiedzi modułu:\n%1.")
                         .arg(fromUtf8(settingsInField(e.where())));
        }
    }
    // Damaged data ends with the same exit status as no answer; the message is what tells them
    // apart.
    if (!damage.isEmpty())
        throw CommandError(kNoAnswer, QStringLiteral("Błędne dane z modułu ! Spróbuj jeszcze raz\n%1").arg(damage));
    return read.frame;
}

// The port closes before SIGINT ends the program again.
ModuleSession::~ModuleSession() = default;

bool ModuleSession::interrupted() const { return interrupt_->interrupted(); }

void ModuleSession::endIfInterrupted() {
    QCoreApplication::processEvents(); // a Ctrl+C not yet seen
    if (interrupted()) throw interruptedError();
}

// Repeated presses are told apart by the watch's count. In Sending nothing is stopped here: the
// stop lambda in write() finds the count at 2 when the transaction next asks.
void ModuleSession::onInterrupt() {
    const auto tell = [this](const QString &text) {
        // A progress line may be half written, so it is ended before the message starts.
        if (progress_) progress_->endLine();
        console_.message(text);
    };
    switch (phase_) {
    case Phase::Outside:
        if (!portClosedByInterrupt_) {
            // Set before the port closes, so that the transaction's catch block finds it; it also
            // keeps a further Ctrl+C from closing the port again.
            portClosedByInterrupt_ = true;
            comm_.ClosePort();
        }
        return;
    case Phase::Sending:
        if (interrupt_->count() == 1) {
            tell(QStringLiteral("Ctrl+C: programowanie trwa do końca i jest sprawdzane odczytem,\n"
                                "potem program się zakończy. Drugie Ctrl+C przerywa je od razu,\n"
                                "ale moduł zostaje wtedy w połowie programowania i może potraktować\n"
                                "następne zapytanie jako dalszą część danych.\n") +
                 (undo_.isEmpty() ? QStringLiteral("Stanu sprzed programowania nie ma w historii programowania.")
                                  : QStringLiteral("Stan sprzed programowania przywraca polecenie:\n  %1").arg(undo_)));
        } else if (interrupt_->count() == 2) {
            // A third press prints nothing, since the stop is already requested.
            tell(QStringLiteral("Drugie Ctrl+C: programowanie zostanie przerwane po bieżącym znaku.\n"
                                "Moduł zostanie w połowie programowania i może potraktować następne\n"
                                "zapytanie (także odczyt) jako dalszą część danych."));
        }
        return;
    case Phase::ReadingBack:
        // The count runs on from Sending: one press there and one here make 2, which ends the
        // read-back.
        if (interrupt_->count() == 1) {
            tell(QStringLiteral("Ctrl+C: wszystkie znaki są już wysłane i potwierdzone; trwa\n"
                                "sprawdzanie odczytem, potem program się zakończy.\n"
                                "Drugie Ctrl+C przerywa sprawdzanie."));
        } else if (!readBackStopped_) {
            // Both flags precede ClosePort. write() reads the first to explain the port error, and
            // the second stops the Outside branch from closing the port once more.
            readBackStopped_ = true;
            portClosedByInterrupt_ = true;
            comm_.ClosePort();
        }
        return;
    }
}

WriteOutcome ModuleSession::write(const QByteArray &frame, const QString &readBackPin, WriteProgress &progress,
                                  const QString &undo) {
    undo_ = undo;
    progress_ = &progress;
    phase_ = Phase::Sending;
    // Runs on every way out, exceptions included. Otherwise progress_ would point at a progress
    // that may be gone, and a later Ctrl+C would be handled as if a write were still under way.
    const auto outside = qScopeGuard([this] {
        phase_ = Phase::Outside;
        progress_ = nullptr;
    });
    // Once phase_ is ReadingBack the stop lambda answers false whatever the count. The second
    // Ctrl+C then works through the closed port, and a write sent in full is not stopped by the
    // session as an unfinished one.
    WriteSteps steps(progress, [this] { phase_ = Phase::ReadingBack; },
                     [this] { return phase_ == Phase::Sending && interrupt_->count() >= 2; });
    EventLoopClock clock;
    try {
        return FrameTransactions(comm_, clock, steps).ZapisProcka(frame, readBackPin);
    } catch (const EVaCommError &) {
        // The read-back's port was closed by the second Ctrl+C: it did not come.
        if (readBackStopped_) return {WriteOutcome::ReadBackDiffers, 0, {}};
        // Other port errors reach the caller as EVaCommError, not as the CommandError that
        // readFrame makes of them.
        throw;
    }
}

} // namespace zb40::cli
