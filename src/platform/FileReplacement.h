#pragma once
// A new file beside a target that takes the target's place only once all its
// bytes are on the disk, so a save that fails or is cut short leaves the old
// file as it was. The new file has a hidden name of its own in the target's
// folder ("." + name + "." + six letters, on Windows with the hidden
// attribute as well); it is removed again when the replacement does not go
// through. The replacement is one step: rename(2); on Windows ReplaceFileW
// (REPLACEFILE_WRITE_THROUGH) over an existing target, which keeps its access
// control list, owner and streams, or MoveFileExW (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), then the target flushed. On Windows a target that
// another program holds for a moment (a scanner, OneDrive) is waited for up
// to 2 s (withPatience).
#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zb40::platform {

class FileReplacement {
public:
    // Makes the new file beside `target`. Throws SystemFailure when the
    // folder takes no new file.
    explicit FileReplacement(const std::string &target);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The new file will have the permissions of `old` and, where the system
    // lets this user, its owner and group (POSIX); its attributes (Windows).
    // Throws SystemFailure.
    void takeOverFrom(const FileState &old);

    // Writes `data` as the whole content, puts it on the disk and moves the new
    // file over the target. Throws SystemFailure; the target is then unchanged.
    void commit(const void *data, std::size_t size);

    // The new file's path while it exists; empty once it replaced the target.
    const std::string &newPath() const { return path_; }

private:
    std::string target_;
    std::string path_;
    FileHandle file_;
    std::uint32_t attributes_ = 0; // Windows: what the target gets; 0 = none taken over
};

} // namespace zb40::platform
