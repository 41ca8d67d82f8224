#pragma once
// Files through the system's own calls, for the settings files and backups.
//
// Paths are UTF-8 on every system; on Windows they are turned into the wide
// form and given the "\\?\" prefix, so Polish letters and paths longer than
// the old 260-character limit work there. Every failure is a SystemFailure
// carrying the system's error number (errno / GetLastError()).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace zb40::platform {

// A call the system refused: its error number and the system's text for it.
class SystemFailure : public std::runtime_error {
public:
    explicit SystemFailure(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The system's error numbers the program tells apart.
enum class Failure {
    FileMissing,   // ENOENT / ERROR_FILE_NOT_FOUND
    NoSpace,       // ENOSPC / ERROR_DISK_FULL
    InputOutput,   // EIO / ERROR_READ_FAULT
    AlreadyExists, // EEXIST / ERROR_FILE_EXISTS
};
int systemCode(Failure failure);

// True for the error numbers that say the path names nothing (on Windows a
// missing folder on the way as well as a missing file).
bool isFileMissing(int code);

// What a path names, symbolic links followed.
enum class PathKind {
    Missing,
    RegularFile,
    Folder,
    Fifo,            // a FIFO; on Windows a pipe
    CharacterDevice, // a terminal, /dev/null; on Windows an open handle of FILE_TYPE_CHAR
    BlockDevice,
    Device,          // a name Windows takes for a device (CON, NUL, COM1, CONIN$ …)
    Socket,
    Other,
};

// The state of a file as far as a save needs it.
struct FileState {
    PathKind kind = PathKind::Missing;
    std::int64_t size = 0;
    // POSIX: st_mode's permission bits, owner and group; Windows: the file's attributes.
    std::uint32_t permissions = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t attributes = 0;
};

// The state of what `path` names. Throws SystemFailure when it cannot be
// found out, a missing path included (isFileMissing(code())).
FileState pathState(const std::string &path);

// What `path` names; Missing when it names nothing. Throws SystemFailure for
// any other failure to find out.
PathKind pathKind(const std::string &path);

enum class Access { Read, ReadWrite };

// An open file, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    // Opens the existing `path` without ever waiting, whatever it names
    // (O_NONBLOCK; on Windows nothing waits on opening). The caller checks
    // state().kind. Throws SystemFailure.
    static FileHandle open(const std::string &path, Access access);

    // Creates `path` for writing; fails when it exists (AlreadyExists).
    // `hidden`: with the hidden attribute on Windows. Throws SystemFailure.
    static FileHandle createNew(const std::string &path, bool hidden);

    bool isOpen() const { return handle_ != kNone; }
    // The state of the open file; kind is what the handle is (on Windows by
    // GetFileType: anything but FILE_TYPE_DISK is not a regular file).
    FileState state() const;

    // One read of up to `size` bytes at `offset` (pread / ReadFile): the
    // count read, which may be short; 0 at the end of the file. Throws
    // SystemFailure.
    std::size_t readAt(void *data, std::size_t size, std::int64_t offset) const;

    // Cuts the file (or lengthens it) to `length` bytes. Throws SystemFailure.
    void resize(std::int64_t length);

    // Closes the file now. Throws SystemFailure when the system reports an
    // error on closing (some file systems only say then that a write failed).
    void close();

    // The descriptor (POSIX) or HANDLE (Windows).
    std::intptr_t native() const { return handle_; }

private:
    static constexpr std::intptr_t kNone = -1;
    explicit FileHandle(std::intptr_t handle) : handle_(handle) {}
    // Closes an open handle, a failure ignored (the system's own call).
    static void discard(std::intptr_t handle);
    std::intptr_t handle_ = kNone;
};

// Removes the file `path`; false when that failed (nothing is thrown).
bool removeFile(const std::string &path);

#ifdef _WIN32
// UTF-8 text as UTF-16 for the W calls. Throws SystemFailure
// (ERROR_NO_UNICODE_TRANSLATION) for bytes that are not UTF-8.
std::wstring wideText(const std::string &text);

// The wide form of `path` for the W calls: made absolute by the system
// (GetFullPathNameW, against the drive's own current folder for "D:plik.dan"),
// with the "\\?\" prefix (no length limit, no renaming of trailing dots and
// spaces). A name the system takes for a device ("NUL", "CONIN$", on older
// Windows "NUL.dan" in any folder) comes back as the device ("\\.\NUL"), as
// the system says, not by a list of ours. Throws SystemFailure.
std::wstring widePath(const std::string &path);

// `path` made absolute by the system, in UTF-8 ("D:plik.dan" becomes the file
// in D:'s current folder); a "\\?\" or "\\.\" path as it is. Throws
// SystemFailure.
std::string fullPath(const std::string &path);

// How long a file that another program holds is waited for, by the error
// that refused it: a sharing or lock violation (ERROR_SHARING_VIOLATION 32,
// ERROR_LOCK_VIOLATION 33: a scanner, the indexer or OneDrive with the file
// open) up to kPatienceMilliseconds; ERROR_ACCESS_DENIED (5), which a file
// being deleted gives for a moment but a read-only file, a folder without
// the right and Controlled Folder Access give for good, only
// kAccessDeniedPatienceMilliseconds; any other error not at all (0).
unsigned long momentaryPatience(int code);
inline constexpr unsigned long kPatienceMilliseconds = 2000;
inline constexpr unsigned long kAccessDeniedPatienceMilliseconds = 300;
inline constexpr unsigned long kPatienceStepMilliseconds = 50;

// Runs `attempt` (a system call that sets GetLastError() when it returns
// false) again while it fails with an error that `patience` gives time to,
// for up to that time since the first attempt; true once it succeeds. On
// false, GetLastError() is the last attempt's error.
bool withPatience(const std::function<bool()> &attempt,
                  const std::function<unsigned long(int)> &patience = momentaryPatience);
#endif

} // namespace zb40::platform
