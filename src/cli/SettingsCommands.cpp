// show and diff: the settings that files and modules hold, in the window's terms.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "cli/SettingsReport.h"
#include "cli/SettingsSource.h"
#include "files/RegularFile.h"
#include "files/ShownPath.h"
#include "files/WholeFile.h"

namespace zb40::cli {

namespace {

// Takes the PIN from the parsed options through modulePinOf, which gets the command's name as
// well. runShow and runDiff call it whatever kind of source was named, so it also runs when only
// files are read.
QString pinOf(const Command &command, const CommandArguments &args) {
    return modulePinOf(QString::fromUtf8(command.name), args);
}

} // namespace

// The record length and the default PIN are written out in this text, and the PIN again in
// diffHelp, so a change to either value has to be carried over here by hand.
QString showHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl show ŹRÓDŁO [--json] [-o PLIK] [--pin PIN]\n"
        "\n"
        "Pokazuje wszystkie ustawienia tak, jak okno programu: etykieta i wartość\n"
        "z jednostką, w grupach okna, kody zdarzeń jako siatka (wiersze i kolumny\n"
        "jak w oknie). ŹRÓDŁO to plik ustawień .dan, plik .frame albo .zapis wpisu\n"
        "historii programowania (stan sprzed albo po programowaniu, pokazany tak,\n"
        "jak po „Odczytaj”) albo com:N: moduł na porcie N, odczytany jak\n"
        "przyciskiem „Odczytaj”. Plik .dan krótszy niż\n"
        "404 bajty jest wczytywany jak w oknie, z uwagą na standardowym wyjściu\n"
        "błędów.\n"
        "\n"
        "Opcje:\n"
        "      --json     nazwy pól ustawień i ich wartości jako JSON (listy: numer\n"
        "                 pozycji od 0, -1 gdy nic nie wybrano; pola: true/false)\n"
        "  -o, --output PLIK  zapisuje to samo do PLIKU (UTF-8) zamiast wypisać;\n"
        "                 „zb40ctl make PLIK -o WYNIK.dan” odtworzy z niego plik\n"
        "                 ustawień\n"
        "      --pin PIN  PIN modułu dla com:N (domyślnie 5826)\n"
        "  -h, --help     ta pomoc\n");
}

// Loads the source, renders it once as a report or as JSON, then prints that text or writes it to
// the file. Loading and rendering come before the output file is touched, so a source that fails
// to load leaves an existing output file as it was.
int runShow(const Command &show, const QStringList &arguments, Console &console) {
    const QString output = QStringLiteral("output");
    CommandArguments args(show, {QCommandLineOption(QStringLiteral("json")),
                                 QCommandLineOption(QStringList{QStringLiteral("o"), output}, QString(), QStringLiteral("PLIK")),
                                 pinOption()});
    // A false from parse ends the command as a success with nothing loaded. The limits 1 and 1 ask
    // for exactly one positional argument, which front() below relies on.
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jedno źródło ustawień"))) return kSuccess;
    const QString name = QString::fromUtf8(show.name);
    // An empty name, as from -o "", is refused before the source is loaded, so no module is read
    // for a result that has nowhere to go.
    if (args.isSet(output) && args.value(output).isEmpty())
        throw usageError(name, QStringLiteral("podaj plik do zapisania: -o PLIK"));
    const SettingsSource source = parseSettingsSource(name, args.positional().front());
    const ModuleSettings settings = loadSettings(source, console, pinOf(show, args));
    const QString text = args.isSet(QStringLiteral("json")) ? settingsJson(settings) : settingsReport(settings);
    if (!args.isSet(output)) {
        console.out << text;
        return kSuccess;
    }
    // UTF-8 whatever the console's code page, so that make reads it back as it is.
    const QString path = args.value(output);
    // Only the write is inside the try: failures of the source have already left as errors of
    // their own, and the message here can name the output path alone.
    try {
        writeWholeFile(path, text.toUtf8());
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można zapisać pliku %1: %2").arg(shownPath(path), failure.reason()));
    }
    // The confirmation can go to standard output because the settings themselves went to the file;
    // without -o the function has already returned, so the printed JSON stays free of extra lines.
    console.out << QStringLiteral("Ustawienia wypisane do pliku %1\n").arg(shownPath(path));
    return kSuccess;
}

QString diffHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl diff A B [--pin PIN]\n"
        "\n"
        "Wymienia ustawienia, które okno programu pokazałoby inaczej dla A i B,\n"
        "po jednym w wierszu: „etykieta: wartość w A → wartość w B”. A i B to pliki\n"
        "ustawień .dan, pliki .frame albo .zapis wpisów historii programowania albo\n"
        "com:N: moduł na porcie N, odczytany jak przyciskiem „Odczytaj”. Co zmieniło\n"
        "programowanie z historii: zb40ctl diff WPIS.frame WPIS.zapis\n"
        "Kod wyjścia: 0, gdy ustawienia są równe; 1, gdy się różnią.\n"
        "\n"
        "Opcje:\n"
        "      --pin PIN  PIN modułu dla com:N (domyślnie 5826)\n"
        "  -h, --help     ta pomoc\n");
}

// Both arguments are parsed before either is loaded, so a malformed B is reported without first
// waiting for a module named as A. One PIN serves both sources, also when both are modules.
int runDiff(const Command &diff, const QStringList &arguments, Console &console) {
    CommandArguments args(diff, {pinOption()});
    if (!args.parse(arguments, console, 2, 2, QStringLiteral("podaj dwa źródła ustawień"))) return kSuccess;
    const QString name = QString::fromUtf8(diff.name);
    const SettingsSource a = parseSettingsSource(name, args.positional().at(0));
    const SettingsSource b = parseSettingsSource(name, args.positional().at(1));
    const QString pin = pinOf(diff, args);
    const QStringList differences = settingsDifferences(loadSettings(a, console, pin), loadSettings(b, console, pin));
    for (const QString &line : differences) console.out << line << '\n';
    // The exit code carries the result, so a script can compare two sources without reading the
    // lines: an empty list gives kSuccess, one line or more gives kDiffers.
    return differences.isEmpty() ? kSuccess : kDiffers;
}

} // namespace zb40::cli
