#include "files/FileReplacement.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zb40 {

namespace {

QByteArray folderOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray randomLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters(6, 'a');
    for (char &c : letters) c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return letters;
}

// Puts the folder's new entry on the disk as well. Not every file system can
// sync a folder; the file's own bytes are already there, so this is not checked.
void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReplacement::FileReplacement(const QByteArray &target) : target_(target) {
    const QByteArray stem = folderOf(target) + "/." + nameOf(target) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = stem + randomLetters();
        // 0666 as for any new file: the user's umask takes away what it should.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = FileHandle(fd);
            path_ = path;
            return;
        }
        if (errno != EEXIST) throw FileFailure(errno);
    }
    throw FileFailure(EEXIST);
}

FileReplacement::~FileReplacement() {
    if (!path_.isEmpty()) ::unlink(path_.constData());
}

void FileReplacement::takeOverFrom(const struct stat &old) {
    // The owner first: changing it may clear the set-ID bits that fchmod sets.
    if (::fchown(file_.fd(), old.st_uid, old.st_gid) != 0) {
        // Only a superuser may give a file away; the user's own file stays the user's.
    }
    if (::fchmod(file_.fd(), old.st_mode & 07777) != 0) throw FileFailure(errno);
}

void FileReplacement::commit(const void *data, std::size_t size) {
    writeAndSync(file_.fd(), data, size, 0);
    file_.close();
    if (::rename(path_.constData(), target_.constData()) != 0) throw FileFailure(errno);
    path_.clear();
    syncFolder(folderOf(target_));
}

} // namespace zb40
