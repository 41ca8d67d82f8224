// set and make: settings files made on the command line, from another
// source's settings with some changed, or from JSON.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "cli/SettingsFromJson.h"
#include "cli/SettingsSource.h"
#include "core/SettingsInput.h"
#include "core/ShownText.h"
#include "files/RegularFile.h"
#include "files/SettingsFile.h"
#include "files/ShownPath.h"
#include "files/WholeFile.h"
#include "platform/Terminal.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace zb40::cli {

namespace {

// Shared by the option's definition and its lookups in outputOf, which have to use the same long
// name.
const QString kOutput = QStringLiteral("output");

// The same option for set and make. Its description is left empty because the help of both
// commands is written by hand in setHelp and makeHelp.
QCommandLineOption outputOption() {
    return QCommandLineOption(QStringList{QStringLiteral("o"), kOutput}, QString(), QStringLiteral("WYNIK.dan"));
}

// The parser treats -o as optional; this is where it becomes required. Both commands call it
// before they read any input, so a missing or empty name is reported at once.
QString outputOf(const Command &self, const CommandArguments &args) {
    if (!args.isSet(kOutput) || args.value(kOutput).isEmpty())
        throw usageError(QString::fromUtf8(self.name), QStringLiteral("podaj plik do zapisania: -o WYNIK.dan"));
    return args.value(kOutput);
}

// The last step of set and make. A failure to save becomes a CommandError with kFileError, and the
// confirmation is printed only after saveSettingsFile has returned.
void save(const QString &path, const ModuleSettings &settings, Console &console) {
    try {
        saveSettingsFile(path, settings);
    } catch (const SettingsFileError &e) {
        throw CommandError(kFileError, e.message());
    }
    console.out << QStringLiteral("Ustawienia zapisane w %1\n").arg(shownPath(path));
}

// The JSON of `argument`: standard input for "-", otherwise a regular file.
// Neither is read past the size limit.
QByteArray readJson(const QString &argument) {
    // Only the bare "-" means standard input; a file of that name can still be given as "./-".
    if (argument == QLatin1String("-")) {
        // A pipe gives what it holds at a time: read on to its end or past the limit.
        platform::readStandardInputAsBytes();
        QByteArray json;
        char chunk[65536];
        // The test is "<=" so that input of exactly the limit gets one more read, which shows
        // whether anything follows. With full chunks, 16 of 65536 bytes make 1048576, the limit
        // itself, and a 17th read either returns 0 or takes the text past it. The buffer thus
        // never grows by more than one chunk beyond the limit.
        while (json.size() <= kMaxSettingsJsonBytes) {
            const std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
            if (n == 0) break;
            json.append(chunk, qsizetype(n));
        }
        // fread returns 0 at the end of input and on an error alike, and only ferror tells them
        // apart. Without this test, text cut short by a failed read would be parsed as if it were
        // whole.
        if (std::ferror(stdin))
            throw CommandError(kFileError, QStringLiteral("Nie można odczytać standardowego wejścia: %1")
                                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
        // One byte past the limit is enough for settingsFromJson to refuse the text by its size;
        // shorter input is returned unchanged.
        return json.left(kMaxSettingsJsonBytes + 1);
    }
    try {
        const FileStart start = readFileStart(argument, std::size_t(kMaxSettingsJsonBytes) + 1);
        return start.bytes; // one byte past the limit when longer: refused unparsed
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można odczytać pliku %1: %2").arg(shownPath(argument), failure.reason()));
    }
}

} // namespace

// The names and forms of values described here are those that findSettingsTarget and setShownValue
// accept, so a change to what they take needs a change to this text.
QString setHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl set ŹRÓDŁO -o WYNIK.dan NAZWA=WARTOŚĆ…\n"
        "\n"
        "Zapisuje plik ustawień WYNIK.dan: ustawienia ze ŹRÓDŁA (jak w „show”: plik\n"
        ".dan, .frame, .zapis albo com:N; „defaults”: ustawienia domyślne okna)\n"
        "ze zmienionymi ustawieniami NAZWA. NAZWA to etykieta, którą pokazuje\n"
        "„show” („Tel. klienta”, „Okres testu”, „Sieć”; dwukropek na końcu można\n"
        "pominąć), albo nazwa pola z „show --json”.\n"
        "WARTOŚĆ to to, co pokazałoby okno:\n"
        "  telefon        9 cyfr, z „+48” albo bez\n"
        "  lista          tekst pozycji, z jednostką albo bez („30”, „30 min.”),\n"
        "                 „#N”: pozycja N od 0, „(brak wyboru)”; listy słów także\n"
        "                 numer pozycji od 0\n"
        "  okres          „1 h. 30 min.” albo „1:30”\n"
        "  pole wyboru    „tak” albo „nie”\n"
        "  sieć, Pk1, Pk2 napis przycisku („ERA”, „Zw.”) albo „(brak wyboru)”; nowo\n"
        "                 wybrana sieć wpisuje, jak w oknie, swój numer centrum SMS\n"
        "                 (chyba że podano też „Numer centrum SMS”)\n"
        "  kod zdarzenia  jeden albo dwa znaki; „(pusty)”: same spacje\n"
        "Wartości, której okno by nie przyjęło, odmawia (kod 2) i niczego nie\n"
        "zapisuje. Istniejący dłuższy plik zachowuje bajty po 404.\n"
        "Przykład: zb40ctl set szablon.dan -o klient.dan 'Tel. klienta=601000310'\n"
        "\n"
        "Opcje:\n"
        "  -o, --output WYNIK.dan  plik ustawień do zapisania\n"
        "      --pin PIN           PIN modułu dla com:N (domyślnie 5826)\n"
        "  -h, --help              ta pomoc\n");
}

