// read, program and restore: zb40ctl at a module, through the same frame
// transactions as "Odczytaj" and "Programuj", with a backup of the module's
// memory before every write.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "cli/SettingsReport.h"
#include "cli/SettingsSource.h"
#include "cli/TransactionProgress.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"
#include "files/RegularFile.h"
#include "files/SettingsFile.h"
#include "files/ShownPath.h"
#include "files/WholeFile.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/MessageText.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/RestoreRule.h"
#include "core/SettingsAfterRead.h"
#include "core/SettingsToFix.h"
#include "core/ShownText.h"
#include "link/EVaCommError.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace zb40::cli {

namespace {

// One constant for declaring the option and for looking it up, so portOption and portOf cannot
// drift apart in spelling.
const QString kPort = QStringLiteral("port");

// The description stays empty because the help texts of the commands are written out by hand in
// the functions below. The last argument makes the option take a value.
QCommandLineOption portOption() {
    return QCommandLineOption(QStringList{QStringLiteral("p"), kPort}, QString(), QStringLiteral("N"));
}

QString nameOf(const Command &c) { return QString::fromUtf8(c.name); }

// The port has no default: without -p the command ends in a usage error, so a module is not read
// or written on a guessed port.
unsigned portOf(const Command &c, const CommandArguments &args) {
    if (!args.isSet(kPort)) throw usageError(nameOf(c), QStringLiteral("podaj port modułu: -p N"));
    return parsePortNumber(nameOf(c), args.value(kPort));
}

QString pinOf(const Command &c, const CommandArguments &args) { return modulePinOf(nameOf(c), args); }

QString shown(const QString &path) { return shownPath(path); }

// A message that goes on after a colon in another one.
QString afterColon(const QString &message) {
    return QString::fromStdString(continuingAfterColon(message.toStdString()));
}

// The module state as the status bar names it.
QString stateText(const QByteArray &state) {
    // Both values get the same name, with the characters as read in brackets: 55 becomes INIT
    // (55).
    if (state == "AA" || state == "55") return QStringLiteral("INIT (%1)").arg(QString::fromLatin1(state));
    if (state.toStdString() == frame::kStatePinChange) return QStringLiteral("Z_PIN (03)");
    // Other states are shown as the module gave them. The bytes are CP1250, so they are converted
    // to UTF-8 before shownText gets them.
    return QString::fromStdString(shownText(utf8FromCp1250(state.toStdString())));
}

QString networkText(Network network) {
    // None leaves the switch for the return below, which also serves a value outside the
    // enumeration. Without a default, a compiler that checks enumerations can warn about a network
    // added later.
    switch (network) {
    case Network::Plus: return QStringLiteral("PLUS GSM");
    case Network::Idea: return QStringLiteral("GSM IDEA");
    case Network::Era: return QStringLiteral("ERA GSM");
    case Network::None: break;
    }
    return QStringLiteral("brak wyboru");
}

// Turns a file failure into a CommandError that names the path and the reason, so callers need no
// handler of their own and the command ends with kFileError.
void writeRaw(const QString &path, const QByteArray &bytes) {
    try {
        writeWholeFile(path, bytes);
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można zapisać pliku %1: %2").arg(shown(path), failure.reason()));
    }
}

// The history entry of a write, begun before anything is sent: the module's
// memory before it and the frame about to be written. One that cannot be
// written is told, and the write goes on.
std::optional<HistoryRecorder> beginHistory(const QByteArray &before, const QByteArray &written,
                                            const QString &portName, Console &console) {
    // begin gets both frames before the first character is sent, so the state before is already on
    // disk if the programming breaks off.
    try {
        HistoryRecorder recorder = HistoryRecorder::begin(moduleBackupFolder(), before, written, portName);
        console.out << QStringLiteral("Stan modułu sprzed programowania: %1\n").arg(shown(recorder.entry().beforePath));
        // Flushed at once, so the path of the backup is on the screen before the write starts and
        // stays there however the write ends.
        console.out.flush();
        return recorder;
    } catch (const BackupError &e) {
        console.message(QStringLiteral("uwaga: %1\nProgramowanie odbywa się bez wpisu w historii programowania.")
                            .arg(afterColon(e.message())));
        // The empty result is how the later steps learn that there is no entry: the outcome is
        // then not recorded, and the messages say that the state before is not in the history
        // instead of giving a restore command.
        return std::nullopt;
    }
}

// The history entry whose state before is the file `path`, when it is one.
std::optional<HistoryEntry> historyEntryOf(const QString &path) {
    // Case is ignored, so a .FRAME file counts too. Another suffix gives nothing, which includes
    // an entry's .zapis: that file is the state after the write, not the state before it.
    if (QFileInfo(path).suffix().compare(QLatin1String("frame"), Qt::CaseInsensitive) != 0) return std::nullopt;
    return historyEntryOfFile(path);
}

// The command that brings back the module's memory before the write.
QString undoCommand(const std::optional<HistoryRecorder> &entry, unsigned port) {
    // Without an entry there is no file to restore from, and the result is an empty string.
    if (!entry) return {};
    QString path = shown(entry->entry().beforePath);
    // A path with blanks (a Windows profile, "Program Files") is quoted, so the line can be pasted as it is.
    if (path.contains(QLatin1Char(' '))) path = QLatin1Char('"') + path + QLatin1Char('"');
    // For port 3 and a path with a blank this gives zb40ctl restore "C:\My Data\x.frame" -p 3; a
    // path without blanks stands unquoted.
    return QStringLiteral("zb40ctl restore %1 -p %2").arg(path).arg(port);
}

// Where the state before the programming is, as the last lines of a message:
// the command that restores it, or that there is none.
QString restoreLines(const std::optional<HistoryRecorder> &entry, unsigned port, const QString &lead) {
    // The line break at the start lets callers append the result straight to a finished message.
    if (!entry) return QStringLiteral("\nStanu modułu sprzed programowania nie ma w historii programowania.");
    return QStringLiteral("\n%1\n  %2").arg(lead, undoCommand(entry, port));
}

// What a programming that may have changed the module's memory leaves behind,
// and what to do before the next command: a module whose programming broke
// off may still take what comes next as the rest of it.
QString partialWriteNote(const std::optional<HistoryRecorder> &entry, unsigned port) {
    // Used where characters may have gone out without a verified end. The advice to wait comes
    // before the restore command because that command is itself the next one the module would
    // receive.
    return QStringLiteral("\nModuł może mieć część nowych ustawień i jeszcze czekać na dalszą część\n"
                          "programowania. Przed następnym poleceniem odczekaj kilka sekund albo wyłącz\n"
                          "i włącz moduł.") +
           restoreLines(entry, port, QStringLiteral("Potem stan modułu sprzed programowania przywróci polecenie:"));
}

// What a programming whose every character was acknowledged, but whose check
// was stopped, leaves behind: everything went, the check did not run, and the
// module may still be answering the read.
QString uncheckedWriteNote(const std::optional<HistoryRecorder> &entry, unsigned port) {
    // Unlike partialWriteNote, this one does not speak of half-written settings: the characters
    // were acknowledged, and what is left open is what the module now holds.
    return QStringLiteral("\nModuł mógł jeszcze odpowiadać na odczyt: odczekaj kilka sekund, potem sprawdź\n"
                          "jego ustawienia poleceniem zb40ctl read.") +
           restoreLines(entry, port, QStringLiteral("Stan modułu sprzed programowania przywraca polecenie:"));
}

// Writes `frame`, records how the write ended in its history entry (when it
// has one), and ends the command by the outcome.
int writeAndReport(ModuleSession &session, const QByteArray &frame, const QString &readBackPin,
                   std::optional<HistoryRecorder> &entry, Console &console) {
    const unsigned port = session.portNumber();
    // A failure to record is told as a note and goes no further, so the exit code still tells how
    // the programming went and not how the bookkeeping did.
    const auto record = [&](const WriteEnd &end) {
        if (!entry) return;
        try {
            entry->finish(end);
        } catch (const BackupError &e) {
            console.message(QStringLiteral("uwaga: %1\nWynik programowania nie trafił do historii programowania.")
                                .arg(afterColon(e.message())));
        }
    };
    WriteOutcome outcome;
    // The progress object lives inside this block, so it is destroyed before the handler or the
    // code below prints its message. The undo command is handed to the session as well, and is
    // empty when there is no history entry.
    try {
        WriteProgress progress(console);
        outcome = session.write(frame, readBackPin, progress, undoCommand(entry, port));
    } catch (const EVaCommError &e) {
        // The outcome is recorded first, because failPort ends the command. The code after the
        // handler relies on failPort not returning: otherwise a second record would follow, made
        // from an outcome that was never filled in.
        record({WriteEnd::LineLost, 0});
        failPort(QStringLiteral("Błąd portu %1 w trakcie programowania: %2.").arg(session.portName(), e.message()) +
                 partialWriteNote(entry, port));
    }
    // The one place where a write that returned is recorded, ahead of the switch because the
    // branches there return or throw. readBackStopped goes along since a check stopped by Ctrl+C
    // also arrives as ReadBackDiffers, and the result alone would not tell the two apart.
    record(writeEndOf(outcome, session.readBackStopped()));
    const QString note = partialWriteNote(entry, port);
    switch (outcome.result) {
    case WriteOutcome::Verified:
        console.out << QStringLiteral("Programowanie zakończone !\n");
        // The first Ctrl+C does not cut the write short, so a verified programming can still have
        // been interrupted. The module then holds the new settings, but the command ends with
        // kInterrupted, so that a script does not carry on as if nobody had pressed it.
        if (session.interrupted())
            throw CommandError(kInterrupted,
                               QStringLiteral("Przerwano (Ctrl+C): programowanie dokończono i sprawdzono odczytem;\n"
                                              "moduł ma nowe ustawienia.") +
                                   restoreLines(entry, port,
                                                QStringLiteral("Stan modułu sprzed programowania przywraca polecenie:")));
        return kSuccess;
    // No note about a partial write and no restore command here: nothing was sent, so the module's
    // memory is as it was.
    case WriteOutcome::NoReadyAnswer:
        throw CommandError(kNoAnswer, QStringLiteral("Brak odpowiedzi z modułu... sprawdź podłączenie!\n"
                                                     "Moduł nie odpowiedział na żądanie programowania; nic do niego "
                                                     "nie wysłano."));
    case WriteOutcome::CharacterTimedOut:
        throw CommandError(kWriteFailed, QStringLiteral("Połączenie z nadajnikiem zostało przerwane w trakcie "
                                                        "programowania !!!\nModuł nie potwierdził znaku nr %1 "
                                                        "w ciągu 2 s.")
                                                 .arg(outcome.position) +
                                             note);
    case WriteOutcome::ReadBackDiffers:
        // Tested before readBack.result is looked at: a stopped check says nothing about what the
        // module holds, and the texts below would report a difference or a missing answer that was
        // not established.
        if (session.readBackStopped())
            throw CommandError(kWriteFailed, QStringLiteral("Przerwano (Ctrl+C) sprawdzanie odczytem: moduł potwierdził "
                                                            "wszystkie znaki,\nale nie sprawdzono, co zawiera.") +
                                                 uncheckedWriteNote(entry, port));
        // The read-back can fail in three ways, each with its own sentence: a frame came but
        // differs, the PIN was refused, or no frame came. In each the memory may be partly new, so
        // the note follows.
        throw CommandError(kWriteFailed,
                           QStringLiteral("Wystąpił błąd podczas programowania !\n%1")
                                   .arg(outcome.readBack.result == ReadOutcome::Frame
                                            ? QStringLiteral("Odczyt po programowaniu różni się od tego, co wysłano.")
                                        : outcome.readBack.result == ReadOutcome::WrongPin
                                            ? QStringLiteral("Przy odczycie po programowaniu moduł odrzucił PIN.")
                                            : QStringLiteral("Moduł nie odpowiedział na odczyt po programowaniu."))
                               + note);
    // Positions count from the start of the frame, while sending begins at kFirstSentPosition. The
    // difference plus 1 is the number sent: stopping at the first sent position gives 1, four
    // positions further on gives 5.
    case WriteOutcome::Stopped:
        throw CommandError(kWriteFailed, QStringLiteral("Przerwano (Ctrl+C po raz drugi) po znaku nr %1 "
                                                        "(wysłano %2 z %3 znaków).")
                                                 .arg(outcome.position)
                                                 .arg(outcome.position - int(frame::kFirstSentPosition) + 1)
                                                 .arg(kWrittenCharacters) +
                                             note);
    }
    // Reached when the result matches none of the cases; the command then fails and does not
    // report a success that was not checked.
    return kWriteFailed;
}

// Takes "--change-pin PIN2 PIN3" out of the arguments; empty when absent.
QStringList takeChangePin(const QString &command, QStringList &arguments) {
    // Done by hand because a QCommandLineOption takes one value, and this option takes two. It has
    // to run before the parser sees the list.
    const qsizetype at = arguments.indexOf(QStringLiteral("--change-pin"));
    if (at < 0) return {};
    // Both values must exist: with the option at index 2 the list needs at least 5 items. A value
    // starting with a dash is taken as the next option, so --change-pin 1234 --dry-run is refused
    // and --dry-run is not read as a PIN.
    if (at + 2 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1Char('-')) ||
        arguments.at(at + 2).startsWith(QLatin1Char('-')))
        throw usageError(command, QStringLiteral("--change-pin wymaga dwóch PIN-ów: dotychczasowego PIN-u karty SIM\n"
                                                 "i docelowego PIN-u modułu i karty SIM"));
    // Both PINs are checked before the list is touched, each under its own name, so an error
    // message tells which of the two is wrong.
    const QStringList pins{parsePin(command, arguments.at(at + 1), QStringLiteral("dotychczasowy PIN karty SIM")),
                           parsePin(command, arguments.at(at + 2), QStringLiteral("docelowy PIN modułu i karty SIM"))};
    // Removes the option and its two values together. Left in the list, the PINs would count as
    // further file names and break the rule of one settings file.
    arguments.remove(at, 3);
    return pins;
}

