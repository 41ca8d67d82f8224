#include "platform/Terminal.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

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

// In place for the whole run, under every handler installed later: a Ctrl+C,
// Ctrl+Break or a console going away that no later handler takes ends the
// program through the system's own handler (ExitProcess, which runs no atexit
// function), so the code page goes back first. A later handler that takes the
// event (a write under way, ConsoleInterrupts) keeps the program running, and
// this one is not called.
BOOL WINAPI restoreOutputPageOnControl(DWORD) {
    restoreOutputPage();
    return FALSE; // the next handler, at last the system's, does the rest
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
        ::SetConsoleCtrlHandler(restoreOutputPageOnControl, TRUE);
    }
}

void readStandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

} // namespace zb40::platform
