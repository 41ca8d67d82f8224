// sheet: the settings sheet of a file, a history entry or a module, as a PDF.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "cli/SettingsSource.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/SettingsAfterRead.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"
#include "files/WholeFile.h"
#include "papers/SheetDocument.h"
#include "papers/SheetOrigin.h"
#include "papers/SheetPdf.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace zb40::cli {

namespace {

// Holds the settings together with the request that describes them on the sheet, so both can come
// from one read of the source. The request's site is still empty here; runSheet fills it in.
struct SheetSettings {
    ModuleSettings settings;
    SheetRequest request;
};

// Each kind of source gives its settings by its own route and names its own origin on the sheet.
// Whether PIN codes are printed is passed on only where a frame exists.
SheetSettings sheetSettings(const SettingsSource &source, Console &console, const QString &pin, bool withPins) {
    if (source.kind == SettingsSource::Kind::Module) {
        // One read serves both the settings and the request, so the sheet cannot mix two states of
        // the module. The session must outlive the return expression, which still asks it for the
        // port's name.
        ModuleSession session(source.port, console);
        const QByteArray frame = session.readFrame(pin);
        return {settingsAfterRead(decodeFrame(frame.toStdString())),
                frameSheetRequest(frame, moduleOrigin(session.portName()), withPins)};
    }
    // The same checks and messages as "show"; a frame file is read once.
    if (source.kind == SettingsSource::Kind::File) {
        // A settings file has no frame to build a request from, so only the origin and the time of
        // printing are set. withPins has no effect on this path, since such a file holds no PIN
        // codes.
        SheetRequest request;
        request.origin = settingsFileOrigin(source.path).toStdString();
        request.printedAt = sheetTimestamp().toStdString();
        return {loadSettings(source, console, pin), request};
    }
    const QByteArray frame = loadFrame(source, console, pin);
    // The frame goes through the same two steps as one read from a module, so a saved frame and a
    // live read of the same bytes give the same settings.
    const ModuleSettings settings = settingsAfterRead(decodeFrame(frame.toStdString()));
    // Empty when the path is not that of a history entry; the sheet then names the frame file
    // itself as its origin.
    const std::optional<HistoryEntry> entry = historyEntryOfFile(source.path);
    // Told from the file's ending alone, in either case of letters: "a.ZAPIS" counts as written,
    // "a.frame" does not. It matters only for a history entry.
    const bool written = source.path.endsWith(QLatin1String(".zapis"), Qt::CaseInsensitive);
    if (entry) return {settings, historySheetRequest(frame, *entry, written, withPins)};
    return {settings, frameSheetRequest(frame, frameFileOrigin(source.path), withPins)};
}

// The site's data for the monitoring station, one option each.
struct SiteOption {
    // The option's name without dashes, used both to register the option and to look up its value.
    const char *name;
    std::string SheetSite::*field;
};
// This one table drives both the registration in runSheet and the reading in siteOf, so a new row
// is enough for a new option to be accepted. The help text is separate and needs its own line.
constexpr SiteOption kSiteOptions[] = {
    {"site", &SheetSite::site},
    {"address", &SheetSite::address},
    {"sim", &SheetSite::simNumber},
    {"subscriber", &SheetSite::subscriber},
    {"installer", &SheetSite::installer},
};

// The options' texts, without the blanks around them; a text too long for
// the sheet's line is refused before anything is read or written.
SheetSite siteOf(const CommandArguments &args, const QString &command) {
    SheetSite site;
    for (const SiteOption &option : kSiteOptions) {
        const QString name = QLatin1String(option.name);
        const QString text = args.value(name).trimmed();
        // Counts code points, not UTF-16 units, so a character outside the basic plane counts once
        // although QString holds it as two. Blanks at the ends are already gone and do not count.
        const auto length = text.toUcs4().size();
        if (std::size_t(length) > kSheetSiteMaxLength)
            throw usageError(command, QStringLiteral("--%1: najwyżej %2, podano %3")
                                          .arg(name, QString::fromStdString(countedNoun(qsizetype(kSheetSiteMaxLength), kCharacters)),
                                               QString::number(length)));
        // The member pointer picks the field that belongs to this option, so no branch per option
        // is needed.
        site.*option.field = text.toStdString();
    }
    return site;
}

} // namespace

