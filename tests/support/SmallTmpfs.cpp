/*
 * Mounts a size-limited tmpfs over the folder and detaches it in the destructor, but only if the
 * mount succeeded, so a refused one leaves the folder alone.
 */
#include "SmallTmpfs.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallTmpfs::SmallTmpfs(const QString &folder, int kibibytes) : folder_(folder) {
    if (::geteuid() != 0) {
        why_ = QStringLiteral("mounting a small tmpfs needs the superuser");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("zb40-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        why_ = QStringLiteral("mounting a small tmpfs was refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    // Detaching takes the mount out of the folder at once, even while a file on it is still open.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallTmpfs::fill() {
    const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    bool full = false;
    // Whole blocks go first for speed, then single bytes use up any space too small for a block.
    // The second pass sets full anew, so its last write decides: only ENOSPC counts.
    for (std::size_t size : {block.size(), std::size_t(1)}) {
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), size);
            if (n > 0) continue;
            full = n < 0 && errno == ENOSPC;
            break;
        }
    }
    return ::close(fd) == 0 && full;
}
