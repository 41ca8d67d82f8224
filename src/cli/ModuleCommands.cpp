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
#include "files/WholeFile.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/RestoreRule.h"
#include "core/SettingsAfterRead.h"
#include "link/EVaCommError.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace zb40::cli {

namespace {

const QString kPort = QStringLiteral("port");

QCommandLineOption portOption() {
    return QCommandLineOption(QStringList{QStringLiteral("p"), kPort}, QString(), QStringLiteral("N"));
}

QString nameOf(const Command &c) { return QString::fromUtf8(c.name); }

unsigned portOf(const Command &c, const CommandArguments &args) {
    if (!args.isSet(kPort)) throw usageError(nameOf(c), QStringLiteral("podaj port modułu: -p N"));
    return parsePortNumber(nameOf(c), args.value(kPort));
}

QString pinOf(const Command &c, const CommandArguments &args) { return modulePinOf(nameOf(c), args); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The module state as the status bar names it.
QString stateText(const QByteArray &state) {
    if (state == "AA" || state == "55") return QStringLiteral("INIT (%1)").arg(QString::fromLatin1(state));
    if (state.toStdString() == frame::kStatePinChange) return QStringLiteral("Z_PIN (03)");
    return QString::fromStdString(utf8FromCp1250(state.toStdString()));
}

QString networkText(Network network) {
    switch (network) {
    case Network::Plus: return QStringLiteral("PLUS GSM");
    case Network::Idea: return QStringLiteral("GSM IDEA");
    case Network::Era: return QStringLiteral("ERA GSM");
    case Network::None: break;
    }
    return QStringLiteral("brak wyboru (bity sieci 11)");
}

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
    try {
        HistoryRecorder recorder = HistoryRecorder::begin(moduleBackupFolder(), before, written, portName);
        console.out << QStringLiteral("Kopia pamięci modułu sprzed zapisu: %1\n").arg(shown(recorder.entry().beforePath));
        console.out.flush();
        return recorder;
    } catch (const BackupError &e) {
        console.message(QStringLiteral("uwaga: %1; zapis odbywa się bez kopii zapasowej").arg(e.message()));
        return std::nullopt;
    }
}

// The history entry whose state before is the file `path`, when it is one.
std::optional<HistoryEntry> historyEntryOf(const QString &path) {
    const QFileInfo info(path);
    if (info.suffix() != QStringLiteral("frame")) return std::nullopt;
    const QString wanted = info.absoluteFilePath();
    for (HistoryEntry &entry : readHistory(info.absolutePath()).entries)
        if (QFileInfo(entry.beforePath).absoluteFilePath() == wanted) return std::move(entry);
    return std::nullopt;
}

// The command that brings back the module's memory before the write.
QString undoCommand(const std::optional<HistoryRecorder> &entry, unsigned port) {
    if (!entry) return {};
    return QStringLiteral("zb40ctl restore %1 -p %2").arg(shown(entry->entry().beforePath)).arg(port);
}

// What a write that may have changed the module's memory leaves behind, and
// what to do before the next command: a module whose write broke off may still
// take what comes next as the rest of the frame.
QString partialWriteNote(const std::optional<HistoryRecorder> &entry, unsigned port) {
    const QString wait = QStringLiteral(" Moduł może jeszcze czekać na dalszą część ramki: przed następnym poleceniem "
                                        "odczekaj kilka sekund albo wyłącz i włącz moduł.");
    if (!entry)
        return QStringLiteral(" Pamięć modułu mogła się zmienić; kopii stanu sprzed zapisu nie ma.") + wait;
    return QStringLiteral(" Pamięć modułu mogła się zmienić; stan sprzed zapisu jest w kopii %1 "
                          "(przywrócenie: %2).")
               .arg(shown(entry->entry().beforePath), undoCommand(entry, port)) +
           wait;
}

// What a write whose every character was acknowledged, but whose read-back
// was stopped, leaves behind: the frame went whole, the check did not run,
// and the module may still be answering the read.
QString uncheckedWriteNote(const std::optional<HistoryRecorder> &entry, unsigned port) {
    const QString check = QStringLiteral(" Moduł mógł jeszcze odpowiadać na odczyt: przed następnym poleceniem odczekaj "
                                         "kilka sekund, potem sprawdź ustawienia modułu (zb40ctl read).");
    if (!entry) return QStringLiteral(" Kopii stanu sprzed zapisu nie ma.") + check;
    return QStringLiteral(" Stan sprzed zapisu jest w kopii %1 (przywrócenie: %2).")
               .arg(shown(entry->entry().beforePath), undoCommand(entry, port)) +
           check;
}

// Writes `frame`, records how the write ended in its history entry (when it
// has one), and ends the command by the outcome.
int writeAndReport(ModuleSession &session, const QByteArray &frame, const QString &readBackPin,
                   std::optional<HistoryRecorder> &entry, Console &console) {
    const unsigned port = session.portNumber();
    const auto record = [&](const WriteEnd &end) {
        if (!entry) return;
        try {
            entry->finish(end);
        } catch (const BackupError &e) {
            console.message(QStringLiteral("uwaga: %1; wynik zapisu nie trafił do historii programowania").arg(e.message()));
        }
    };
    WriteOutcome outcome;
    try {
        WriteProgress progress(console);
        outcome = session.write(frame, readBackPin, progress, undoCommand(entry, port));
    } catch (const EVaCommError &e) {
        record({WriteEnd::LineLost, 0});
        failPort(QStringLiteral("Błąd portu %1 w trakcie programowania: %2.").arg(session.portName(), e.message()) +
                 partialWriteNote(entry, port));
    }
    record(writeEndOf(outcome, session.readBackStopped()));
    const QString note = partialWriteNote(entry, port);
    switch (outcome.result) {
    case WriteOutcome::Verified:
        console.out << QStringLiteral("Programowanie zakończone !\n");
        if (session.interrupted())
            throw CommandError(kInterrupted,
                               QStringLiteral("Przerwano (Ctrl+C): zapis został dokończony i sprawdzony, moduł zawiera "
                                              "nowe ustawienia.%1")
                                   .arg(entry ? QStringLiteral(" Stan sprzed zapisu przywróci: %1.").arg(undoCommand(entry, port))
                                              : QString()));
        return kSuccess;
    case WriteOutcome::NoReadyAnswer:
        throw CommandError(kNoAnswer, QStringLiteral("Brak odpowiedzi z modułu... sprawdź podłączenie! "
                                                     "(moduł nie przyjął zapisu; nic do niego nie wysłano)"));
    case WriteOutcome::CharacterTimedOut:
        throw CommandError(kWriteFailed, QStringLiteral("Połączenie z nadajnikiem zostało przerwane w trakcie "
                                                        "programowania !!! (brak potwierdzenia znaku na pozycji %1 "
                                                        "ramki w ciągu 2 s).")
                                                 .arg(outcome.position) +
                                             note);
    case WriteOutcome::ReadBackDiffers:
        if (session.readBackStopped())
            throw CommandError(kWriteFailed, QStringLiteral("Przerwano (Ctrl+C) sprawdzanie zapisu: wszystkie znaki "
                                                            "zostały potwierdzone, ale zapisu nie sprawdzono.") +
                                                 uncheckedWriteNote(entry, port));
        throw CommandError(kWriteFailed,
                           QStringLiteral("Wystąpił błąd podczas programowania ! (ramka odczytana po zapisie %1).")
                                   .arg(outcome.readBack.result == ReadOutcome::Frame
                                            ? QStringLiteral("różni się od zapisanej")
                                        : outcome.readBack.result == ReadOutcome::WrongPin
                                            ? QStringLiteral("ma inny PIN")
                                            : QStringLiteral("nie nadeszła"))
                               + note);
    case WriteOutcome::Stopped:
        throw CommandError(kWriteFailed, QStringLiteral("Przerwano (Ctrl+C po raz drugi) po pozycji %1 ramki (%2 z %3 "
                                                        "znaków); moduł może zawierać część zapisu i wziąć następne "
                                                        "zapytanie za dane.")
                                                 .arg(outcome.position)
                                                 .arg(outcome.position - int(frame::kFirstSentPosition) + 1)
                                                 .arg(kWrittenCharacters) +
                                             note);
    }
    return kWriteFailed;
}

// Takes "--change-pin OPER NEW" out of the arguments; empty when absent.
QStringList takeChangePin(const QString &command, QStringList &arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--change-pin"));
    if (at < 0) return {};
    if (at + 2 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1Char('-')) ||
        arguments.at(at + 2).startsWith(QLatin1Char('-')))
        throw usageError(command, QStringLiteral("--change-pin wymaga obecnego PIN-u karty SIM i nowego PIN-u"));
    const QStringList pins{parsePin(command, arguments.at(at + 1), QStringLiteral("obecny PIN karty SIM")),
                           parsePin(command, arguments.at(at + 2), QStringLiteral("nowy PIN"))};
    arguments.remove(at, 3);
    return pins;
}

