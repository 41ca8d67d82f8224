#include "cli/Console.h"

#include <cstdio>

namespace zb40::cli {

Console::Console() : out(stdout), err_(stderr) {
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

} // namespace zb40::cli
