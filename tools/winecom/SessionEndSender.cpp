// zb40-wine-session-end.exe: ends the session for one program the way Windows
// does at a logoff, for the checks that run the Windows build under Wine.
//
//   zb40-wine-session-end.exe PROGRAM.exe [--anyway]
//
// Every top-level window of every process named PROGRAM.exe is asked
// WM_QUERYENDSESSION (ENDSESSION_LOGOFF). When all agree, or with --anyway
// (the user's "log off anyway" on Windows, after it has shown the programs that
// hold the session up with their reasons), each gets WM_ENDSESSION (TRUE), and
// a process still there once its windows have answered is ended, as Windows
// ends it. Otherwise each gets WM_ENDSESSION (FALSE): the session goes on.
// (Wine's own `wineboot --end-session` does the same, but stops at the first
// refusal.) Prints each answer, and the reason a window gave with
// ShutdownBlockReasonCreate where the system keeps it.
// Exit code: 0 the session ended for the program, 1 it refused and goes on,
// 2 no such program or a bad call.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

struct Target {
    DWORD process;
    HWND window;
};

std::vector<DWORD> processesNamed(const wchar_t *name) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (!_wcsicmp(entry.szExeFile, name)) found.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
}

struct Search {
    const std::vector<DWORD> *processes;
    std::vector<Target> *targets;
};

BOOL CALLBACK collect(HWND window, LPARAM parameter) {
    auto *search = reinterpret_cast<Search *>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    for (DWORD p : *search->processes)
        if (p == process) search->targets->push_back({process, window});
    return TRUE;
}

void printTitle(HWND window) {
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    char text[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, title, -1, text, sizeof text, nullptr, nullptr);
    std::printf("%p \"%s\"", static_cast<void *>(window), text);
}

using BlockReasonQuery = BOOL(WINAPI *)(HWND, LPWSTR, DWORD *);

void printBlockReason(HWND window) {
    auto query = reinterpret_cast<BlockReasonQuery>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ShutdownBlockReasonQuery")));
    if (!query) {
        std::printf("  block reason: the system keeps none\n");
        return;
    }
    wchar_t reason[512] = L"";
    DWORD length = 512;
    if (!query(window, reason, &length)) {
        std::printf("  block reason: none (%lu)\n", GetLastError());
        return;
    }
    char text[2048] = "";
    WideCharToMultiByte(CP_UTF8, 0, reason, -1, text, sizeof text, nullptr, nullptr);
    std::printf("  block reason: \"%s\"\n", text);
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && wcscmp(argv[2], L"--anyway") != 0)) {
        std::fprintf(stderr, "usage: zb40-wine-session-end PROGRAM.exe [--anyway]\n");
        return 2;
    }
    const bool anyway = argc == 3;
    const std::vector<DWORD> processes = processesNamed(argv[1]);
    std::vector<Target> targets;
    Search search{&processes, &targets};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    if (targets.empty()) {
        std::printf("no top-level window of %ls\n", argv[1]);
        return 2;
    }

    bool agreed = true;
    for (const Target &t : targets) {
        DWORD_PTR answer = 0;
        const LRESULT sent =
            SendMessageTimeoutW(t.window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &answer);
        std::printf("WM_QUERYENDSESSION to ");
        printTitle(t.window);
        if (!sent) std::printf(": no answer (%lu)\n", GetLastError());
        else std::printf(": %s\n", answer ? "may end" : "refused");
        if (!sent || !answer) {
            agreed = false;
            printBlockReason(t.window);
        }
    }
    std::fflush(stdout);
    const bool ending = agreed || anyway;
    for (const Target &t : targets) {
        DWORD_PTR answer = 0;
        const LRESULT sent = SendMessageTimeoutW(t.window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF,
                                                 SMTO_NORMAL, 60000, &answer);
        std::printf("WM_ENDSESSION (%s) to ", ending ? "TRUE" : "FALSE");
        printTitle(t.window);
        std::printf(sent ? ": answered\n" : ": no answer\n");
    }
    if (!ending) {
        std::printf("the session goes on\n");
        return 1;
    }
    for (DWORD p : processes) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p);
        if (!process) continue;
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 0);
            std::printf("process %lu ended by the session's end\n", p);
        } else {
            std::printf("process %lu had ended by itself\n", p);
        }
        CloseHandle(process);
    }
    return 0;
}
