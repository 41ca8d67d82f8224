// The real program with a huge sparse default.dan beside it: how long it takes
// to start and to end, how much memory it takes at its peak, and what is left
// of the file on disk. Run on an X display of its own (bench/run.sh uses Xvfb):
//
//   bench_default_file <path of zb40-programator> [size in MiB] [runs]
//
// Size 2048 and 3 runs unless given. Each run puts a fresh copy of the
// executable in a folder under $ZB40_BENCH_DIR (default /var/tmp, a disk
// rather than memory), with a default.dan of the given size that holds only a
// hole and 16 marked bytes at its end. The program is started, its window
// closed the way a window manager does, and its end awaited. Printed per run
// and as medians:
//   - start to window, and the time from the close request to the process's end;
//   - peak resident memory of the whole run (the kernel's ru_maxrss);
//   - default.dan afterwards: its length, the space it takes on disk, and
//     whether the marked bytes at its end are still there.
#include "ProgramOnDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bench::Clock;

namespace {

const char kTail[] = "zb40 bench tail."; // 16 bytes at the end of the file
constexpr off_t kTailSize = 16;

bool makeSparseFile(const fs::path &file, off_t size)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, size) == 0 && ::pwrite(fd, kTail, kTailSize, size - kTailSize) == kTailSize;
    return ::close(fd) == 0 && ok;
}

struct FileState {
    off_t size = -1;
    double onDiskKiB = -1;
    bool tailKept = false;
};

FileState fileState(const fs::path &file)
{
    FileState state;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return state;
    state.size = st.st_size;
    state.onDiskKiB = double(st.st_blocks) * 512 / 1024.0;
    char tail[kTailSize] = {};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        state.tailKept = st.st_size >= kTailSize &&
                         ::pread(fd, tail, kTailSize, st.st_size - kTailSize) == kTailSize &&
                         std::memcmp(tail, kTail, kTailSize) == 0;
        ::close(fd);
    }
    return state;
}

struct Run {
    double startMs, exitMs, peakMiB;
    FileState after;
};

std::optional<Run> runOnce(Display *d, const fs::path &program, const fs::path &parent, off_t size)
{
    const bench::ProgramCopy copy(program, parent);
    if (!copy.ok()) {
        std::fprintf(stderr, "bench_default_file: cannot make a folder under %s\n", parent.c_str());
        return std::nullopt;
    }
    const fs::path file = copy.folder() / "default.dan";
    if (!makeSparseFile(file, size)) {
        std::fprintf(stderr, "bench_default_file: cannot make %s\n", file.c_str());
        return std::nullopt;
    }

    XSync(d, True); // forget events of earlier runs
    const auto started = Clock::now();
    const pid_t pid = copy.start();
    if (pid < 0) return std::nullopt;
    const Window window = bench::waitForMainWindow(d, started + std::chrono::seconds(60));
    Run run{};
    if (window) {
        run.startMs = bench::millisecondsSince(started);
        usleep(500 * 1000);
    } else {
        std::fprintf(stderr, "bench_default_file: no window appeared\n");
        kill(pid, SIGKILL);
    }
    const auto closing = Clock::now();
    if (window) bench::askToClose(d, window);
    const auto ending = bench::waitForExit(pid, 600 * 1000);
    if (!window || !ending || ending->status != 0) {
        if (window)
            std::fprintf(stderr, "bench_default_file: the program did not end cleanly (%s)\n",
                         ending ? std::to_string(ending->status).c_str() : "killed after 600 s");
        return std::nullopt;
    }
    run.exitMs = bench::millisecondsSince(closing);
    run.peakMiB = double(ending->usage.ru_maxrss) / 1024.0;
    run.after = fileState(file);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_default_file <zb40-programator> [size in MiB] [runs]\n");
        return 2;
    }
    const fs::path program = fs::absolute(argv[1]);
    const long sizeMiB = argc > 2 ? std::max(1L, std::atol(argv[2])) : 2048;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const char *dir = std::getenv("ZB40_BENCH_DIR");
    const fs::path parent = dir && *dir ? dir : "/var/tmp";
    const off_t size = off_t(sizeMiB) * 1024 * 1024;

    Display *d = bench::openDisplay("bench_default_file");
    if (!d) return 2;

    std::printf("default.dan of %ld MiB (sparse) in %s\n", sizeMiB, parent.c_str());
    std::vector<double> startMs, exitMs, peakMiB;
    for (int i = 0; i < runs; ++i) {
        const auto run = runOnce(d, program, parent, size);
        if (!run) return 1;
        std::printf("run %d: start %.0f ms, exit %.0f ms, peak resident %.1f MiB; default.dan afterwards %lld bytes "
                    "(%s), %.0f KiB on disk, end bytes %s\n",
                    i + 1, run->startMs, run->exitMs, run->peakMiB, static_cast<long long>(run->after.size),
                    run->after.size == size ? "length kept" : "LENGTH CHANGED", run->after.onDiskKiB,
                    run->after.tailKept ? "kept" : "LOST");
        startMs.push_back(run->startMs);
        exitMs.push_back(run->exitMs);
        peakMiB.push_back(run->peakMiB);
    }
    bench::printFigure("start to window with a huge default.dan", startMs, "ms");
    bench::printFigure("close request to end of process", exitMs, "ms");
    bench::printFigure("peak resident memory of the run", peakMiB, "MiB");
    XCloseDisplay(d);
    return 0;
}
