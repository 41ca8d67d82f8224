// zb40-wine-comm.dll: gives WaitCommEvent under Wine the completion that
// Windows gives it, for the tests that run the Windows build under Wine.
//
// On Windows an overlapped WaitCommEvent on a handle bound to an I/O
// completion port always ends in a completion packet, also when it finishes
// at once. QSerialPort's Windows backend waits for exactly that packet (its
// OVERLAPPED has no event). Wine 8.0 never queues one for WaitCommEvent: with
// no event it even waits in the calling thread until something arrives. So a
// QSerialPort under Wine never starts a read and receives nothing.
//
// Loaded into a process (zb40-wine-start.exe does that before the process
// runs), this library replaces WaitCommEvent and CreateIoCompletionPort in
// the import tables of the process's own modules (not the system's): it
// remembers which port and key each handle was bound to, runs each overlapped
// WaitCommEvent in a thread of its own with an event, and queues the packet
// Windows would queue when the wait ends. Reads and writes are Wine's own.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

using WaitCommEventFn = BOOL(WINAPI *)(HANDLE, LPDWORD, LPOVERLAPPED);
using CreateIoCompletionPortFn = HANDLE(WINAPI *)(HANDLE, HANDLE, ULONG_PTR, DWORD);

WaitCommEventFn systemWaitCommEvent;
bool trace = false;
CreateIoCompletionPortFn systemCreateIoCompletionPort;

struct Binding {
    HANDLE file;
    HANDLE port;
    ULONG_PTR key;
};
constexpr int kBindings = 256;
Binding bindings[kBindings];
SRWLOCK bindingsLock = SRWLOCK_INIT;

HANDLE WINAPI createIoCompletionPort(HANDLE file, HANDLE port, ULONG_PTR key, DWORD threads) {
    HANDLE result = systemCreateIoCompletionPort(file, port, key, threads);
    if (result && file != INVALID_HANDLE_VALUE) {
        AcquireSRWLockExclusive(&bindingsLock);
        int slot = -1;
        for (int i = 0; i < kBindings; ++i) {
            if (bindings[i].file == file) {
                slot = i;
                break;
            }
            if (slot < 0 && !bindings[i].file) slot = i;
        }
        if (slot >= 0) bindings[slot] = {file, result, key};
        ReleaseSRWLockExclusive(&bindingsLock);
    }
    return result;
}

struct Wait {
    HANDLE file;
    DWORD *events;
    OVERLAPPED *overlapped;
    HANDLE port;
    ULONG_PTR key;
};

DWORD WINAPI waitInThread(void *parameter) {
    const Wait wait = *static_cast<Wait *>(parameter);
    delete static_cast<Wait *>(parameter);
    // Wine ends a wait early, with no event, when it cannot read the modem
    // lines or the line's counters (a pseudo-terminal has neither): the wait
    // is made again, as long as the handle is open, until an event comes.
    DWORD events = 0;
    for (;;) {
        OVERLAPPED own{};
        own.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD transferred = 0;
        events = 0;
        BOOL ended = systemWaitCommEvent(wait.file, &events, &own);
        if (!ended && GetLastError() == ERROR_IO_PENDING) ended = GetOverlappedResult(wait.file, &own, &transferred, TRUE);
        const DWORD error = ended ? 0 : GetLastError();
        CloseHandle(own.hEvent);
        if (trace) std::fprintf(stderr, "zb40-wine-comm: wait on %p ended %d (%lu), events %lu\n", wait.file, ended, error, events);
        if (ended && events) break;
        DWORD mask = 0;
        if (!GetCommMask(wait.file, &mask)) return 0; // closed: no packet
        if (ended) break;                             // the mask changed: completed with no events
        Sleep(2);
    }
    *wait.events = events;
    wait.overlapped->Internal = 0;
    wait.overlapped->InternalHigh = sizeof(DWORD);
    const BOOL posted = PostQueuedCompletionStatus(wait.port, sizeof(DWORD), wait.key, wait.overlapped);
    if (trace) std::fprintf(stderr, "zb40-wine-comm: completion of %p queued %d\n", wait.file, posted);
    return 0;
}

BOOL WINAPI waitCommEvent(HANDLE file, LPDWORD events, LPOVERLAPPED overlapped) {
    HANDLE port = nullptr;
    ULONG_PTR key = 0;
    AcquireSRWLockShared(&bindingsLock);
    for (const Binding &b : bindings) {
        if (b.file == file) {
            port = b.port;
            key = b.key;
            break;
        }
    }
    ReleaseSRWLockShared(&bindingsLock);
    if (trace) std::fprintf(stderr, "zb40-wine-comm: WaitCommEvent on %p, port %p\n", file, port);
    if (!overlapped || !port) return systemWaitCommEvent(file, events, overlapped);
    auto *wait = new Wait{file, events, overlapped, port, key};
    HANDLE thread = CreateThread(nullptr, 0, waitInThread, wait, 0, nullptr);
    if (!thread) {
        delete wait;
        return systemWaitCommEvent(file, events, overlapped);
    }
    CloseHandle(thread);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

int replaceImports(HMODULE module) {
    auto *base = reinterpret_cast<BYTE *>(module);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return 0;
    int replaced = 0;
    for (auto *d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); d->Name; ++d) {
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const char *name = reinterpret_cast<const char *>(
                reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData)->Name);
            ULONG_PTR replacement = 0;
            if (!std::strcmp(name, "WaitCommEvent")) replacement = reinterpret_cast<ULONG_PTR>(&waitCommEvent);
            else if (!std::strcmp(name, "CreateIoCompletionPort"))
                replacement = reinterpret_cast<ULONG_PTR>(&createIoCompletionPort);
            if (!replacement) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), PAGE_READWRITE, &protection);
            slots->u1.Function = replacement;
            VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), protection, &protection);
            ++replaced;
        }
    }
    return replaced;
}

// Wine's system modules forward these calls through their own import tables:
// only the program's modules are changed.
bool isSystemModule(HMODULE module) {
    wchar_t path[MAX_PATH];
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || !GetModuleFileNameW(module, path, MAX_PATH)) return true;
    return _wcsnicmp(path, system, length) == 0;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    HMODULE kernel = GetModuleHandleW(L"kernelbase.dll");
    if (!kernel) kernel = GetModuleHandleW(L"kernel32.dll");
    systemWaitCommEvent = reinterpret_cast<WaitCommEventFn>(reinterpret_cast<void *>(GetProcAddress(kernel, "WaitCommEvent")));
    systemCreateIoCompletionPort = reinterpret_cast<CreateIoCompletionPortFn>(
        reinterpret_cast<void *>(GetProcAddress(kernel, "CreateIoCompletionPort")));
    if (!systemWaitCommEvent || !systemCreateIoCompletionPort) return TRUE;
    HMODULE modules[1024];
    DWORD bytes = 0;
    int replaced = 0;
    if (EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes))
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i)
            if (modules[i] != self && !isSystemModule(modules[i])) replaced += replaceImports(modules[i]);
    trace = std::getenv("ZB40_WINE_COMM_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "zb40-wine-comm: %d imports replaced\n", replaced);
    return TRUE;
}
