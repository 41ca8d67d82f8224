#pragma once
// The exit status of zb40ctl, one per kind of outcome (the manual page lists
// them too).
namespace zb40::cli {

enum ExitCode : int {
    kSuccess = 0,     // done; diff: the settings are equal
    kDiffers = 1,     // diff: the settings differ
    kUsage = 2,       // the command line is wrong (unknown command or option, missing argument, unknown source)
    kFileError = 3,   // a settings file or the port map cannot be read or written
    kPortError = 4,   // the port has no device, another program holds it, or the line failed
    kNoAnswer = 5,    // the module did not answer
    kWrongPin = 6,    // the module's PIN differs from the one given
    kWriteFailed = 7, // writing to the module failed or the read-back differs; a second Ctrl+C stopped it
    kInterrupted = 130, // Ctrl+C (128 + SIGINT) with the module outside a write: before the write
                        // (nothing sent), or after the write that the first Ctrl+C let finish was verified
};

} // namespace zb40::cli
