/*
 * Turns a command line into one call of a command function and an exit status. runTool answers the
 * tool's own help and version options, or looks the first word up in a table and passes the
 * remaining arguments to that entry's function. CommandArguments checks such arguments against the
 * command's options and either prints help, throws a usage error or lets the command go on. Usage
 * errors travel as CommandError up to runTool, which prints the message and returns its code.
 */
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "files/ModuleBackups.h"
#include "core/MessageText.h"
#include "core/ShownText.h"

#include <QDir>

namespace zb40::cli {

namespace {

// The order here is the order in the tool's help and in the list that follows an unknown command.
// The texts are UTF-8 and are decoded with fromUtf8 before their width is measured, so a Polish
// letter counts as one column.
const Command kCommands[] = {
    {"ports", "ports [--probe] [--map N URZĄDZENIE]", "porty 1–8: urządzenia, ich stan, mapa portów", portsHelp, runPorts},
    {"show", "show ŹRÓDŁO [--json]", "wszystkie ustawienia z pliku .dan, wpisu historii albo modułu com:N", showHelp, runShow},
    {"diff", "diff A B", "ustawienia, którymi różnią się pliki .dan, wpisy historii albo moduły com:N", diffHelp, runDiff},
    {"set", "set ŹRÓDŁO -o WYNIK.dan NAZWA=WARTOŚĆ…", "plik ustawień ze źródła ze zmienionymi ustawieniami", setHelp, runSet},
    {"make", "make PLIK.json -o WYNIK.dan", "plik ustawień z JSON-a w postaci „show --json”", makeHelp, runMake},
    {"read", "read -p N -o PLIK.dan", "odczyt modułu do pliku ustawień („Odczytaj”)", readHelp, runRead},
    {"program", "program -p N PLIK.dan", "programowanie modułu z pliku („Programuj”)", programHelp, runProgram},
    {"restore", "restore WPIS.frame -p N", "przywrócenie stanu sprzed programowania z historii", restoreHelp, runRestore},
    {"sheet", "sheet ŹRÓDŁO -o PLIK.pdf", "karta ustawień modułu do druku (PDF)", sheetHelp, runSheet},
    {"history", "history [--long | --json]", "historia programowania modułów, od najnowszego wpisu", historyHelp, runHistory},
};

// "  synopsis   summary": the summary from column 32 (on a line of its own
// below a longer synopsis), wrapped within 80 columns.
QString commandLine(const QString &synopsis, const QString &summary) {
    constexpr qsizetype kColumn = 32;
    constexpr qsizetype kWidth = 80;
    QString text;
    QString line = QStringLiteral("  ") + synopsis;
    // At 32 characters or more no gap would be left before the summary. "show ŹRÓDŁO [--json]"
    // makes 22 with its indent and is padded by 10; the synopsis of ports makes 38 and gets its
    // own line.
    if (line.size() >= kColumn) {
        text = line + QLatin1Char('\n');
        line.clear();
    }
    // Also fills the line just cleared with 32 spaces, so the summary starts in the same column
    // either way.
    line = line.leftJustified(kColumn);
    bool lineStart = true;
    for (const QString &word : summary.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. The first word on a line skips the test, so a word
        // too long for the width still gets printed and cannot cause an endless run of empty
        // lines.
        if (!lineStart && line.size() + 1 + word.size() > kWidth) {
            text += line + QLatin1Char('\n');
            line = QString(kColumn, QLatin1Char(' '));
            lineStart = true;
        }
        line += (lineStart ? QString() : QStringLiteral(" ")) + word;
        lineStart = false;
    }
    return text + line + QLatin1Char('\n');
}

// Set while runTool parses only: a command's arguments, once parsed, end it.
bool parseOnly = false;
// Deliberately unrelated to CommandError and std::exception, so handlers for those do not take it
// on its way to runTool.
struct ArgumentsParsed {};

QString optionShown(const QString &name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace


QString quotedArgument(const QString &text) {
    return QString::fromStdString(zb40::quoted(shownText(text.toStdString())));
}

// Builds the error but leaves the throw to the caller. For the command "read" the message starts
// with "read: " and its second line is "Pomoc: zb40ctl read --help".
CommandError usageError(const QString &command, const QString &text) {
    const QString tool = QLatin1String(kToolName);
    const QString prefix = command.isEmpty() ? QString() : command + QStringLiteral(": ");
    const QString helpCall = command.isEmpty() ? tool + QStringLiteral(" --help") : tool + QLatin1Char(' ') + command + QStringLiteral(" --help");
    return CommandError(kUsage, prefix + text + QStringLiteral("\nPomoc: ") + helpCall);
}

QString toolHelp() {
    QString commandList;
    for (const Command &c : kCommands)
        commandList += commandLine(QString::fromUtf8(c.synopsis), QString::fromUtf8(c.summary));
    // The three texts go in through one arg call, which replaces all markers in a single pass;
    // with chained calls, a "%1" inside the folder's path would be taken for a marker.
    return QStringLiteral(
               "Użycie: zb40ctl POLECENIE [OPCJE] [ARGUMENTY]\n"
               "\n"
               "Osterny programator modułów ZB40 w wierszu poleceń.\n"
               "\n"
               "Polecenia:\n"
               "%1"
               "\n"
               "Opcje:\n"
               "  -h, --help     ta pomoc; zb40ctl POLECENIE --help: pomoc polecenia\n"
               "      --version  wersja programu\n"
               "\n"
               "Wyniki polecenia są wypisywane na standardowe wyjście, a komunikaty\n"
               "na standardowe wyjście błędów.\n"
               "\n"
               "%3"
               "\n"
               "Każde programowanie modułu zostawia wpis w historii programowania\n"
               "(zb40ctl history), w tym stan modułu sprzed programowania, w folderze:\n"
               "  %2\n")
        .arg(commandList, QDir::toNativeSeparators(moduleBackupFolder()), exitCodeHelp());
}

int runTool(const QStringList &arguments, ToolRun run) {
    Console console;
    // Set on each call, so a whole run after a parse-only one is not cut short.
    parseOnly = run == ToolRun::ParseOnly;
    try {
        // Drops the program name. An empty list stays empty and ends in the usage error below.
        const QStringList args = arguments.mid(1);
        if (args.isEmpty()) throw usageError({}, QStringLiteral("nie podano polecenia"));
        const QString &first = args.front();
        if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
            console.out << toolHelp();
            return kSuccess;
        }
        if (first == QLatin1String("--version")) {
            console.out << kToolName << ' ' << ZB40_VERSION << '\n';
            return kSuccess;
        }
        // Must follow the help and version tests, whose options also start with a dash.
        if (first.startsWith(QLatin1Char('-')))
            throw usageError({}, QStringLiteral("nieznana opcja %1 przed poleceniem").arg(quotedArgument(first)));
        for (const Command &c : kCommands)
            if (first == QLatin1String(c.name)) return c.run(c, args.mid(1), console);
        QStringList names;
        for (const Command &c : kCommands) names << QString::fromUtf8(c.name);
        throw usageError({}, QStringLiteral("nieznane polecenie %1; polecenia: %2").arg(quotedArgument(first), names.join(QStringLiteral(", "))));
    } catch (const CommandError &e) {
        console.message(e.message());
        return e.exitCode();
    } catch (const ArgumentsParsed &) {
        return kSuccess;
    }
}

// Keeps a reference to the command, which must outlive this object; entries of kCommands last for
// the whole run. Help is added here, so a command must not list it among its own options.
CommandArguments::CommandArguments(const Command &command, const QList<QCommandLineOption> &options)
    : command_(command), options_(options) {
    options_ << QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser_.addOptions(options_);
}

bool CommandArguments::parse(const QStringList &arguments, Console &console, qsizetype least, qsizetype most,
                             const QString &countProblem) {
    const QString name = QString::fromUtf8(command_.name);
    // QCommandLineParser skips the first item as the program name, so the command's name is put
    // there. Unlike process(), parse() reports failure by its result and does not end the program.
    if (!parser_.parse(QStringList{name} + arguments)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty())
            throw usageError(name, QStringLiteral("nieznana opcja %1").arg(quotedArgument(optionShown(unknown.front()))));
        // An option that takes a value uses the next argument, so the value can only be missing at
        // the very end: "read -p" is reported for "-p". A non-empty value name marks such options.
        for (const QCommandLineOption &option : options_)
            for (const QString &n : option.names())
                if (!option.valueName().isEmpty() && !arguments.isEmpty() && arguments.back() == optionShown(n))
                    throw usageError(name, QStringLiteral("opcja %1 wymaga wartości").arg(quotedArgument(optionShown(n))));
        throw usageError(name, QString::fromStdString(shownText(parser_.errorText().toStdString())));
    }
    // Comes before the count check, so help works without the arguments the command otherwise
    // needs. An unknown option beside it has already thrown.
    if (parser_.isSet(QStringLiteral("help"))) {
        console.out << command_.help() << QLatin1Char('\n') << exitCodeHelp();
        return false;
    }
    const qsizetype count = parser_.positionalArguments().size();
    if (count < least || count > most) throw usageError(name, countProblem);
    // Thrown only after every check has passed. Parse-only mode relies on commands calling parse
    // before they read, write or send anything.
    if (parseOnly) throw ArgumentsParsed{};
    return true;
}

} // namespace zb40::cli
