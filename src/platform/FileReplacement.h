#pragma once
// A new file beside a target that takes the target's place only once all its
// bytes are on the disk, so a save that fails or is cut short leaves the old
// file as it was. The new file has a hidden name of its own in the target's
// folder ("." + name + "." + six letters, on Windows with the hidden
// attribute as well); it is removed again when the replacement does not go
// through and the target is still there. The replacement is one step through
// diskWrites().replace (rename(2); on Windows ReplaceFileW over an existing
// target, or MoveFileExW, then the target flushed), with patience on Windows
// for a target that another program holds (momentaryPatience).
//
// Should the system's replacement remove the target and then fail (Windows'
// ERROR_UNABLE_TO_MOVE_REPLACEMENT), the new file is the only copy of the
// content: it is never removed then, and the failure says where it is
// (ContentLeftAside).
#include "platform/NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zb40::platform {

// A replacement failed after the old file was gone: the new content is whole
// in the file newPath(), under its hidden name, which stays.
class ContentLeftAside : public SystemFailure {
public:
    ContentLeftAside(int code, std::string newPath) : SystemFailure(code), newPath_(std::move(newPath)) {}
    const std::string &newPath() const { return newPath_; }

private:
    std::string newPath_;
};

class FileReplacement {
public:
    // Makes the new file beside `target` (on Windows beside the target as
    // the system resolves it: "D:plik.dan" in D:'s current folder). Throws
    // SystemFailure when the folder takes no new file.
    explicit FileReplacement(const std::string &target);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The new file will have the permissions of `old` and, where the system
    // lets this user, its owner and group (POSIX); its attributes (Windows).
    // Throws SystemFailure.
    void takeOverFrom(const FileState &old);

    // Writes `data` as the whole content, puts it on the disk and moves the new
    // file over the target. Throws SystemFailure; the target is then
    // unchanged, or, when the system removed it on the way, ContentLeftAside.
    void commit(const void *data, std::size_t size);

    // The new file's path while it exists; empty once it replaced the target
    // or was left aside.
    const std::string &newPath() const { return path_; }

private:
    // Moves the written, closed new file over the target (see commit).
    void replaceTarget();

    std::string target_;
    std::string path_;
    FileHandle file_;
    std::uint32_t attributes_ = 0; // Windows: what the target gets; 0 = none taken over
};

} // namespace zb40::platform