// What Ctrl+C does to a write, for the help of program and restore.
QString interruptHelp() {
    // Shared by the help of program and restore. The codes named here must match what
    // writeAndReport throws: kInterrupted after a verified write, kWriteFailed after a second
    // Ctrl+C.
    return QStringLiteral(
        "Ctrl+C w trakcie programowania nie zostawia modułu w połowie: programowanie\n"
        "trwa do końca i jest sprawdzane odczytem, a komunikat podaje, jak przywrócić\n"
        "stan sprzed programowania (kod wyjścia 130, gdy się udało). Drugie Ctrl+C\n"
        "przerywa programowanie od razu (kod 7); moduł może wtedy uznać następne\n"
        "zapytanie za dalszą część programowania, więc przed następnym poleceniem\n"
        "odczekaj kilka sekund albo wyłącz i włącz moduł. Ctrl+C przed programowaniem\n"
        "kończy program od razu (kod 130; do modułu nic nie wysłano).\n");
}

} // namespace

QString readHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl read -p N [--pin PIN] -o PLIK.dan [--frame PLIK]\n"
        "\n"
        "Odczytuje ustawienia modułu na porcie N tak jak przycisk „Odczytaj” i zapisuje\n"
        "je jako plik ustawień .dan: ten sam plik, który zapisałby przycisk „Zapisz”\n"
        "po „Odczytaj” w oknie z ustawieniami domyślnymi (PIN-y i „Zmiana PIN” okna\n"
        "nie trafiają do pliku; moduł bez wybranej sieci daje plik bez wybranej sieci).\n"
        "Wypisuje stan modułu, wersję jego oprogramowania i sieć.\n"
        "\n"
        "Opcje:\n"
        "  -p, --port N           numer portu COM, 1–8\n"
        "      --pin PIN          PIN modułu (domyślnie 5826)\n"
        "  -o, --output PLIK.dan  plik ustawień do zapisania\n"
        "      --frame PLIK       zapisuje też całą pamięć modułu (261 znaków,\n"
        "                         jak plik .frame historii programowania)\n"
        "  -h, --help             ta pomoc\n");
}

