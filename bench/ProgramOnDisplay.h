#pragma once
// The real program on an X display, watched from outside its process: a fresh
// copy started in a folder of its own, its main window found by the caption,
// closed the way a window manager closes it, and its end awaited.
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace bench {

using Clock = std::chrono::steady_clock;

// A temporary folder holding a copy of the program; removed with the object.
class ProgramCopy {
public:
    // Makes the folder under `parent` and copies `program` into it.
    ProgramCopy(const std::filesystem::path &program, const std::filesystem::path &parent);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy &) = delete;
    ProgramCopy &operator=(const ProgramCopy &) = delete;

    bool ok() const { return !folder_.empty(); }
    const std::filesystem::path &folder() const { return folder_; }
    const std::filesystem::path &executable() const { return executable_; }

    // Starts the copy on the X display with a home and runtime folder inside
    // the folder; returns the process id, or -1.
    pid_t start() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path executable_;
};

// The X display, told to report windows being mapped; null (with a message
// naming `benchmark`) when there is none.
Display *openDisplay(const char *benchmark);

// The main window ("KALDOR …") once it is mapped, or 0 when none appeared by
// `deadline`. Call XSync(d, True) before starting the program.
Window waitForMainWindow(Display *d, Clock::time_point deadline);

// Sends WM_DELETE_WINDOW, as a window manager does when the user closes it.
void askToClose(Display *d, Window w);

// Resident memory of a running process, from /proc; -1 when unknown.
long residentKiB(pid_t pid);

struct Ending {
    int status;    // exit status, or 128 + signal
    rusage usage;  // of the whole process; ru_maxrss is its peak resident memory in KiB
};

// Waits up to `ms` for the process to end; kills it and gives nothing when it did not.
std::optional<Ending> waitForExit(pid_t pid, int ms);

double millisecondsSince(Clock::time_point t);

// Prints "<name>: <median> <unit> (median of n; min …, max …)" on a line of its own.
void printFigure(const char *name, std::vector<double> values, const char *unit);

} // namespace bench
