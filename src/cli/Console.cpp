/*
 * Wraps standard output and standard error as UTF-8 text streams and flushes them so that results
 * and messages appear in the order they were written.
 */
#include "cli/Console.h"

#include "platform/Terminal.h"

#include <cstdio>

namespace zb40::cli {

Console::Console() : out(stdout), err_(stderr) {
    platform::useUtf8Console();
    out.setEncoding(QStringConverter::Utf8);
    err_.setEncoding(QStringConverter::Utf8);
}

Console::~Console() {
    out.flush();
    err_.flush();
}

void Console::message(const QString &text) {
    out.flush(); // results written so far come before the message
    err_ << kToolName << ": " << text << '\n';
    err_.flush();
}

void Console::progress(const QString &text) {
    err_ << text;
    // Progress text may have no line end, so it is flushed at once.
    err_.flush();
}

bool Console::errorIsTerminal() const { return platform::standardErrorIsTerminal(); }

} // namespace zb40::cli
