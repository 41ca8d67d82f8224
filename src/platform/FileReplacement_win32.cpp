#include "platform/FileReplacement.h"

#include "platform/DiskWrites.h"
#include "platform/PathNames.h"


#include <windows.h>

namespace zb40::platform {

namespace {

// The attributes a file may be given (the others belong to the system).
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

FileReplacement::FileReplacement(const std::string &target) : target_(target) {
    const std::string stem = folderOf(target, true) + "/." + nameOf(target, true) + '.';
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
    // No longer hidden, unless the old file was.
    if (!::SetFileAttributesW(from.c_str(), attributes_ ? attributes_ : FILE_ATTRIBUTE_NORMAL))
        throw SystemFailure(static_cast<int>(::GetLastError()));
    if (!::MoveFileExW(from.c_str(), widePath(target_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw SystemFailure(static_cast<int>(::GetLastError()));
    path_.clear();
}

} // namespace zb40::platform
