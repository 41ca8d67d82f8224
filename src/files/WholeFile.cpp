/*
 * Replaces a whole file through platform::FileReplacement and reads the beginning of one through
 * openRegularFile. A SystemFailure raised while replacing or reading is caught and passed on as
 * the program's own file error.
 */
#include "files/WholeFile.h"

#include "files/RegularFile.h"
#include "platform/FileReplacement.h"

#include <optional>

namespace zb40 {

void writeWholeFile(const QString &path, const QByteArray &bytes) {
    const std::string target = nativePath(path);
    try {
        platform::FileReplacement replacement(target);
        std::optional<FileState> old;
        try {
            old = platform::pathState(target);
        } catch (const platform::SystemFailure &) {
            // Nothing there to take over from: a new file.
        }
        if (old) {
            if (old->kind != platform::PathKind::RegularFile) regularFileState(target); // throws: not a regular file
            replacement.takeOverFrom(*old);
        }
        replacement.commit(bytes.constData(), std::size_t(bytes.size()));
    } catch (const platform::SystemFailure &failure) {
        throw saveFailure(failure, target);
    }
}

FileStart readFileStart(const QString &path, std::size_t limit) {
    FileState state;
    const FileHandle file = openRegularFile(nativePath(path), platform::Access::Read, state);
    FileStart start;
    start.size = qint64(state.size);
    start.bytes.resize(qsizetype(limit));
    std::size_t got = 0;
    try {
        // A read may give fewer bytes than asked, so the next one goes on from where it got to; 0
        // means the end. With a limit of 100 and a file of 30 bytes, got stops at 30 and the
        // buffer is cut to 30.
        while (got < limit) {
            const std::size_t n = file.readAt(start.bytes.data() + got, limit - got, std::int64_t(got));
            if (n == 0) break;
            got += n;
        }
    } catch (const platform::SystemFailure &failure) {
        throw FileFailure(failure.code());
    }
    start.bytes.resize(qsizetype(got));
    return start;
}

} // namespace zb40