// Checks the arguments, reads the module's memory once and derives both files and the printed
// summary from that one frame, so they cannot disagree with each other.
int runRead(const Command &self, const QStringList &arguments, Console &console) {
    const QString output = QStringLiteral("output");
    const QString frameFile = QStringLiteral("frame");
    CommandArguments args(self, {portOption(), pinOption(),
                                 QCommandLineOption(QStringList{QStringLiteral("o"), output}, QString(), QStringLiteral("PLIK")),
                                 QCommandLineOption(frameFile, QString(), QStringLiteral("PLIK"))});
    if (!args.parse(arguments, console, 0, 0, QStringLiteral("nieoczekiwany argument"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    // The output file is required before the port is opened, so a forgotten -o costs no
    // transaction with the module.
    if (!args.isSet(output)) throw usageError(nameOf(self), QStringLiteral("podaj plik ustawień: -o PLIK.dan"));

    ModuleSession session(port, console);
    const QByteArray frame = session.readFrame(pin);
    const FrameReading reading = decodeFrame(frame.toStdString());
    const QString path = args.value(output);
    // The raw frame first: a failure then leaves no settings file behind either.
    if (args.isSet(frameFile)) writeRaw(args.value(frameFile), frame);
    // The settings come from the frame just read, by way of settingsAfterRead, which is also how
    // runProgram prepares both sides of its --dry-run comparison.
    try {
        saveSettingsFile(path, settingsAfterRead(reading));
    } catch (const SettingsFileError &e) {
        throw CommandError(kFileError, e.message());
    }

    // Printed after the files have been written, so the lines that say so hold true; a failure
    // above leaves this summary out.
    console.out << QStringLiteral("Stan modułu: %1\n").arg(stateText(QByteArray::fromStdString(reading.state)))
                << QStringLiteral("Wersja oprogramowania: %1\n").arg(QString::fromStdString(reading.version))
                << QStringLiteral("Sieć: %1\n").arg(networkText(reading.network))
                << QStringLiteral("Ustawienia zapisane w %1\n").arg(shown(path));
    if (args.isSet(frameFile))
        console.out << QStringLiteral("Pamięć modułu zapisana w %1\n").arg(shown(args.value(frameFile)));
    return kSuccess;
}

// Both places are filled by a single arg call, which replaces them in one pass; a percent sign
// followed by a digit in the folder's path is therefore not taken for a place of its own.
QString programHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl program -p N [--pin PIN] PLIK.dan [--change-pin PIN2 PIN3]\n"
        "                        [--dry-run]\n"
        "\n"
        "Programuje moduł na porcie N ustawieniami z pliku tak jak przycisk\n"
        "„Programuj”: odczytuje pamięć modułu, wpisuje w nią ustawienia (reszta\n"
        "zostaje, jak ją odczytano), wysyła ją znak po znaku, każdy potwierdzany\n"
        "w ciągu 2 s, i sprawdza ponownym odczytem. Ustawień, których nie da się\n"
        "zaprogramować, nie wysyła wcale.\n"
        "\n"
        "Każde programowanie zostawia wpis w historii programowania (zb40ctl history),\n"
        "w folderze:\n"
        "  %1\n"
        "RRRR-MM-DD_GGMMSS_COMn.frame i .dan (stan sprzed programowania), .zapis\n"
        "(stan po programowaniu: to, co wysłano) i .wynik (wynik programowania);\n"
        "zostaje 200 najnowszych wpisów.\n"
        "\n"
        "%2"
        "\n"
        "Na terminalu postęp jest paskiem (znak z 254 i czas), poza nim jednym\n"
        "wierszem na każdą dziesiątą część, na standardowym wyjściu błędów.\n"
        "\n"
        "Opcje:\n"
        "  -p, --port N                 numer portu COM, 1–8\n"
        "      --pin PIN                PIN modułu (domyślnie 5826)\n"
        "      --change-pin PIN2 PIN3   zmiana PIN-u („Zmiana PIN”): PIN2 to\n"
        "                               dotychczasowy PIN karty SIM (pole „PIN 2”),\n"
        "                               PIN3 docelowy PIN modułu i karty SIM (pole\n"
        "                               „PIN 3”), po cztery cyfry\n"
        "      --dry-run                tylko odczytuje moduł i wypisuje, co by się\n"
        "                               zmieniło (jak diff), niczego nie wysyła; kod\n"
        "                               wyjścia 0: nic by się nie zmieniło, 1: coś by\n"
        "                               się zmieniło\n"
        "  -h, --help                   ta pomoc\n")
        .arg(shown(moduleBackupFolder()), interruptHelp());
}

// Works from the cheap refusals to the write: arguments, the file, a trial encoding, then the
// port, the frame read, the history entry and the sending. A refusal before the session leaves the
// module untouched.
int runProgram(const Command &self, const QStringList &arguments, Console &console) {
    const QString name = nameOf(self);
    // A copy, because takeChangePin removes what it finds and the arguments come in as constant.
    QStringList rest = arguments;
    const QStringList newPins = takeChangePin(name, rest);
    const QString dryRun = QStringLiteral("dry-run");
    CommandArguments args(self, {portOption(), pinOption(), QCommandLineOption(dryRun)});
    if (!args.parse(rest, console, 1, 1, QStringLiteral("podaj jeden plik ustawień"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    const SettingsSource source = parseSettingsSource(name, args.positional().front());
    // parseSettingsSource also knows sources that are not files. They are turned away here, with a
    // pointer to restore, which writes back a whole frame and not the settings taken from it.
    if (source.kind != SettingsSource::Kind::File)
        throw usageError(name, QStringLiteral("ustawienia do zaprogramowania są w pliku .dan; stan modułu\n"
                                              "z historii programowania przywraca zb40ctl restore"));

    ModuleSettings settings = loadSettings(source, console);
    // The PIN given for this module replaces whatever OldPIN the loaded settings carry.
    settings.OldPIN = pin.toStdString();
    // The change of PIN comes from the command line: the first value, the SIM card's present PIN,
    // goes to OperPIN and the second, the one wanted, to NewPIN. Swapping them would ask for the
    // change in reverse.
    if (!newPins.isEmpty()) {
        settings.CheckBox1 = true;
        settings.OperPIN = newPins.at(0).toStdString();
        settings.NewPIN = newPins.at(1).toStdString();
    }
    // Settings that cannot be written into any frame are refused before the port is opened.
    try {
        // A dummy frame of the right length, filled with the digit 0, stands in for the module's
        // memory. The encoded result is thrown away; what matters is whether encodeFrame throws
        // for these settings.
        std::string probe(kFrameLength, '0');
        encodeFrame(probe, settings);
    } catch (const ConversionError &e) {
        throw CommandError(kFileError, QStringLiteral("Nie można zaprogramować ustawień z pliku %1; do modułu nic nie "
                                                      "wysłano.\nWczytaj plik w oknie („Załaduj”), %2\ni zapisz go "
                                                      "(„Zapisz”).")
                                           .arg(shown(source.path), QString::fromStdString(settingToFix(e))));
    }

    ModuleSession session(port, console);
    const QByteArray frame = session.readFrame(pin);
    // The frame just read is the base and the settings are written into it, so what they do not
    // cover stays as the module had it. The read must therefore come first, and from the same
    // module.
    const QByteArray edited = QByteArray::fromStdString(encodeFrame(frame.toStdString(), settings));

    if (args.isSet(dryRun)) {
        // Both frames go through the same decoding, so the list shows what the write would change
        // in the module and not how the file differs from a freshly read one.
        const QStringList changes = settingsDifferences(settingsAfterRead(decodeFrame(frame.toStdString())),
                                                        settingsAfterRead(decodeFrame(edited.toStdString())));
        for (const QString &line : changes) console.out << line << '\n';
        // The request to change the SIM card's PIN is told in a line of its own, with both PINs,
        // next to the differences in settings.
        if (!newPins.isEmpty())
            console.out << QStringLiteral("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z %1 na %2\n")
                               .arg(newPins.at(0), newPins.at(1));
        console.out << (edited == frame ? QStringLiteral("Programowanie niczego by nie zmieniło; nic nie wysłano.\n")
                                        : QStringLiteral("Nic nie wysłano (--dry-run).\n"));
        // The frames themselves are compared, not the list above. If a byte differs that the list
        // does not show, the result is still kDiffers.
        return edited == frame ? kSuccess : kDiffers;
    }

    // Comes after the --dry-run return, so a trial run leaves no history entry, and before the
    // write, so the entry is there when sending begins.
    std::optional<HistoryRecorder> entry = beginHistory(frame, edited, session.portName(), console);
    return writeAndReport(session, edited, pin, entry, console);
}

QString restoreHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl restore WPIS.frame -p N [--pin PIN] [--force]\n"
        "\n"
        "Przywraca stan modułu z historii programowania: programuje moduł na porcie N\n"
        "całą zapisaną pamięcią modułu i sprawdza ją ponownym odczytem, tak że moduł\n"
        "zawiera potem dokładnie to, co wpis. WPIS.frame to stan sprzed programowania\n"
        "z wpisu historii (zb40ctl history --long podaje pliki); plik .zapis wpisu\n"
        "przywraca stan po tym programowaniu. Plik uszkodzony, niepełny albo nie\n"
        "z modułu ZB40 odrzuca, zanim cokolwiek wyśle. Przed programowaniem obecny\n"
        "stan modułu też trafia do historii programowania, w folderze:\n"
        "  %1\n"
        "\n"
        "Gdy numery w module („Tel. klienta”, „Główny tel. progr.”) nie są ani\n"
        "numerami z wpisu, ani numerami zaprogramowanymi przez ten wpis, moduł może\n"
        "być modułem innego obiektu: restore wtedy nic nie wysyła (kod wyjścia 3),\n"
        "chyba że podano --force.\n"
        "\n"
        "%2"
        "\n"
        "Opcje:\n"
        "  -p, --port N   numer portu COM, 1–8\n"
        "      --pin PIN  PIN modułu (domyślnie 5826)\n"
        "      --force    przywraca także do modułu o innych numerach\n"
        "  -h, --help     ta pomoc\n")
        .arg(shown(moduleBackupFolder()), interruptHelp());
}

// The refusals run in order: the file's kind, its length, its content, then what needs the module.
// --force lifts the one about differing numbers; the others stand. The frame is sent as saved, not
// merged with the present memory as in runProgram.
int runRestore(const Command &self, const QStringList &arguments, Console &console) {
    const QString force = QStringLiteral("force");
    CommandArguments args(self, {portOption(), pinOption(), QCommandLineOption(force)});
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jeden plik .frame wpisu historii"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    const QString path = args.positional().front();

    // An entry's settings file is no frame: the entry's ".frame" is what brings the module back.
    if (path.endsWith(QStringLiteral(".dan"), Qt::CaseInsensitive)) {
        // Cuts the 4 characters of .dan and puts .frame in their place: x.dan leads to x.frame.
        // Whether that file exists decides which advice the message gives.
        const QString frameOfEntry = path.chopped(4) + QStringLiteral(".frame");
        throw CommandError(kFileError,
                           QFileInfo(frameOfEntry).isFile()
                               ? QStringLiteral("Plik %1 to plik ustawień,\na zb40ctl restore przywraca całą pamięć "
                                                "modułu; do modułu nic nie wysłano.\nPodaj plik .frame tego wpisu:\n"
                                                "  %2")
                                     .arg(shown(path), shown(frameOfEntry))
                               : QStringLiteral("Plik %1 to plik ustawień,\na zb40ctl restore przywraca całą pamięć "
                                                "modułu; do modułu nic nie wysłano.\nPodaj plik .frame wpisu historii "
                                                "(zb40ctl history --long) albo zaprogramuj\nustawienia poleceniem "
                                                "zb40ctl program.")
                                     .arg(shown(path)));
    }

    // The backup must be a whole frame of a ZB40 module.
    FileStart start;
    try {
        // The limit is one character more than a frame, so a file that is too long can be told
        // from one of the exact length without asking for its whole content.
        start = readFileStart(path, kFrameLength + 1);
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można odczytać pliku %1: %2").arg(shown(path), failure.reason()));
    }
    // A reference into start, which is why start is declared outside the try block: the bytes are
    // used down to the final write.
    const QByteArray &frame = start.bytes;
    // Builds the error and leaves the throw to the caller, so each refusal is visible as a throw
    // where it happens.
    const auto refuse = [&](const QString &why) {
        return CommandError(kFileError, QStringLiteral("Plik %1 nie jest zapisaną pamięcią modułu ZB40: %2;\n"
                                                       "do modułu nic nie wysłano.")
                                            .arg(shown(path), why));
    };
    // The length is settled first, so savedFrameProblem and the comparisons below get a whole
    // frame. One character too few or too many is enough for a refusal.
    if (start.size != qint64(kFrameLength))
        throw refuse(QStringLiteral("ma %1 zamiast %2")
                         .arg(QString::fromStdString(countedNoun(start.size, kCharacters)))
                         .arg(kFrameLength));
    if (const auto problem = savedFrameProblem(frame.toStdString()))
        throw refuse(QString::fromStdString(continuingAfterColon(*problem)));

    ModuleSession session(port, console);
    const QByteArray current = session.readFrame(pin, false);
    // A write does not send the start and end of the frame. If they differ in the module they
    // would still differ afterwards, and the module could not end up holding exactly the saved
    // state. --force does not lift this.
    if (!holdsUnsentPositionsOf(current.toStdString(), frame.toStdString()))
        throw CommandError(kFileError, QStringLiteral("Plik %1 nie pochodzi z tego modułu: początek albo koniec\n"
                                                      "pamięci modułu, których programowanie nie zmienia, są w module "
                                                      "inne;\ndo modułu nic nie wysłano.")
                                           .arg(shown(path)));
    // With equal frames there is nothing to send, so the command succeeds without a write and
    // without a new history entry.
    if (current == frame) {
        console.out << QStringLiteral("Moduł zawiera już ten stan; nic nie wysłano.\n");
        return kSuccess;
    }
    // A backup that is a history entry's: the frame that entry wrote counts
    // too, for a module that its write left part-way.
    const std::optional<HistoryEntry> restored = historyEntryOf(path);
    // Stays empty when the file is not a history entry's, or when the entry has no written frame;
    // the numbers are then compared with the backup alone.
    QByteArray written;
    if (restored && !restored->writtenPath.isEmpty()) {
        try {
            written = frameWritten(*restored);
        } catch (const HistoryError &) {
            written.clear(); // judged by the backup alone
        }
    }
    // The module's present numbers are held against the saved ones and, when known, those the
    // entry programmed. Example: an entry changed a number from A to B; a module that has A or B
    // may be restored, one that has C is reported.
    const auto differences = siteNumberDifferences(current.toStdString(), frame.toStdString(), written.toStdString());
    // The differences are listed before the refusal, so the user can judge from the numbers
    // whether it is the right module before adding --force.
    if (!differences.empty() && !args.isSet(force)) {
        QString text = QStringLiteral("Moduł na porcie %1 ma inne numery niż wpis %2:\n")
                           .arg(session.portName(), shown(path));
        for (const SiteNumberDifference &d : differences)
            text += QStringLiteral("  %1\n").arg(QString::fromStdString(describeDifference(d)));
        text += QStringLiteral("To może być moduł innego obiektu; do modułu nic nie wysłano.\n"
                               "Aby mimo to przywrócić ten stan, dodaj --force.");
        throw CommandError(kFileError, text);
    }
    // The present state gets an entry of its own, so a restore can be undone in the same way as a
    // programming.
    std::optional<HistoryRecorder> entry = beginHistory(current, frame, session.portName(), console);
    // Needs both the new entry and a recognised source. A restore from a .zapis file has no source
    // entry here, so it stays unmarked and the history lists it like an ordinary programming.
    if (entry && restored) {
        try {
            entry->markAsRestoreOf(restored->stem);
        } catch (const BackupError &e) {
            console.message(QStringLiteral("uwaga: %1\nWpis nie będzie oznaczony jako przywrócenie.")
                                .arg(afterColon(e.message())));
        }
    }
    // The read-back needs the PIN the module has after the write, and that is the one inside the
    // restored frame. If the backup holds 1234 and --pin was 5826, the first read uses 5826 and
    // the check uses 1234.
    const QString backupPin =
        QString::fromStdString(utf8FromCp1250(frame.mid(qsizetype(frame::kModulePin.offset()),
                                                         qsizetype(frame::kModulePin.width))
                                                  .toStdString()));
    return writeAndReport(session, frame, backupPin, entry, console);
}

} // namespace zb40::cli
