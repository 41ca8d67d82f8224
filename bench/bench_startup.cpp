// Start-up figures of the real program: the time from starting the process to
// its main window being mapped on the X display, and the resident memory once
// the window is up. Run on an X display of its own (bench/run.sh uses Xvfb):
//
//   bench_startup <path of zb40-programator> [runs]
//
// Each run starts a fresh copy of the executable in a temporary folder (so its
// default.dan stays there), waits for the MapNotify of the window whose name
// starts with "KALDOR", reads VmRSS from /proc one second later, and closes the
// window the way a window manager does (WM_DELETE_WINDOW). One warm-up run is
// not counted. Prints the median, minimum and maximum of each figure.
#include "ProgramOnDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using bench::Clock;

namespace {

struct Run {
    double startMs;
    double residentMiB;
};

std::optional<Run> runOnce(Display *d, const fs::path &program)
{
    const bench::ProgramCopy copy(program, "/tmp");
    if (!copy.ok()) return std::nullopt;

    XSync(d, True); // forget events of earlier runs
    const auto started = Clock::now();
    const pid_t pid = copy.start();
    if (pid < 0) return std::nullopt;

    std::optional<Run> result;
    const Window window = bench::waitForMainWindow(d, started + std::chrono::seconds(20));
    if (window) {
        const double ms = bench::millisecondsSince(started);
        usleep(1000 * 1000);
        result = Run{ms, bench::residentKiB(pid) / 1024.0};
        bench::askToClose(d, window);
    } else {
        std::fprintf(stderr, "bench_startup: no window appeared\n");
    }
    const auto ending = bench::waitForExit(pid, 10000);
    if (!ending || ending->status != 0) {
        std::fprintf(stderr, "bench_startup: the program did not end cleanly (%s)\n",
                     ending ? std::to_string(ending->status).c_str() : "killed after 10 s");
        result.reset();
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup <zb40-programator> [runs]\n");
        return 2;
    }
    const fs::path program = fs::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Display *d = bench::openDisplay("bench_startup");
    if (!d) return 2;

    std::vector<double> startMs, residentMiB;
    for (int i = 0; i <= runs; ++i) {
        const auto run = runOnce(d, program);
        if (!run) return 1;
        if (i == 0) continue; // warm-up
        startMs.push_back(run->startMs);
        residentMiB.push_back(run->residentMiB);
    }
    bench::printFigure("start to window", startMs, "ms");
    bench::printFigure("resident memory after start-up", residentMiB, "MiB");
    XCloseDisplay(d);
    return 0;
}