// main asks this before any Qt application object exists, hence the plain argv. Only the first
// argument counts, and the argc test keeps strcmp from an argument that is not there.
bool commandNeedsFonts(int argc, char **argv) { return argc > 1 && std::strcmp(argv[1], "sheet") == 0; }

// The length limit stands here as plain text, so a change of kSheetSiteMaxLength has to be
// repeated by hand.
QString sheetHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl sheet ŹRÓDŁO -o PLIK.pdf [--with-pins] [--pin PIN]\n"
        "                      [--site TEKST] [--address TEKST] [--sim NUMER]\n"
        "                      [--subscriber NUMER] [--installer TEKST]\n"
        "\n"
        "Zapisuje kartę ustawień modułu ZB40 (A4, PDF): ustawienia w grupach okna\n"
        "programu, z jego etykietami i jednostkami, kody zdarzeń jako tabelę dla\n"
        "stacji monitorowania, dane obiektu dla stacji, miejsce na uwagi i podpisy.\n"
        "ŹRÓDŁO jak w „show”: plik ustawień .dan, stan modułu .frame albo .zapis\n"
        "(wpis historii programowania: karta podaje czas, port i wynik\n"
        "programowania) albo com:N. Plik PDF powstaje w całości albo wcale;\n"
        "poprzedni zostaje, gdy zapis się nie uda.\n"
        "\n"
        "Opcje:\n"
        "  -o, --output PLIK         plik PDF karty\n"
        "      --with-pins           drukuje kody PIN (bez tej opcji: ••••); plik\n"
        "                            .dan nie zawiera kodów PIN\n"
        "      --pin PIN             PIN modułu dla com:N (domyślnie 5826)\n"
        "  -h, --help                ta pomoc\n"
        "\n"
        "Dane obiektu dla stacji monitorowania, każde najwyżej 100 znaków; bez\n"
        "opcji karta ma w tym miejscu linię do wpisania ręcznie:\n"
        "      --site TEKST          obiekt\n"
        "      --address TEKST       adres obiektu\n"
        "      --sim NUMER           numer karty SIM modułu\n"
        "      --subscriber NUMER    numer abonenta w stacji monitorowania\n"
        "      --installer TEKST     firma instalatora\n");
}

// Works from the cheapest check to the costliest step: options, output name, site texts, source,
// and only then the PDF. A usage error therefore appears before a port is opened or a file is
// written.
int runSheet(const Command &sheet, const QStringList &arguments, Console &console) {
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("plik PDF"), QStringLiteral("PLIK"));
    QList<QCommandLineOption> options{output, QCommandLineOption(QStringLiteral("with-pins")), pinOption()};
    for (const SiteOption &option : kSiteOptions)
        options.append(QCommandLineOption(QLatin1String(option.name), QString(), QStringLiteral("TEKST")));
    CommandArguments args(sheet, options);
    const QString name = QString::fromUtf8(sheet.name);
    // A false result ends the command as a success with nothing read or written. The two ones
    // allow exactly one positional argument, which the front() below relies on.
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jedno źródło ustawień"))) return kSuccess;
    if (!args.isSet(QStringLiteral("output")))
        throw usageError(name, QStringLiteral("podaj plik PDF karty: -o PLIK.pdf"));
    const SheetSite site = siteOf(args, name);
    const SettingsSource source = parseSettingsSource(name, args.positional().front());
    // The PIN is worked out as an argument of this call, so an error in it comes before the module
    // is contacted.
    SheetSettings s = sheetSettings(source, console, modulePinOf(name, args), args.isSet(QStringLiteral("with-pins")));
    // Set only now, because sheetSettings builds the whole request anew.
    s.request.site = site;
    try {
        // Only a failure to save becomes a file error here; errors of other types pass through
        // unchanged.
        saveSheetPdf(settingsSheet(s.settings, s.request), args.value(QStringLiteral("output")));
    } catch (const SheetSaveError &e) {
        throw CommandError(kFileError, e.message());
    }
    return kSuccess;
}

} // namespace zb40::cli
