#include "files/WholeFile.h"

#include "files/FileReplacement.h"
#include "files/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zb40 {

void writeWholeFile(const QString &path, const QByteArray &bytes) {
    const QByteArray target = nativePath(path);
    FileReplacement replacement(target);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) regularFileState(target); // throws: not a regular file
        replacement.takeOverFrom(old);
    }
    replacement.commit(bytes.constData(), std::size_t(bytes.size()));
}

FileStart readFileStart(const QString &path, std::size_t limit) {
    struct stat state {};
    const FileHandle file = openRegularFile(nativePath(path), O_RDONLY, state);
    FileStart start;
    start.size = qint64(state.st_size);
    start.bytes.resize(qsizetype(limit));
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(file.fd(), start.bytes.data() + got, limit - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileFailure(errno);
        if (n == 0) break;
        got += std::size_t(n);
    }
    start.bytes.resize(qsizetype(got));
    return start;
}

} // namespace zb40
