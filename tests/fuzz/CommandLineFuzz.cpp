// libFuzzer target for zb40ctl's command line (built by scripts/fuzz.sh, in
// the clang build of the window targets). The input is the argument vector
// after the program's name, its arguments separated by zero bytes. The tool
// parses it and stops there: nothing is read, written or sent. What must
// hold: never a crash; the exit status is success (a command parsed, or help)
// or the usage error's; a usage error says so on standard error, with where
// the help is; and nothing of the arguments reaches the output raw: both
// outputs are UTF-8 without any control character but the line end.
#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "core/ShownText.h"

#include "FuzzCheck.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using zb40fuzz::check;

// Standard output or error sent to a file in memory while the tool runs.
class Captured {
public:
    explicit Captured(int fd) : fd_(fd), saved_(::dup(fd)), file_(::memfd_create("zb40-fuzz-output", 0)) {
        check(saved_ >= 0 && file_ >= 0, "no file for the output");
        ::dup2(file_, fd_);
    }
    // The bytes written, the descriptor given back.
    std::string end() {
        ::dup2(saved_, fd_);
        ::close(saved_);
        std::string bytes(std::size_t(::lseek(file_, 0, SEEK_END)), '\0');
        check(::pread(file_, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()), "the output cannot be read");
        ::close(file_);
        return bytes;
    }

private:
    int fd_, saved_, file_;
};

bool shownWhole(const std::string &output) {
    std::string withoutLineEnds = output;
    for (char &c : withoutLineEnds)
        if (c == '\n') c = ' ';
    return zb40::shownText(withoutLineEnds) == withoutLineEnds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static int argc = 1;
    static char name[] = "zb40ctl";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        auto *a = new QCoreApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zb40-programator"));
        return a;
    }();
    (void)app;

    QStringList arguments{QStringLiteral("zb40ctl")};
    std::string argument;
    for (std::size_t i = 0; i <= size && arguments.size() < 64; ++i) {
        if (i == size || data[i] == 0) {
            arguments << QString::fromUtf8(argument.data(), qsizetype(argument.size()));
            argument.clear();
        } else {
            argument += char(data[i]);
        }
    }

    std::fflush(stdout);
    std::fflush(stderr);
    Captured out(STDOUT_FILENO), err(STDERR_FILENO);
    const int status = zb40::cli::runTool(arguments, zb40::cli::ToolRun::ParseOnly);
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string errors = err.end();
    const std::string output = out.end();

    check(status == zb40::cli::kSuccess || status == zb40::cli::kUsage, "neither parsed nor a usage error");
    if (status == zb40::cli::kUsage) {
        check(errors.rfind("zb40ctl: ", 0) == 0, "a usage error without its message");
        check(errors.find("\nPomoc: zb40ctl ") != std::string::npos, "a usage error that does not say where the help is");
    } else {
        check(errors.empty(), "a message beside a parsed command");
    }
    check(shownWhole(output), "a control character or a byte that is no UTF-8 on standard output");
    check(shownWhole(errors), "a control character or a byte that is no UTF-8 on standard error");
    return 0;
}
