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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string windowName(Display *d, Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return name;
}

// Waits for the next X event up to the deadline; false when time ran out.
bool nextEvent(Display *d, XEvent &ev, Clock::time_point deadline)
{
    while (!XPending(d)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    XNextEvent(d, &ev);
    return true;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void askToClose(Display *d, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

// Exit status of the child, or nullopt when it did not end in time (then killed).
std::optional<int> waitForExit(pid_t pid, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

struct Run {
    double startMs;
    double residentMiB;
};

std::optional<Run> runOnce(Display *d, const fs::path &program)
{
    char folderTemplate[] = "/tmp/zb40-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) return std::nullopt;
    const fs::path folder = folderTemplate;
    const fs::path copy = folder / "zb40-programator";
    fs::copy_file(program, copy);
    fs::create_directory(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    XSync(d, True); // forget events of earlier runs
    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(copy.c_str(), copy.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }

    std::optional<Run> result;
    Window window = 0;
    XEvent ev;
    const auto deadline = started + std::chrono::seconds(20);
    while (!window && nextEvent(d, ev, deadline)) {
        if (ev.type == MapNotify && windowName(d, ev.xmap.window).rfind("KALDOR", 0) == 0) {
            window = ev.xmap.window;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            usleep(1000 * 1000);
            result = Run{ms, residentKiB(pid) / 1024.0};
        }
    }
    if (window) askToClose(d, window);
    else std::fprintf(stderr, "bench_startup: no window appeared\n");
    const auto exitCode = waitForExit(pid, 10000);
    if (!exitCode || *exitCode != 0) {
        std::fprintf(stderr, "bench_startup: the program did not end cleanly (%s)\n",
                     exitCode ? std::to_string(*exitCode).c_str() : "killed after 10 s");
        result.reset();
    }
    fs::remove_all(folder);
    return result;
}

void printFigure(const char *name, std::vector<double> v, const char *unit)
{
    std::sort(v.begin(), v.end());
    std::printf("%s: %.1f %s (median of %zu; min %.1f, max %.1f)\n", name, v[v.size() / 2], unit, v.size(), v.front(),
                v.back());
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
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_startup: no X display (run it under xvfb-run)\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);

    std::vector<double> startMs, residentMiB;
    for (int i = 0; i <= runs; ++i) {
        const auto run = runOnce(d, program);
        if (!run) return 1;
        if (i == 0) continue; // warm-up
        startMs.push_back(run->startMs);
        residentMiB.push_back(run->residentMiB);
    }
    printFigure("start to window", startMs, "ms");
    printFigure("resident memory after start-up", residentMiB, "MiB");
    XCloseDisplay(d);
    return 0;
}
