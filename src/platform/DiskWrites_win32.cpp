#include "platform/DiskWrites.h"

#include <algorithm>

#include <windows.h>

namespace zb40::platform {

namespace {

// A target that another program holds: an open refused with a sharing or lock
// violation, or ReplaceFileW unable to remove it (the files keep their names
// then). Waiting for it is worth it; the move below would meet the same hold.
bool heldByAnother(int code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

unsigned long whileHeld(int code) { return heldByAnother(code) ? kPatienceMilliseconds : 0; }

// Once ReplaceFileW has removed the target, the new file is the only copy:
// every refusal that may pass is waited out as long as a held file is.
unsigned long whileTargetGone(int code) { return momentaryPatience(code) ? kPatienceMilliseconds : 0; }

} // namespace

WriteResult DiskWrites::writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    DWORD written = 0;
    const DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
    if (!::WriteFile(reinterpret_cast<HANDLE>(file.native()), data, chunk, &written, &at))
        return {0, static_cast<int>(::GetLastError())};
    return {written, 0};
}

int DiskWrites::sync(FileHandle &file) {
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(file.native())) ? 0 : static_cast<int>(::GetLastError());
}

int DiskWrites::replace(const std::string &fromPath, const std::string &toPath) {
    std::wstring from;
    std::wstring to;
    try {
        from = widePath(fromPath);
        to = widePath(toPath);
    } catch (const SystemFailure &failure) {
        return failure.code();
    }
    // An existing target keeps what the system keeps of a file across a
    // replacement (its access control list, owner, streams, creation time).
    bool replaced = false;
    DWORD error = NO_ERROR;
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
        replaced = withPatience(
            [&] {
                // Another program's hold shows on an open as the replacement
                // needs it; ReplaceFileW is tried only once it would pass.
                const HANDLE held = ::CreateFileW(to.c_str(), GENERIC_READ | DELETE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (held == INVALID_HANDLE_VALUE) return false;
                ::CloseHandle(held);
                // A share that cannot set the old file's access control list
                // on the new one is no reason to refuse the new content.
                return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                      REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS |
                                          REPLACEFILE_IGNORE_ACL_ERRORS,
                                      nullptr, nullptr) != 0;
            },
            whileHeld);
        error = replaced ? NO_ERROR : ::GetLastError();
    }
    if (!replaced) {
        if (heldByAnother(static_cast<int>(error))) return static_cast<int>(error);
        // No target, a file system that cannot replace (ERROR_ACCESS_DENIED
        // from a network share among them), or ReplaceFileW removed the target
        // and could not move the new file in (no backup name given): the new
        // file is moved over, or into the empty place.
        const bool targetGone = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        replaced = withPatience(
            [&] { return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; },
            targetGone ? whileTargetGone : momentaryPatience);
        if (!replaced) return static_cast<int>(targetGone ? error : ::GetLastError());
    }
    // A rename within one drive is not put on the disk by the flags above:
    // the target's entry is flushed through the file itself. Its bytes are on
    // the disk already, so a failure here changes nothing of the save.
    const HANDLE target = ::CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target != INVALID_HANDLE_VALUE) {
        ::FlushFileBuffers(target);
        ::CloseHandle(target);
    }
    return 0;
}

} // namespace zb40::platform
