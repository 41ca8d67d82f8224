#include "platform/ConsoleInterrupts.h"

#include <windows.h>

#include <atomic>

namespace zb40::platform {

namespace {

// The console runs the handler on a thread of its own: it only counts and
// signals the event.
std::atomic<int> gInterrupts{0};
std::atomic<HANDLE> gEvent{nullptr};

BOOL WINAPI onConsoleControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE; // closing, logoff: as usual
    const HANDLE event = gEvent.load();
    if (!event) return FALSE;
    gInterrupts.fetch_add(1);
    ::SetEvent(event);
    return TRUE;
}

} // namespace

ConsoleInterrupts::ConsoleInterrupts() {
    // Manual reset: it stays signalled until take() has seen the news.
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) return;
    gInterrupts.store(0);
    gEvent.store(event);
    if (!::SetConsoleCtrlHandler(onConsoleControl, TRUE)) {
        gEvent.store(nullptr);
        ::CloseHandle(event);
        return;
    }
    waitable_ = reinterpret_cast<std::intptr_t>(event);
    watching_ = true;
}

ConsoleInterrupts::~ConsoleInterrupts() {
    if (!watching_) return;
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
    gEvent.store(nullptr);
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
