#include "link/PortProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zb40 {

namespace {

// Folders where programs put UUCP lock files ("LCK..<name>").
const char *const kLockFolders[] = {"/var/lock", "/run/lock", "/var/spool/lock", "/var/spool/locks",
                                    "/var/spool/uucp", "/etc/locks", "/tmp"};

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3, "LCK.._tmp_x_COM3" for /tmp/x/COM3.
QString lockFileName(const QString &path) {
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

bool processRuns(qint64 pid) {
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return false;
#endif
}

// The running process that a lock file names for the device, or 0.
qint64 lockHolder(const QString &device) {
    QStringList names{lockFileName(device)};
    const QString resolved = resolvedDevice(device);
    if (resolved != device) names << lockFileName(resolved);
    for (const char *folder : kLockFolders) {
        for (const QString &name : names) {
            QFile lock(QLatin1String(folder) + QLatin1Char('/') + name);
            if (!lock.open(QIODevice::ReadOnly)) continue;
            bool ok = false;
            const qint64 pid = QString::fromLatin1(lock.readLine(64)).trimmed().toLongLong(&ok);
            if (ok && processRuns(pid)) return pid;
        }
    }
    return 0;
}

void probeUse(const QString &device, PortProbe &probe) {
    if (const qint64 pid = lockHolder(device)) {
        probe.use = PortProbe::Use::Held;
        probe.holderPid = pid;
        return;
    }
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == EBUSY) probe.use = PortProbe::Use::Held;
        else if (code == EACCES || code == EPERM) probe.use = PortProbe::Use::NoAccess;
        else probe.use = PortProbe::Use::Failed;
        probe.reason = QString::fromLocal8Bit(std::strerror(code));
        return;
    }
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    probe.use = locked ? PortProbe::Use::Held : PortProbe::Use::Free;
#else
    probe.use = PortProbe::Use::Free;
#endif
}

} // namespace

QString resolvedDevice(const QString &device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

QString stableDeviceName(const QString &device) {
    const QString target = resolvedDevice(device);
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.canonicalFilePath() == target) return link.filePath();
    return device;
}

PortProbe probePort(const QString &device, const QList<QSerialPortInfo> &ports) {
    PortProbe probe;
    probe.exists = !device.isEmpty() && QFileInfo::exists(device);
    if (!probe.exists) return probe;
    probeUse(device, probe);
    const QString target = resolvedDevice(device);
    for (const QSerialPortInfo &info : ports) {
        if (resolvedDevice(info.systemLocation()) != target) continue;
        probe.systemLocation = info.systemLocation();
        probe.usb = info.hasVendorIdentifier();
        probe.vendorId = info.vendorIdentifier();
        probe.productId = info.productIdentifier();
        probe.manufacturer = info.manufacturer();
        probe.product = info.description();
        probe.serialNumber = info.serialNumber();
        break;
    }
    return probe;
}

} // namespace zb40
