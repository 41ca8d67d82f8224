#include "platform/FileReplacement.h"

#include "platform/DiskWrites.h"
#include "platform/PathNames.h"


#include <windows.h>

namespace zb40::platform {

namespace {

// The attributes a file may be given (the others belong to the system).
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// ReplaceFileW reports a target that another program holds as one it
// cannot remove (the files keep their names then).
bool heldByAnother(int code) { return isMomentaryRefusal(code) || code == ERROR_UNABLE_TO_REMOVE_REPLACED; }

} // namespace

// The target made absolute first: the folder of "D:plik.dan" is D:'s current
// folder, and the new file's name must not turn into a stream ("D:" + ":…").
FileReplacement::FileReplacement(const std::string &target) : target_(fullPath(target)) {
    const std::string stem = folderOf(target_, true) + "/." + nameOf(target, true) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = stem + randomNameLetters();
        try {
            file_ = FileHandle::createNew(path, true);
            path_ = path;
            return;
        } catch (const SystemFailure &failure) {
            if (failure.code() != ERROR_FILE_EXISTS && failure.code() != ERROR_ALREADY_EXISTS) throw;
        }
    }
    throw SystemFailure(ERROR_FILE_EXISTS);
}

FileReplacement::~FileReplacement() {
    if (!path_.empty()) {
        file_ = FileHandle(); // closed first: an open file is not removed at once
        removeFile(path_);
    }
}

void FileReplacement::takeOverFrom(const FileState &old) { attributes_ = old.attributes & kSettable; }

void FileReplacement::commit(const void *data, std::size_t size) {
    writeAllAndSync(file_, data, size, 0);
    file_.close();
    const std::wstring from = widePath(path_);
    const std::wstring to = widePath(target_);
    // No longer hidden, unless the old file was.
    if (!::SetFileAttributesW(from.c_str(), attributes_ ? attributes_ : FILE_ATTRIBUTE_NORMAL))
        throw SystemFailure(static_cast<int>(::GetLastError()));
    // An existing target keeps what the system keeps of a file across a
    // replacement (its access control list, owner, streams, creation time).
    // Where the file system cannot do that (ReplaceFileW fails with anything
    // but another program holding the file) the new file is moved over it.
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
                return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                      REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                      nullptr) != 0;
            },
            heldByAnother);
        error = replaced ? NO_ERROR : ::GetLastError();
    }
    if (!replaced && !heldByAnother(static_cast<int>(error))) {
        replaced = withPatience([&] {
            return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (!replaced) error = ::GetLastError();
    }
    if (!replaced) throw SystemFailure(static_cast<int>(error));
    path_.clear();
    // A rename within one drive is not put on the disk by the flags above:
    // the target's entry is flushed through the file itself. Its bytes are on
    // the disk already, so a failure here changes nothing of the save.
    const HANDLE target = ::CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target != INVALID_HANDLE_VALUE) {
        ::FlushFileBuffers(target);
        ::CloseHandle(target);
    }
}

} // namespace zb40::platform
