// zb40-wine-start.exe PROGRAM [ARGUMENTS…]: starts a Windows program of this
// project under Wine with zb40-wine-comm.dll (beside this program) loaded
// into it before it runs, and ends with its exit code. The tests, the scripted
// checks and the benchmark start the Windows build so under Wine.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain() {
    // Our own name, then the program's command line as it was given.
    wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        line = std::wcschr(line + 1, L'"');
        line = line ? line + 1 : const_cast<wchar_t *>(L"");
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    if (!*line) {
        std::fwprintf(stderr, L"usage: zb40-wine-start PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    wchar_t library[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, library, MAX_PATH);
    wchar_t *slash = std::wcsrchr(library, L'\\');
    if (!length || !slash || (slash - library) + 20 >= MAX_PATH) return 127;
    std::wcscpy(slash + 1, L"zb40-wine-comm.dll");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Under load Wine now and then refuses a start that succeeds a moment
    // later: a few tries before giving up.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                                 &process);
        if (!started) error = GetLastError();
    }
    if (!started) {
        std::fwprintf(stderr, L"zb40-wine-start: cannot start %ls (%lu)\n", line, error);
        return 127;
    }
    // LoadLibraryW(library) in the new process, before its first thread runs.
    const SIZE_T size = (std::wcslen(library) + 1) * sizeof(wchar_t);
    void *remote = VirtualAllocEx(process.hProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = remote && WriteProcessMemory(process.hProcess, remote, library, size, nullptr)
                        ? CreateRemoteThread(process.hProcess, nullptr, 0, loadLibrary, remote, 0, nullptr)
                        : nullptr;
    DWORD loaded = 0;
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        GetExitCodeThread(thread, &loaded);
        CloseHandle(thread);
    }
    if (!loaded) std::fwprintf(stderr, L"zb40-wine-start: %ls could not be loaded (%lu)\n", library, GetLastError());
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}
