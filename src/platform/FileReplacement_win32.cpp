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

// The target made absolute first, and the new file named from that: the
// folder of "D:plik.dan" is D:'s current folder, and its name is "plik.dan",
// not "D:plik.dan", which would make the new file a stream of a file ".D".
FileReplacement::FileReplacement(const std::string &target) : target_(fullPath(target)) {
    const std::string stem = folderOf(target_, true) + "/." + nameOf(target_, true) + '.';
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
    // No longer hidden, unless the old file was.
    if (!::SetFileAttributesW(widePath(path_).c_str(), attributes_ ? attributes_ : FILE_ATTRIBUTE_NORMAL))
        throw SystemFailure(static_cast<int>(::GetLastError()));
    replaceTarget();
}

} // namespace zb40::platform
