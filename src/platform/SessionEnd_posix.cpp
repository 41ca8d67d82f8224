#include "platform/SessionEnd.h"

namespace zb40::platform {

// The window system here says nothing about the session through a window: a
// logout ends the program with SIGHUP or SIGTERM (see ConsoleInterrupts for
// zb40ctl) or by closing its windows.
SessionMessage sessionMessage(const void *) { return {}; }

void blockSessionEnd(std::intptr_t, const std::string &) {}

void allowSessionEnd(std::intptr_t) {}

} // namespace zb40::platform
