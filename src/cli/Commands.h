#pragma once
// The commands of zb40ctl: their help texts and what they do.
#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>

namespace zb40::cli {

QString portsHelp();
int runPorts(const Command &self, const QStringList &arguments, Console &console);

QString showHelp();
int runShow(const Command &self, const QStringList &arguments, Console &console);

QString diffHelp();
int runDiff(const Command &self, const QStringList &arguments, Console &console);

QString readHelp();
int runRead(const Command &self, const QStringList &arguments, Console &console);

QString programHelp();
int runProgram(const Command &self, const QStringList &arguments, Console &console);

QString restoreHelp();
int runRestore(const Command &self, const QStringList &arguments, Console &console);

QString sheetHelp();
int runSheet(const Command &self, const QStringList &arguments, Console &console);
// Whether the command line's command lays out text (a PDF): it needs Qt Gui's fonts.
bool commandNeedsFonts(int argc, char **argv);

QString historyHelp();
int runHistory(const Command &self, const QStringList &arguments, Console &console);

QString setHelp();
int runSet(const Command &self, const QStringList &arguments, Console &console);

QString makeHelp();
int runMake(const Command &self, const QStringList &arguments, Console &console);

} // namespace zb40::cli
