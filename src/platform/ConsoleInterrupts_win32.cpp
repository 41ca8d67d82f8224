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

// The console, or the session, is going: as a second Ctrl+C (the count
// becomes at least 2), then, on the system's thread, wait until the watch ends
// (the work stops after the character under way and says how it ended: the
// write's .wynik), within the time the system allows.
void workMustEnd() {
    const HANDLE event = gEvent.load();
    if (!event) return;
    gClosing.store(true);
    int seen = gInterrupts.load();
    while (!gInterrupts.compare_exchange_weak(seen, seen < 2 ? 2 : seen + 1)) {
    }
    ::SetEvent(event);
    // Until the watch ends (or the program ends, this thread with it).
    if (const HANDLE done = gDone.load()) ::WaitForSingleObject(done, kConsoleClosingGraceMilliseconds);
}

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
    // The console window is being closed: the system ends the program once
    // this returns (or after about 5 s).
    workMustEnd();
    return TRUE;
}

// A program that loads user32 (Qt Core does) gets no CTRL_LOGOFF_EVENT or
// CTRL_SHUTDOWN_EVENT: the session's end reaches it only as WM_QUERYENDSESSION
// and WM_ENDSESSION to its top-level windows. A hidden one, on a thread of its
// own (its answer may wait for the work, which runs on the program's thread),
// hears them while the watch lives; both count as the console going.
constexpr wchar_t kSessionWindowClass[] = L"zb40ctl.SessionEnd";

LRESULT CALLBACK onSessionWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        workMustEnd();
        return TRUE; // the work has ended (or had its time): the session may end
    case WM_ENDSESSION:
        if (wParam) workMustEnd();
        return 0;
    case WM_CLOSE: ::DestroyWindow(window); return 0;
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    default: return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

struct SessionWindow {
    HANDLE thread = nullptr;
    std::atomic<HWND> window{nullptr};
    HANDLE ready = nullptr;
};
SessionWindow gSessionWindow;

DWORD WINAPI runSessionWindow(LPVOID) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW kind{};
    kind.lpfnWndProc = onSessionWindowMessage;
    kind.hInstance = instance;
    kind.lpszClassName = kSessionWindowClass;
    ::RegisterClassW(&kind); // already there from an earlier watch: the same class
    // Top-level (a message-only window hears no broadcast) and never shown.
    const HWND window = ::CreateWindowExW(0, kSessionWindowClass, L"zb40ctl", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                          nullptr, instance, nullptr);
    gSessionWindow.window.store(window);
    ::SetEvent(gSessionWindow.ready);
    if (!window) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

// Without the window, only the console's own events are heard.
void startSessionWindow() {
    gSessionWindow.ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!gSessionWindow.ready) return;
    gSessionWindow.thread = ::CreateThread(nullptr, 0, runSessionWindow, nullptr, 0, nullptr);
    if (gSessionWindow.thread) ::WaitForSingleObject(gSessionWindow.ready, INFINITE);
    ::CloseHandle(gSessionWindow.ready);
    gSessionWindow.ready = nullptr;
}

void stopSessionWindow() {
    if (!gSessionWindow.thread) return;
    if (const HWND window = gSessionWindow.window.exchange(nullptr)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(gSessionWindow.thread, INFINITE);
    ::CloseHandle(gSessionWindow.thread);
    gSessionWindow.thread = nullptr;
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
    startSessionWindow();
}

ConsoleInterrupts::~ConsoleInterrupts() {
    if (!watching_) return;
    if (gClosing.load()) {
        // The console or the session is going and the system's thread waits
        // for this: let it return. The handler and the window stay in place
        // (removing them would wait for that thread), and so do their events,
        // until the program ends.
        ::SetEvent(gDone.load());
        return;
    }
    stopSessionWindow();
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