// What Ctrl+C does to a write, for the help of program and restore.
QString interruptHelp() {
    return QStringLiteral(
        "Ctrl+C w trakcie zapisu nie zostawia modułu w połowie zapisu: zapis jest\n"
        "dokończony i sprawdzony, a komunikat podaje, jak przywrócić stan sprzed\n"
        "zapisu (kod wyjścia 130, gdy zapis się udał). Drugie Ctrl+C przerywa zapis od\n"
        "razu (kod 7); moduł może wtedy wziąć następne zapytanie za dane, więc przed\n"
        "następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł. Ctrl+C\n"
        "przed zapisem kończy program od razu (kod 130; do modułu nic nie wysłano).\n");
}

} // namespace

QString readHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl read -p N [--pin PIN] -o PLIK.dan [--frame PLIK]\n"
        "\n"
        "Odczytuje ustawienia modułu na porcie N tak jak przycisk \"Odczytaj\" i zapisuje\n"
        "je jako plik ustawień .dan: ten sam plik, który zapisałby przycisk \"Zapisz\"\n"
        "po \"Odczytaj\" w oknie z ustawieniami domyślnymi (PIN-y i \"Zmiana PIN\" okna\n"
        "nie trafiają do pliku; ramka bez wybranej sieci daje plik bez wybranej sieci).\n"
        "Wypisuje stan modułu, wersję jego oprogramowania i sieć.\n"
        "\n"
        "Opcje:\n"
        "  -p, --port N           numer portu COM, 1–8\n"
        "      --pin PIN          PIN modułu (domyślnie 5826)\n"
        "  -o, --output PLIK.dan  plik ustawień do zapisania\n"
        "      --frame PLIK       zapisuje też surową ramkę modułu (261 znaków)\n"
        "  -h, --help             ta pomoc\n");
}

