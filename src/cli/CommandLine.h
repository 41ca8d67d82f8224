#pragma once
// The commands of zb40ctl and the parsing of their arguments: GNU-style options
// (QCommandLineParser), "-h"/"--help" on every command, usage errors in Polish.
#include "cli/Console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>


namespace zb40::cli {

struct Command {
    const char *name;
    const char *synopsis; // "show PLIK.dan [--json]"
    const char *summary;  // one line, for the tool's help
    QString (*help)();    // the command's --help text
    // Runs the command on its arguments (those after its name); returns the exit status.
    int (*run)(const Command &self, const QStringList &arguments, Console &console);
};


// The tool's help ("zb40ctl --help").
QString toolHelp();

// How far runTool goes: the whole command, or only as far as its arguments
// parsed (a usage error or help, but nothing read, written or sent), for
// checking the parser on its own.
enum class ToolRun { Whole, ParseOnly };

// Runs the tool on its whole command line (program name first).
int runTool(const QStringList &arguments, ToolRun run = ToolRun::Whole);

// Text from the command line as a message quotes it: „text”, with control
// characters replaced.
QString quotedArgument(const QString &text);

// A usage error of `command` (the tool itself when empty): the text, and where the help is.
CommandError usageError(const QString &command, const QString &text);

// A command's arguments, parsed.
class CommandArguments {
public:
    CommandArguments(const Command &command, const QList<QCommandLineOption> &options);

    // Parses `arguments`. Returns false when help was asked for (it has been
    // printed). Throws a usage error for an unknown option, an option without
    // its value, or a count of other arguments outside [least, most]
    // (`countProblem` says what is wrong then).
    bool parse(const QStringList &arguments, Console &console, qsizetype least, qsizetype most,
               const QString &countProblem);

    bool isSet(const QString &name) const { return parser_.isSet(name); }
    QString value(const QString &name) const { return parser_.value(name); }
    QStringList positional() const { return parser_.positionalArguments(); }

private:
    const Command &command_;
    QList<QCommandLineOption> options_;
    QCommandLineParser parser_;
};

} // namespace zb40::cli
