/*
 * Runs a copied program as a child process and watches it through two channels: X events for its
 * window, and the process id for its memory use and its end. The root window's notifications are
 * selected in openDisplay, so that call has to come before start, or the mapping could go unseen.
 * After the window is found, askToClose only posts a request; waitForExit then collects the child.
 * The ProgramCopy has to outlive the process, because its destructor deletes the folder the child
 * uses as its home.
 */
#include "ProgramOnDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bench {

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
    // Xlib may already have read events into its own queue, where poll on the socket would not see
    // them, so the queue is checked before each sleep.
    while (!XPending(d)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    XNextEvent(d, &ev);
    return true;
}

} // namespace

ProgramCopy::ProgramCopy(const fs::path &program, const fs::path &parent)
{
    std::string folderTemplate = (parent / "zb40-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure folder_ stays empty, which is what ok() tests.
    if (!mkdtemp(folderTemplate.data())) return;
    folder_ = folderTemplate;
    executable_ = folder_ / "zb40-programator";
    std::error_code error;
    fs::copy_file(program, executable_, error);
    fs::create_directory(folder_ / "runtime", error);
    fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) {
        fs::remove_all(folder_, error);
        folder_.clear();
    }
}

ProgramCopy::~ProgramCopy()
{
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

pid_t ProgramCopy::start() const
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        // Forces Qt's X11 backend, since a window on another platform would never be reported on
        // the watched display.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(executable_.c_str(), executable_.c_str(), static_cast<char *>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent, and waitForExit reports status 127.
        _exit(127);
    }
    return pid;
}

Display *openDisplay(const char *benchmark)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "%s: no X display (run it under xvfb-run)\n", benchmark);
        return nullptr;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    return d;
}

Window waitForMainWindow(Display *d, Clock::time_point deadline)
{
    XEvent ev;
    while (nextEvent(d, ev, deadline))
        if (ev.type == MapNotify && windowName(d, ev.xmap.window).rfind("KALDOR", 0) == 0) return ev.xmap.window;
    return 0;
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
    // waitForExit makes no Xlib call, so without this flush the request could stay in the output
    // buffer.
    XFlush(d);
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::optional<Ending> waitForExit(pid_t pid, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    rusage usage{};
    while (Clock::now() < deadline) {
        // WNOHANG makes wait4 return 0 while the child still runs. A child killed by signal 11
        // gives 128 + 11 = 139.
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            return Ending{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage};
        usleep(2000);
    }
    kill(pid, SIGKILL);
    // Collects the killed child so that no zombie remains.
    waitpid(pid, &status, 0);
    return std::nullopt;
}

double millisecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void printFigure(const char *name, std::vector<double> v, const char *unit)
{
    std::sort(v.begin(), v.end());
    // Needs at least one value. With an even count the upper middle one is taken: of 4 sorted
    // values, v[2], the third.
    std::printf("%s: %.1f %s (median of %zu; min %.1f, max %.1f)\n", name, v[v.size() / 2], unit, v.size(), v.front(),
                v.back());
}

} // namespace bench
