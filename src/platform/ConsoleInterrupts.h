#pragma once
// Ctrl+C at the console, caught instead of ending the program while a
// ConsoleInterrupts lives: SIGINT on POSIX systems, CTRL_C_EVENT and
// CTRL_BREAK_EVENT (SetConsoleCtrlHandler) on Windows. The handler only counts
// and wakes a waitable object; the program sees it on its event loop:
//  - POSIX: the read end of a pipe, readable after an interrupt (a
//    QSocketNotifier watches it);
//  - Windows: an event, signalled after an interrupt (a QWinEventNotifier
//    watches it).
// On Windows a console that goes away under the program (its window closed,
// a logoff, a shutdown: CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT,
// CTRL_SHUTDOWN_EVENT) counts as a second Ctrl+C, however many came before it
// (the count becomes at least 2), and the system's handler thread then waits
// until this watch ends, at most kConsoleClosingGraceMilliseconds, within the
// 5 s Windows allows: the work under way stops and says how it ended first.
// A program that loads user32 hears a logoff or a shutdown only through its
// top-level windows: while the watch lives, a hidden one (on a thread of its
// own) takes WM_QUERYENDSESSION and WM_ENDSESSION as the console going.
// One instance at a time; the handler in place before it comes back when it ends.
#include <cstdint>

namespace zb40::platform {

inline constexpr unsigned long kConsoleClosingGraceMilliseconds = 4500;

class ConsoleInterrupts {
public:
    ConsoleInterrupts();
    ~ConsoleInterrupts();
    ConsoleInterrupts(const ConsoleInterrupts &) = delete;
    ConsoleInterrupts &operator=(const ConsoleInterrupts &) = delete;

    // False when the system gave no pipe or event: Ctrl+C then ends the
    // program as usual.
    bool watching() const { return watching_; }
    // The file descriptor (POSIX) or event HANDLE (Windows) to wait on.
    std::intptr_t waitable() const { return waitable_; }
    // After the waitable fired: makes it wait again and gives the number of
    // interrupts that came since the last call.
    int take();
    // Every interrupt since the watch began, taken or not.
    int count() const;

private:
    bool watching_ = false;
    std::intptr_t waitable_ = -1;
    int taken_ = 0;
};

} // namespace zb40::platform
