#include "platform/InstanceMarker.h"

#include "platform/NativeFile.h"

#include <windows.h>

namespace zb40::platform {

InstanceMarker::~InstanceMarker() { release(); }

bool InstanceMarker::acquire(const std::string &name, const std::string & /*lockFolder: POSIX only*/) {
    release();
    std::wstring wide;
    try {
        wide = wideText(name);
    } catch (const SystemFailure &) {
        return true; // no marker can be made: a first instance
    }
    // 32 bytes backed by the paging file, read-only; its content is never used.
    const HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, wide.c_str());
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

void InstanceMarker::release() {
    if (handle_ == kNone) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}

} // namespace zb40::platform
