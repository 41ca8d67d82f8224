#pragma once
// The exit status of zb40ctl, one per kind of outcome, and the one table of
// their meanings that the tool's help, every command's help, the manual page
// and the README print (a test holds the last two to it).
#include <QString>

#include <span>

namespace zb40::cli {

enum ExitCode : int {
    kSuccess = 0,     // done; diff: the settings are equal
    kDiffers = 1,     // diff: the settings differ
    kUsage = 2,       // the command line is wrong, or a value or JSON given on it is refused
    kFileError = 3,   // a settings file or the port map cannot be read or written
    kPortError = 4,   // the port has no device, another program holds it, or the line failed
    kNoAnswer = 5,    // the module did not answer
    kWrongPin = 6,    // the module's PIN differs from the one given
    kWriteFailed = 7, // writing to the module failed or the read-back differs; a second Ctrl+C stopped it
    kInterrupted = 130, // Ctrl+C (128 + SIGINT) with the module outside a write: before the write
                        // (nothing sent), or after the write that the first Ctrl+C let finish was verified
};

struct ExitCodeMeaning {
    int code;
    const char *text; // one paragraph, UTF-8
};

// Every exit status with its meaning, in order.
std::span<const ExitCodeMeaning> exitCodeMeanings();

// "Kody wyjścia:" and the table, wrapped within 80 columns, for the help texts.
QString exitCodeHelp();

} // namespace zb40::cli
