#include "platform/FileReplacement.h"

#include "platform/DiskWrites.h"
#include "platform/PathNames.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zb40::platform {

namespace {

// Puts the folder's new entry on the disk as well. Not every file system can
// sync a folder; the file's own bytes are already there, so this is not checked.
void syncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReplacement::FileReplacement(const std::string &target) : target_(target) {
    const std::string stem = folderOf(target, false) + "/." + nameOf(target, false) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = stem + randomNameLetters();
        try {
            file_ = FileHandle::createNew(path, true);
            path_ = path;
            return;
        } catch (const SystemFailure &failure) {
            if (failure.code() != EEXIST) throw;
        }
    }
    throw SystemFailure(EEXIST);
}

FileReplacement::~FileReplacement() {
    if (!path_.empty()) removeFile(path_);
}

void FileReplacement::takeOverFrom(const FileState &old) {
    const int fd = int(file_.native());
    // The owner first: changing it may clear the set-ID bits that fchmod sets.
    if (::fchown(fd, uid_t(old.owner), gid_t(old.group)) != 0) {
        // Only a superuser may give a file away; the user's own file stays the user's.
    }
    if (::fchmod(fd, mode_t(old.permissions & 07777)) != 0) throw SystemFailure(errno);
}

void FileReplacement::commit(const void *data, std::size_t size) {
    writeAllAndSync(file_, data, size, 0);
    file_.close();
    replaceTarget();
    syncFolder(folderOf(target_, false));
}

} // namespace zb40::platform
