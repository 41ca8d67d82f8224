#pragma once
// A new file beside a target that takes the target's place only once all its
// bytes are on the disk, so a save that fails or is cut short leaves the old
// file as it was. The new file has a hidden name of its own in the target's
// folder ("." + name + "." + six letters); it is removed again when the
// replacement does not go through.
#include "files/RegularFile.h"

#include <QByteArray>

#include <cstddef>

#include <sys/stat.h>

namespace zb40 {

class FileReplacement {
public:
    // Makes the new file beside `target`. Throws FileFailure when the folder
    // takes no new file.
    explicit FileReplacement(const QByteArray &target);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Gives the new file the permissions of `old` and, where the system lets
    // this user, its owner and group.
    void takeOverFrom(const struct stat &old);

    // Writes `data` as the whole content, puts it on the disk and moves the new
    // file over the target. Throws FileFailure; the target is then unchanged.
    void commit(const void *data, std::size_t size);

private:
    QByteArray target_;
    QByteArray path_; // of the new file; empty once it replaced the target
    FileHandle file_;
};

} // namespace zb40
