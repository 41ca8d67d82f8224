/*
 * Wraps Win32 file calls, which take UTF-16, for callers that hold UTF-8 paths. A path passes
 * through wideText and widePath, which makes it absolute and prefixes it, before a system call
 * sees it. A failing call becomes a SystemFailure built from GetLastError, so nothing that could
 * overwrite that code may run in between. Both pathState and FileHandle::state describe what they
 * find as a FileState, one from a name and the other from an open handle.
 */
#include "platform/NativeFile.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <windows.h>

namespace zb40::platform {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::int64_t sizeOf(DWORD high, DWORD low) { return std::int64_t((std::uint64_t(high) << 32) | low); }

[[noreturn]] void failWithLastError() { throw SystemFailure(static_cast<int>(::GetLastError())); }

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::wstring &text, const wchar_t *prefix) { return text.rfind(prefix, 0) == 0; }

FileState deviceState() {
    FileState state;
    state.kind = PathKind::Device;
    return state;
}

FileState stateFromAttributes(DWORD attributes, std::int64_t size) {
    FileState state;
    // The folder bit is tested first, so an entry with both bits set counts as a folder.
    state.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder
                 : (attributes & FILE_ATTRIBUTE_DEVICE)  ? PathKind::Device
                                                         : PathKind::RegularFile;
    state.size = size;
    state.attributes = attributes;
    return state;
}

// The state of an open handle that GetFileType calls a disk file.
FileState diskFileState(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) failWithLastError();
    return stateFromAttributes(info.dwFileAttributes, sizeOf(info.nFileSizeHigh, info.nFileSizeLow));
}

} // namespace

SystemFailure::SystemFailure(int code) : std::runtime_error(systemErrorText(code)), code_(code) {}

int systemCode(Failure failure) {
    switch (failure) {
    case Failure::FileMissing: return ERROR_FILE_NOT_FOUND;
    case Failure::NoSpace: return ERROR_DISK_FULL;
    case Failure::InputOutput: return ERROR_READ_FAULT;
    case Failure::AlreadyExists: return ERROR_FILE_EXISTS;
    }
    // Reached only by a value that is none of the enumerators.
    return ERROR_READ_FAULT;
}

