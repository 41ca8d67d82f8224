#pragma once
// Makes a file or folder unwritable for this process while alive, and
// writable again afterwards. Clearing the write permissions is enough for an
// ordinary user; a superuser ignores them, so for one the path is also marked
// immutable (ext2/3/4 and others with the Linux "i" attribute). ok() is false
// when neither worked; a test then cannot make its point and skips.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class UnwritablePath {
public:
    explicit UnwritablePath(const QString &path) : path_(path), native_(QFile::encodeName(path)) {
        permissions_ = QFile::permissions(path_);
        QFile::setPermissions(path_, permissions_ & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                      QFileDevice::WriteGroup | QFileDevice::WriteOther));
        if (writable()) immutable_ = setImmutable(true);
        ok_ = !writable();
    }
    ~UnwritablePath() {
        if (immutable_) setImmutable(false);
        QFile::setPermissions(path_, permissions_);
    }
    UnwritablePath(const UnwritablePath &) = delete;
    UnwritablePath &operator=(const UnwritablePath &) = delete;

    bool ok() const { return ok_; }

private:
    bool writable() const { return ::access(native_.constData(), W_OK) == 0; }

    bool setImmutable(bool on) {
        const int fd = ::open(native_.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString path_;
    QByteArray native_;
    QFileDevice::Permissions permissions_;
    bool immutable_ = false;
    bool ok_ = false;
};
