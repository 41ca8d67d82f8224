#include "platform/InstanceMarker.h"

#include "platform/NativeFile.h"

#include <cstdint>

#include <windows.h>

namespace zb40::platform {

InstanceMarker::~InstanceMarker() { release(); }

bool InstanceMarker::acquire(const std::string &name, const std::string & /*lockFolder: POSIX only*/,
                             bool withWindow) {
    release();
    std::wstring wide;
    try {
        wide = wideText(name);
    } catch (const SystemFailure &) {
        return true; // no marker can be made: a first instance
    }
    // 32 bytes backed by the paging file, read-only, its content never used;
    // or, with a window, room for its handle.
    const HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, withWindow ? PAGE_READWRITE : PAGE_READONLY,
                                                0, 32, wide.c_str());
    const DWORD error = ::GetLastError();
    // An elevated first instance's mapping refuses an ordinary user's second
    // one: it exists, so another instance runs.
    if (mapping == nullptr) return error != ERROR_ACCESS_DENIED; // any other failure counts as a first instance
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mapping);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mapping);
    return true;
}

void InstanceMarker::publishWindow(std::intptr_t window) {
    if (handle_ == kNone) return;
    void *view = ::MapViewOfFile(reinterpret_cast<HANDLE>(handle_), FILE_MAP_WRITE, 0, 0, sizeof(std::uint64_t));
    if (!view) return; // a read-only marker: nothing to publish in
    const std::uint64_t value = static_cast<std::uint64_t>(window);
    ::CopyMemory(view, &value, sizeof value);
    ::UnmapViewOfFile(view);
}

bool InstanceMarker::bringHolderForward(const std::string &name) {
    std::wstring wide;
    try {
        wide = wideText(name);
    } catch (const SystemFailure &) {
        return false;
    }
    const HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, wide.c_str());
    if (!mapping) return false;
    std::uint64_t value = 0;
    if (const void *view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof value)) {
        ::CopyMemory(&value, view, sizeof value);
        ::UnmapViewOfFile(view);
    }
    ::CloseHandle(mapping);
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
    if (!window || !::IsWindow(window)) return false;
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    return ::SetForegroundWindow(window) != 0;
}

void InstanceMarker::release() {
    if (handle_ == kNone) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}

} // namespace zb40::platform
