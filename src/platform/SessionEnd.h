#pragma once
// The end of the user's session (logoff, shutdown, a restart for an update)
// as a program with a window sees it. Windows asks every top-level window
// whether the session may end (WM_QUERYENDSESSION), then tells it whether it
// ends (WM_ENDSESSION); once the program has answered the second with "it
// ends", the system may end the program at any moment. A window that refuses
// the question gives the system a reason to show (ShutdownBlockReasonCreate).
// Other systems tell a program nothing through its window: every message is
// Other, and blocking does nothing.
#include <cstdint>
#include <string>

namespace zb40::platform {

struct SessionMessage {
    enum Kind {
        Other,        // not about the session
        QueryEnd,     // may the session end?
        End,          // it ends: the program goes once this is answered
        EndCancelled, // it does not end after all
    };
    Kind kind = Other;
    std::intptr_t window = 0; // the window it was sent to (a HWND)
};

// What a message of the window system (on Windows the MSG that Qt's native
// event filter hands over) says about the session.
SessionMessage sessionMessage(const void *message);

// While blocked, the system names `reason` (UTF-8) for `window` (a HWND) when
// the session is to end; allowSessionEnd takes the reason back.
void blockSessionEnd(std::intptr_t window, const std::string &reason);
void allowSessionEnd(std::intptr_t window);

} // namespace zb40::platform