// Windows reports the second code when a folder on the way is missing, the first when only the
// last component is.
bool isFileMissing(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

std::wstring wideText(const std::string &text) {
    if (text.empty()) return {};
    // The first call only measures. Malformed UTF-8 makes it fail instead of turning into
    // replacement characters, which would name a different file. The length is passed explicitly,
    // so the size counts no terminating null.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (size <= 0) failWithLastError();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

namespace {

// What the system makes of `wide` as a path: made absolute against the
// current folder (of the drive it names, for "D:plik.dan"), "." and ".."
// resolved, and a device name the system reserves given as the device
// ("\\.\NUL", "\\.\CONIN$"), whichever names this version of Windows reserves.
std::wstring fullPathOf(const std::wstring &wide) {
    // With no buffer the call returns the size including the terminating null; the second call
    // returns the length without it. "C:\a" needs 5 and then gives 4, and the resize cuts the null
    // off.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) failWithLastError();
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) failWithLastError();
    full.resize(length);
    return full;
}

std::string utf8Of(const std::wstring &wide) {
    if (wide.empty()) return {};
    // With no flags set, an unpaired surrogate, which a Windows file name may hold, becomes U+FFFD
    // instead of failing, so such a name does not convert back to itself.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (size <= 0) failWithLastError();
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

} // namespace

std::string fullPath(const std::string &path) {
    const std::wstring wide = wideText(path);
    // A path already in one of these forms is returned as given, with any "." or ".." left in it.
    if (startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\")) return path;
    return utf8Of(fullPathOf(wide));
}

// "C:\a\b.txt" becomes "\\?\C:\a\b.txt", and "\\srv\x\b.txt" becomes "\\?\UNC\srv\x\b.txt". The
// prefix lifts the MAX_PATH limit but also stops the system from resolving "." and "..", so the
// path has to be made absolute first.
std::wstring widePath(const std::string &path) {
    const std::wstring wide = wideText(path);
    if (startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\")) return wide;
    const std::wstring full = fullPathOf(wide);
    // Must come before the test for a network path: "\\.\NUL" starts with two backslashes as well
    // and would be turned into a UNC name.
    if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\")) return full;
    if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

FileState pathState(const std::string &path) {
    // An empty path counts as a missing file, so isFileMissing is true for its code.
    if (path.empty()) throw SystemFailure(ERROR_FILE_NOT_FOUND);
    const std::wstring wide = widePath(path);
    // Answered from the name alone; the system is not asked whether the device exists.
    if (startsWith(wide, L"\\\\.\\")) {
        FileState state = deviceState();
        if (startsWith(wide, L"\\\\.\\pipe\\") || startsWith(wide, L"\\\\.\\PIPE\\")) state.kind = PathKind::Fifo;
        return state;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) failWithLastError();
    // For a link these attributes and this size describe the link itself, so only other entries
    // can be answered without opening a handle.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return stateFromAttributes(data.dwFileAttributes, sizeOf(data.nFileSizeHigh, data.nFileSizeLow));
    // A link: what it leads to. Opened for no access at all, which reads nothing.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failWithLastError();
    FileState state;
    // The handle is a bare one that nothing closes by itself, and diskFileState may throw, so both
    // ways out close it.
    try {
        state = diskFileState(handle);
    } catch (...) {
        ::CloseHandle(handle);
        throw;
    }
    ::CloseHandle(handle);
    return state;
}

void FileHandle::discard(std::intptr_t handle) { ::CloseHandle(handleOf(handle)); }

FileHandle FileHandle::open(const std::string &path, Access access) {
    if (path.empty()) throw SystemFailure(ERROR_FILE_NOT_FOUND);
    const DWORD wanted = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const std::wstring wide = widePath(path);
    // Captured by reference, so the handle of the successful attempt outlives the lambda.
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A scanner, the indexer or OneDrive may hold the file for a moment.
    const bool opened = withPatience([&] {
        handle = ::CreateFileW(wide.c_str(), wanted, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    // withPatience sets the last error again before it returns false, so this still reports why
    // CreateFileW failed.
    if (!opened) failWithLastError();
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

// CREATE_NEW checks and creates in one step, so an existing file makes the call fail and is not
// overwritten. Without FILE_SHARE_WRITE no one else can open the file for writing while this
// handle is open. Unlike open, this tries only once.
FileHandle FileHandle::createNew(const std::string &path, bool hidden) {
    const HANDLE handle = ::CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE) failWithLastError();
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

FileState FileHandle::state() const {
    const HANDLE handle = handleOf(handle_);
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle);
    // FILE_TYPE_UNKNOWN is both a real answer and the sign of failure. Only the last error tells
    // them apart, which is why it is cleared before the call.
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) failWithLastError();
    if (type == FILE_TYPE_DISK) return diskFileState(handle);
    // Anything but a file on a disk is no settings file: a console, NUL, a
    // serial port, a pipe.
    FileState state;
    state.kind = type == FILE_TYPE_CHAR ? PathKind::CharacterDevice
                 : type == FILE_TYPE_PIPE ? PathKind::Fifo
                                          : PathKind::Other;
    return state;
}

std::size_t FileHandle::readAt(void *data, std::size_t size, std::int64_t offset) const {
    OVERLAPPED at{};
    // The offset travels in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    DWORD n = 0;
    // One call reads at most 1 GiB, so a caller that wants more must go on from offset plus the
    // result. Without the limit a size of 4 GiB would be cut to 0 by the conversion to DWORD.
    if (!::ReadFile(handleOf(handle_), data, DWORD(std::min<std::size_t>(size, 1u << 30)), &n, &at)) {
        // With an OVERLAPPED offset, reading at or past the end is reported as an error; here it
        // becomes a count of 0.
        if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
        failWithLastError();
    }
    return n;
}

// Shortens or extends the file without using or moving the file pointer; the handle needs write
// access.
void FileHandle::resize(std::int64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (!::SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &end, sizeof end)) failWithLastError();
}

void FileHandle::close() {
    // The member is set to kNone before the outcome is known, so a close that fails is not
    // repeated on a handle value the system may have reused.
    if (isOpen() && !::CloseHandle(handleOf(std::exchange(handle_, kNone)))) failWithLastError();
}

// As the patience of withPatience, 0 means giving up after the first failure.
unsigned long momentaryPatience(int code) {
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kPatienceMilliseconds;
    case ERROR_ACCESS_DENIED: return kAccessDeniedPatienceMilliseconds;
    default: return 0;
    }
}

// The attempt runs at least once and must leave its reason in GetLastError when it returns false.
// The limit is asked for again after each failure but is measured from the start, so a changed
// error can shorten or lengthen the total wait.
bool withPatience(const std::function<bool()> &attempt, const std::function<unsigned long(int)> &patience) {
    const ULONGLONG started = ::GetTickCount64();
    for (;;) {
        if (attempt()) return true;
        // Saved at once, because the calls that follow, patience among them, may overwrite it.
        const DWORD error = ::GetLastError();
        if (::GetTickCount64() - started >= patience(static_cast<int>(error))) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kPatienceStepMilliseconds);
    }
}

// Reports failure only through its result; a path that cannot be converted gives false too.
bool removeFile(const std::string &path) {
    try {
        const std::wstring wide = widePath(path);
        // A read-only file cannot be removed as it is.
        ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        return ::DeleteFileW(wide.c_str()) != 0;
    } catch (const SystemFailure &) {
        return false;
    }
}

} // namespace zb40::platform
