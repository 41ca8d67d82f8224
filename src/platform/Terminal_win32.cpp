#include "platform/Terminal.h"

#include <cstdlib>

#include <windows.h>

namespace zb40::platform {

// _isatty is true for every character device, NUL among them; only a console
// has a console mode.
bool standardErrorIsTerminal() {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

namespace {

// The console's code page before the program changed it; 0 while unchanged.
UINT gPreviousOutputPage = 0;

// The console is the user's: the programs started in it after this one find
// its code page as it was (cp852 for Polish text in an old batch file).
void restoreOutputPage() {
    if (gPreviousOutputPage != 0) ::SetConsoleOutputCP(gPreviousOutputPage);
}

} // namespace

void useUtf8Console() {
    DWORD mode = 0;
    if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
        !::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode))
        return;
    const UINT previous = ::GetConsoleOutputCP();
    if (previous == CP_UTF8 || previous == 0 || !::SetConsoleOutputCP(CP_UTF8)) return;
    if (gPreviousOutputPage == 0) {
        gPreviousOutputPage = previous;
        std::atexit(restoreOutputPage);
    }
}

} // namespace zb40::platform
