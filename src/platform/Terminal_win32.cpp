#include "platform/Terminal.h"

#include <windows.h>

namespace zb40::platform {

// _isatty is true for every character device, NUL among them; only a console
// has a console mode.
bool standardErrorIsTerminal() {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

void useUtf8Console() {
    DWORD mode = 0;
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
        ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode))
        ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace zb40::platform
