#pragma once
// Small files written and read whole, with the settings files' safeguards:
// only regular files, never waiting on opening, and a new content that takes
// the old file's place only once every byte of it is on the disk.
#include <QByteArray>
#include <QString>

#include <cstddef>

namespace zb40 {

// Writes `bytes` as the whole content of the file `path`, creating it or
// replacing it (its permissions kept). Throws FileFailure; an old file is then
// unchanged, or, should the system's replacement have removed it on the way
// (Windows), the reason names the file that holds the new content.
void writeWholeFile(const QString &path, const QByteArray &bytes);

// The first bytes of a regular file.
struct FileStart {
    QByteArray bytes; // at most the limit asked for
    qint64 size = 0;  // the file's whole length
};

// Reads up to `limit` bytes from the start of the regular file `path`.
// Throws FileFailure when it cannot be opened or a read fails.
FileStart readFileStart(const QString &path, std::size_t limit);

} // namespace zb40