// Works in two passes over the assignments: the first resolves the names and tries the values on
// default settings, the second applies them to the loaded source. The output is written last, so a
// refused value or a failed load leaves an existing file untouched.
int runSet(const Command &self, const QStringList &arguments, Console &console) {
    const QString name = QString::fromUtf8(self.name);
    CommandArguments args(self, {outputOption(), pinOption()});
    // At least two positional arguments, the source and one assignment; the largest qsizetype
    // stands for no upper limit.
    if (!args.parse(arguments, console, 2, std::numeric_limits<qsizetype>::max(),
                    QStringLiteral("podaj źródło ustawień i co najmniej jedno NAZWA=WARTOŚĆ")))
        return kSuccess;
    const QString output = outputOf(self, args);
    const QStringList positional = args.positional();

    // Every assignment is checked before anything is loaded or written.
    struct Change {
        SettingsTarget target;
        // The text after the "=", in UTF-8, kept as typed until setShownValue interprets it.
        std::string value;
    };
    std::vector<Change> changes;
    // Fields are told apart by address, so target.fields has to refer to the one shared
    // description and not to copies. A label and a JSON name that lead to the same field therefore
    // count as a repetition.
    std::set<const FieldDescription *> named;
    try {
        for (const QString &assignment : positional.mid(1)) {
            // The first "=" separates name and value, so a value may contain more of them: "A=b=c"
            // gives the name "A" and the value "b=c". "A=" passes here with an empty value, which
            // setShownValue then judges.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals < 0)
                throw usageError(name, QStringLiteral("%1 nie ma postaci NAZWA=WARTOŚĆ").arg(quotedArgument(assignment)));
            SettingsTarget target = findSettingsTarget(assignment.left(equals).toStdString());
            for (const FieldDescription &f : target.fields)
                if (!named.insert(&f).second)
                    throw usageError(name, QStringLiteral("ustawienie „%1” podano więcej niż raz")
                                               .arg(QString::fromStdString(target.label)));
            changes.push_back({std::move(target), assignment.mid(equals + 1).toStdString()});
        }
        ModuleSettings probe; // the values checked on the defaults first, so a bad one never waits for a module
        // The probe is thrown away afterwards; all that matters is whether setShownValue throws,
        // which the catch below turns into a usage error.
        for (const Change &c : changes) setShownValue(probe, c.target, c.value);
    } catch (const SettingsInputError &e) {
        throw CommandError(kUsage, name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }

    // "defaults" is taken as a keyword before any parsing of sources, and settings then stays as
    // constructed. A file of that name can be given as "./defaults".
    const QString sourceArgument = positional.front();
    ModuleSettings settings;
    if (sourceArgument != QLatin1String("defaults")) {
        const SettingsSource source = parseSettingsSource(name, sourceArgument);
        settings = loadSettings(source, console, modulePinOf(name, args));
    }
    // As in the window: a network chosen fills in its SMS centre, and a number
    // given for the SMS centre is typed in after it, whatever the order given.
    std::stable_partition(changes.begin(), changes.end(), [](const Change &c) {
        // Changes for which this is false move to the end, and the stable partition keeps the
        // others in the order given. If the SMS centre number is given first and the network
        // second, the network is applied first and the given number then replaces the one it
        // filled in.
        return c.target.fields.front().name != "MaskEdit1";
    });
    for (const Change &c : changes) setShownValue(settings, c.target, c.value);
    // The source has been read completely by now, so the output may be the same file as the
    // source.
    save(output, settings, console);
    return kSuccess;
}

// The 1 MiB in this text is kMaxSettingsJsonBytes in words; the two have to change together.
QString makeHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl make PLIK.json -o WYNIK.dan\n"
        "\n"
        "Zapisuje plik ustawień WYNIK.dan z JSON-a w postaci, jaką wypisuje\n"
        "„zb40ctl show --json”: jeden obiekt ze wszystkimi polami, teksty jako\n"
        "napisy, listy jako numer pozycji od 0 (-1: brak wyboru), pola wyboru\n"
        "i przyciski jako true/false. „-” zamiast PLIK.json: standardowe wejście.\n"
        "Przyjmuje każdą wartość, którą plik ustawień pomieści, także taką, jakiej\n"
        "okno by nie wpisało (np. „F” w numerze odczytanym ze starszego modułu).\n"
        "JSON-a dłuższego niż 1 MiB, innej postaci, z nieznanym, brakującym albo\n"
        "powtórzonym polem albo z wartością, której plik ustawień nie pomieści\n"
        "(tekst za długi albo ze znakiem spoza strony kodowej 1250), odmawia\n"
        "(kod 2) i niczego nie zapisuje. Plik w UTF-8 albo w UTF-16 ze znacznikiem\n"
        "BOM (jak „>” w Windows PowerShell 5.1). Istniejący dłuższy plik zachowuje\n"
        "bajty po 404.\n"
        "Przykład: zb40ctl show --json szablon.dan | zb40ctl make - -o kopia.dan\n"
        "\n"
        "Opcje:\n"
        "  -o, --output WYNIK.dan  plik ustawień do zapisania\n"
        "  -h, --help              ta pomoc\n");
}

// The output name is checked before readJson, so a missing -o is reported without waiting for a
// pipe to end.
int runMake(const Command &self, const QStringList &arguments, Console &console) {
    CommandArguments args(self, {outputOption()});
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jeden plik JSON albo „-”"))) return kSuccess;
    const QString output = outputOf(self, args);
    const QString input = args.positional().front();
    const QByteArray json = readJson(input);
    // The origin that settingsFromJson puts in front of its messages: the command's name, then the
    // shown path or the words for standard input.
    const QString source = QString::fromUtf8(self.name) + QStringLiteral(": ") +
                           (input == QLatin1String("-") ? QStringLiteral("standardowe wejście") : shownPath(input));
    // The argument is evaluated before save is entered, so refused JSON never reaches the output
    // file.
    save(output, settingsFromJson(json, source), console);
    return kSuccess;
}

} // namespace zb40::cli