int runRead(const Command &self, const QStringList &arguments, Console &console) {
    const QString output = QStringLiteral("output");
    const QString frameFile = QStringLiteral("frame");
    CommandArguments args(self, {portOption(), pinOption(),
                                 QCommandLineOption(QStringList{QStringLiteral("o"), output}, QString(), QStringLiteral("PLIK")),
                                 QCommandLineOption(frameFile, QString(), QStringLiteral("PLIK"))});
    if (!args.parse(arguments, console, 0, 0, QStringLiteral("nieoczekiwany argument"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    if (!args.isSet(output)) throw usageError(nameOf(self), QStringLiteral("podaj plik ustawień: -o PLIK.dan"));

    ModuleSession session(port, console);
    const QByteArray frame = session.readFrame(pin);
    const FrameReading reading = decodeFrame(frame.toStdString());
    const QString path = args.value(output);
    // The raw frame first: a failure then leaves no settings file behind either.
    if (args.isSet(frameFile)) writeRaw(args.value(frameFile), frame);
    try {
        saveSettingsFile(path, settingsAfterRead(reading));
    } catch (const SettingsFileError &e) {
        throw CommandError(kFileError, e.message());
    }

    console.out << QStringLiteral("Stan modułu: %1\n").arg(stateText(QByteArray::fromStdString(reading.state)))
                << QStringLiteral("Wersja oprogramowania: %1\n").arg(QString::fromStdString(reading.version))
                << QStringLiteral("Sieć: %1\n").arg(networkText(reading.network))
                << QStringLiteral("Ustawienia zapisane w %1\n").arg(shown(path));
    if (args.isSet(frameFile)) console.out << QStringLiteral("Ramka zapisana w %1\n").arg(shown(args.value(frameFile)));
    return kSuccess;
}

QString programHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl program -p N [--pin PIN] PLIK.dan [--change-pin OPER NOWY]\n"
        "                        [--dry-run]\n"
        "\n"
        "Programuje moduł na porcie N ustawieniami z pliku tak jak przycisk\n"
        "\"Programuj\": odczytuje ramkę modułu, wpisuje w nią ustawienia (pozostałe\n"
        "pozycje zostają, jak je odczytano), wysyła ją znak po znaku, każdy\n"
        "potwierdzany w ciągu 2 s, i sprawdza zapis ponownym odczytem. Ustawień,\n"
        "których nie da się zapisać do modułu, nie wysyła wcale.\n"
        "\n"
        "Każdy zapis zostawia wpis w historii programowania (zb40ctl history), w folderze\n"
        "%1:\n"
        "RRRR-MM-DD_GGMMSS_COMn.frame i .dan (stan modułu sprzed zapisu), .zapis (ramka\n"
        "zapisana) i .wynik (jak zapis się skończył); zostaje 200 najnowszych wpisów.\n"
        "\n"
        "%2"
        "\n"
        "Na terminalu postęp jest paskiem (pozycja z 254 i czas), poza nim jednym\n"
        "wierszem na każdą dziesiątą część zapisu, na standardowym wyjściu błędów.\n"
        "\n"
        "Opcje:\n"
        "  -p, --port N                 numer portu COM, 1–8\n"
        "      --pin PIN                PIN modułu (domyślnie 5826)\n"
        "      --change-pin OPER NOWY   zmiana PIN-u (\"Zmiana PIN\"): obecny PIN karty\n"
        "                               SIM i nowy PIN, po cztery cyfry\n"
        "      --dry-run                tylko odczytuje moduł i wypisuje, co by się\n"
        "                               zmieniło (jak diff), niczego nie zapisuje; kod\n"
        "                               wyjścia 0: nic by się nie zmieniło, 1: coś by\n"
        "                               się zmieniło\n"
        "  -h, --help                   ta pomoc\n")
        .arg(shown(moduleBackupFolder()), interruptHelp());
}

int runProgram(const Command &self, const QStringList &arguments, Console &console) {
    const QString name = nameOf(self);
    QStringList rest = arguments;
    const QStringList newPins = takeChangePin(name, rest);
    const QString dryRun = QStringLiteral("dry-run");
    CommandArguments args(self, {portOption(), pinOption(), QCommandLineOption(dryRun)});
    if (!args.parse(rest, console, 1, 1, QStringLiteral("podaj jeden plik ustawień"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    const SettingsSource source = parseSettingsSource(name, args.positional().front());
    if (source.kind != SettingsSource::Kind::File)
        throw usageError(name, QStringLiteral("ustawienia do zapisania bierze się z pliku .dan (ramkę z historii "
                                              "zapisuje zb40ctl restore)"));

    ModuleSettings settings = loadSettings(source, console);
    settings.OldPIN = pin.toStdString();
    if (!newPins.isEmpty()) {
        settings.CheckBox1 = true;
        settings.OperPIN = newPins.at(0).toStdString();
        settings.NewPIN = newPins.at(1).toStdString();
    }
    // Settings that cannot be written into any frame are refused before the port is opened.
    try {
        std::string probe(kFrameLength, '0');
        encodeFrame(probe, settings);
    } catch (const ConversionError &e) {
        throw CommandError(kFileError, QStringLiteral("Nie można zaprogramować: ustawień z pliku %1 nie da się zapisać "
                                                      "do modułu (%2); do modułu nic nie wysłano")
                                           .arg(shown(source.path), QString::fromStdString(e.where())));
    }

    ModuleSession session(port, console);
    const QByteArray frame = session.readFrame(pin);
    const QByteArray edited = QByteArray::fromStdString(encodeFrame(frame.toStdString(), settings));

    if (args.isSet(dryRun)) {
        const QStringList changes = settingsDifferences(settingsAfterRead(decodeFrame(frame.toStdString())),
                                                        settingsAfterRead(decodeFrame(edited.toStdString())));
        for (const QString &line : changes) console.out << line << '\n';
        if (!newPins.isEmpty())
            console.out << QStringLiteral("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z %1 na %2\n")
                               .arg(newPins.at(0), newPins.at(1));
        console.out << (edited == frame ? QStringLiteral("Zapis niczego by nie zmienił; nic nie zapisano.\n")
                                        : QStringLiteral("Nic nie zapisano (--dry-run).\n"));
        return edited == frame ? kSuccess : kDiffers;
    }

    std::optional<HistoryRecorder> entry = beginHistory(frame, edited, session.portName(), console);
    return writeAndReport(session, edited, pin, entry, console);
}

QString restoreHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl restore KOPIA -p N [--pin PIN] [--force]\n"
        "\n"
        "Zapisuje z powrotem do modułu na porcie N ramkę z kopii zapasowej (pliku\n"
        ".frame albo .zapis z folderu historii programowania) i sprawdza zapis\n"
        "ponownym odczytem, tak że moduł\n"
        "zawiera potem dokładnie ramkę z kopii. Kopię uszkodzoną, niepełną albo nie\n"
        "z modułu ZB40 odrzuca, zanim cokolwiek wyśle. Przed zapisem obecny stan\n"
        "modułu też trafia do historii programowania, w folderze:\n%1\n"
        "Jako KOPIA służy plik .frame wpisu historii (zb40ctl history): stan sprzed\n"
        "zapisu; plik .zapis wpisu przywraca ramkę, którą ten zapis wysłał.\n"
        "\n"
        "Gdy numery w module (Tel. klienta, Główny tel. progr.) nie są ani\n"
        "numerami z kopii, ani numerami zapisanymi przez jej wpis, moduł może być\n"
        "modułem innego obiektu: restore wtedy nic nie wysyła (kod wyjścia 3),\n"
        "chyba że podano --force.\n"
        "\n"
        "%2"
        "\n"
        "Opcje:\n"
        "  -p, --port N   numer portu COM, 1–8\n"
        "      --pin PIN  obecny PIN modułu (domyślnie 5826)\n"
        "      --force    przywraca także do modułu o innych numerach\n"
        "  -h, --help     ta pomoc\n")
        .arg(shown(moduleBackupFolder()), interruptHelp());
}

int runRestore(const Command &self, const QStringList &arguments, Console &console) {
    const QString force = QStringLiteral("force");
    CommandArguments args(self, {portOption(), pinOption(), QCommandLineOption(force)});
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jeden plik kopii"))) return kSuccess;
    const unsigned port = portOf(self, args);
    const QString pin = pinOf(self, args);
    const QString path = args.positional().front();

    // An entry's settings file is no frame: the entry's ".frame" is what brings the module back.
    if (path.endsWith(QStringLiteral(".dan"), Qt::CaseInsensitive)) {
        const QString frameOfEntry = path.chopped(4) + QStringLiteral(".frame");
        throw CommandError(kFileError,
                           QFileInfo(frameOfEntry).isFile()
                               ? QStringLiteral("Plik %1 to plik ustawień, a zb40ctl restore przywraca całą ramkę "
                                                "modułu. Podaj plik ramki tego wpisu: %2; do modułu nic nie wysłano")
                                     .arg(shown(path), shown(frameOfEntry))
                               : QStringLiteral("Plik %1 to plik ustawień, a zb40ctl restore przywraca całą ramkę "
                                                "modułu. Podaj plik .frame wpisu historii (zb40ctl history --long) "
                                                "albo zaprogramuj ustawienia: zb40ctl program; do modułu nic nie "
                                                "wysłano")
                                     .arg(shown(path)));
    }

    // The backup must be a whole frame of a ZB40 module.
    FileStart start;
    try {
        start = readFileStart(path, kFrameLength + 1);
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można odczytać pliku %1: %2").arg(shown(path), failure.reason()));
    }
    const QByteArray &frame = start.bytes;
    const auto refuse = [&](const QString &why) {
        return CommandError(kFileError, QStringLiteral("Plik %1 nie jest kopią ramki modułu ZB40 (%2); do modułu nic nie "
                                                       "wysłano")
                                            .arg(shown(path), why));
    };
    if (start.size != qint64(kFrameLength))
        throw refuse(QStringLiteral("ma %1 zamiast %2")
                         .arg(QString::fromStdString(countedNoun(start.size, kCharacters)))
                         .arg(kFrameLength));
    if (const auto problem = savedFrameProblem(frame.toStdString()))
        throw refuse(QString::fromStdString(*problem));

    ModuleSession session(port, console);
    const QByteArray current = session.readFrame(pin, false);
    if (!holdsUnsentPositionsOf(current.toStdString(), frame.toStdString()))
        throw CommandError(kFileError, QStringLiteral("Kopia %1 nie pochodzi z tego modułu: pozycje 1–5 i 260–261, "
                                                      "których zapis nie zmienia, są w module inne; do modułu nic "
                                                      "nie wysłano")
                                           .arg(shown(path)));
    if (current == frame) {
        console.out << QStringLiteral("Moduł zawiera już ramkę z kopii; nic nie zapisano.\n");
        return kSuccess;
    }
    // A backup that is a history entry's: the frame that entry wrote counts
    // too, for a module that its write left part-way.
    const std::optional<HistoryEntry> restored = historyEntryOf(path);
    QByteArray written;
    if (restored && !restored->writtenPath.isEmpty()) {
        try {
            written = frameWritten(*restored);
        } catch (const HistoryError &) {
            written.clear(); // judged by the backup alone
        }
    }
    const auto differences = siteNumberDifferences(current.toStdString(), frame.toStdString(), written.toStdString());
    if (!differences.empty() && !args.isSet(force)) {
        QString text = QStringLiteral("Moduł na porcie %1 ma inne numery niż kopia %2:\n")
                           .arg(session.portName(), shown(path));
        for (const SiteNumberDifference &d : differences) {
            text += QStringLiteral("  %1: w module %2, w kopii %3\n")
                        .arg(QString::fromStdString(d.label), QString::fromStdString(d.module),
                             QString::fromStdString(d.before));
            if (!d.written.empty() && d.written != d.before)
                text += QStringLiteral("    (po programowaniu z tego wpisu: %1)\n").arg(QString::fromStdString(d.written));
        }
        text += QStringLiteral("To może być moduł innego obiektu; do modułu nic nie wysłano.\n"
                               "Aby mimo to przywrócić kopię, dodaj --force.");
        throw CommandError(kFileError, text);
    }
    std::optional<HistoryRecorder> entry = beginHistory(current, frame, session.portName(), console);
    if (entry && restored) {
        try {
            entry->markAsRestoreOf(restored->stem);
        } catch (const BackupError &e) {
            console.message(QStringLiteral("uwaga: %1; wpis nie będzie oznaczony jako przywrócenie").arg(e.message()));
        }
    }
    const QString backupPin =
        QString::fromStdString(utf8FromCp1250(frame.mid(qsizetype(frame::kModulePin.offset()),
                                                         qsizetype(frame::kModulePin.width))
                                                  .toStdString()));
    return writeAndReport(session, frame, backupPin, entry, console);
}

} // namespace zb40::cli
