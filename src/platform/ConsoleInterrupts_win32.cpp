#include "platform/ConsoleInterrupts.h"

#include <windows.h>

#include <atomic>

namespace zb40::platform {

namespace {

// The console runs the handler on a thread of its own: it only counts and
// signals the event.
std::atomic<int> gInterrupts{0};
std::atomic<HANDLE> gEvent{nullptr};
// Signalled when the watch ends: the work that the console's going stopped has
// finished (a write's .wynik is written while the watch lives).
std::atomic<HANDLE> gDone{nullptr};
// A console that goes away is being handled: the handler thread waits.
std::atomic<bool> gClosing{false};

BOOL WINAPI onConsoleControl(DWORD type) {
    const bool consoleGoing = type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
    if (!consoleGoing && type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    const HANDLE event = gEvent.load();
    if (!event) return FALSE;
    if (!consoleGoing) {
        gInterrupts.fetch_add(1);
        ::SetEvent(event);
        return TRUE;
    }
    // The console window is being closed, or the user logs off: the system
    // ends the program once this returns (or after about 5 s). As a second
    // Ctrl+C: the work stops after the character under way and says how it
    // ended (the write's .wynik); this thread gives it that long.
    gClosing.store(true);
    int seen = gInterrupts.load();
    while (!gInterrupts.compare_exchange_weak(seen, seen < 2 ? 2 : seen + 1)) {
    }
    ::SetEvent(event);
    // Until the watch ends (or the program ends, this thread with it).
    if (const HANDLE done = gDone.load()) ::WaitForSingleObject(done, kConsoleClosingGraceMilliseconds);
    return TRUE;
}

} // namespace

ConsoleInterrupts::ConsoleInterrupts() {
    // Manual reset: it stays signalled until take() has seen the news.
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) return;
    const HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) {
        ::CloseHandle(event);
        return;
    }
    gInterrupts.store(0);
    gClosing.store(false);
    gDone.store(done);
    gEvent.store(event);
    if (!::SetConsoleCtrlHandler(onConsoleControl, TRUE)) {
        gEvent.store(nullptr);
        ::CloseHandle(gDone.exchange(nullptr));
        ::CloseHandle(event);
        return;
    }
    waitable_ = reinterpret_cast<std::intptr_t>(event);
    watching_ = true;
}

ConsoleInterrupts::~ConsoleInterrupts() {
    if (!watching_) return;
    if (gClosing.load()) {
        // The console is going and its handler thread waits for this: let it
        // return. The handler stays in place (removing it would wait for the
        // handler thread), and so do its events, until the program ends.
        ::SetEvent(gDone.load());
        return;
    }
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
    gEvent.store(nullptr);
    ::CloseHandle(gDone.exchange(nullptr));
    ::CloseHandle(reinterpret_cast<HANDLE>(waitable_));
}

int ConsoleInterrupts::take() {
    if (!watching_) return 0;
    ::ResetEvent(reinterpret_cast<HANDLE>(waitable_));
    const int now = count();
    const int news = now - taken_;
    taken_ = now;
    return news;
}

int ConsoleInterrupts::count() const { return gInterrupts.load(); }

} // namespace zb40::platform
