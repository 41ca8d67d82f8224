/*
 * Gathers what can be known about one serial device, going from the harmless checks to the one
 * that opens it. probePort first asks whether the device exists, then lets probeUse decide who
 * uses it, and last copies the adapter's data from the caller's port list. The name helpers below
 * serve both this and the search in that list, so that a link and its target count as one device.
 */
#include "link/PortProbe.h"

#include "link/SystemPorts.h"
#include "platform/DeviceProbe.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zb40 {

namespace {

#ifndef Q_OS_WIN
// Folders where programs put UUCP lock files ("LCK..<name>").
const char *const kLockFolders[] = {"/var/lock", "/run/lock", "/var/spool/lock", "/var/spool/locks",
                                    "/var/spool/uucp", "/etc/locks", "/tmp"};

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3, "LCK.._tmp_x_COM3" for /tmp/x/COM3.
QString lockFileName(const QString &path) {
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// The running process that a lock file names for the device, or 0.
qint64 lockHolder(const QString &device) {
    // A program may have locked the device under the link's name or under the real one, so both
    // lock names are looked for.
    QStringList names{lockFileName(device)};
    const QString resolved = resolvedDevice(device);
    if (resolved != device) names << lockFileName(resolved);
    for (const char *folder : kLockFolders) {
        for (const QString &name : names) {
            QFile lock(QLatin1String(folder) + QLatin1Char('/') + name);
            if (!lock.open(QIODevice::ReadOnly)) continue;
            bool ok = false;
            // The process number is read as text from at most 64 bytes, with padding blanks
            // trimmed off; a file whose first line is no number is passed over.
            const qint64 pid = QString::fromLatin1(lock.readLine(64)).trimmed().toLongLong(&ok);
            // A lock left behind by a process that has ended does not count, and the search goes
            // on to the other names and folders.
            if (ok && platform::processRuns(pid)) return pid;
        }
    }
    return 0;
}
#endif

// The order of the tests matters. A lock file is looked for first, so a Bluetooth port in use
// still shows its holder; the Bluetooth test comes before the depth test, so such a port is not
// opened even with ProbeDepth::Open.
void probeUse(const QString &device, bool bluetooth, PortProbe &probe, ProbeDepth depth) {
#ifndef Q_OS_WIN // no lock files on Windows: a held COM port refuses to open
    if (const qint64 pid = lockHolder(device)) {
        probe.use = PortProbe::Use::Held;
        probe.holderPid = pid;
        return;
    }
#endif
    if (bluetooth) {
        probe.use = PortProbe::Use::Bluetooth;
        return;
    }
    if (depth == ProbeDepth::Presence) {
        probe.use = PortProbe::Use::NotProbed;
        return;
    }
    using Use = platform::DeviceProbeResult::Use;
#ifdef Q_OS_WIN
    const platform::DeviceProbeResult result = platform::probeDevice(device.toStdString());
#else
    const platform::DeviceProbeResult result = platform::probeDevice(QFile::encodeName(device).toStdString());
#endif
    // Free and Held return at once, as they need no explanation; the other cases break out to
    // fetch the system's error text. A port found held this way keeps holderPid at 0, since the
    // open attempt names no process.
    switch (result.use) {
    case Use::Free: probe.use = PortProbe::Use::Free; return;
    case Use::Held: probe.use = PortProbe::Use::Held; return;
    case Use::NoAccess: probe.use = PortProbe::Use::NoAccess; break;
    case Use::Missing:
    case Use::Failed: probe.use = PortProbe::Use::Failed; break;
    }
    probe.reason = QString::fromStdString(platform::systemErrorText(result.code));
}

// A port name without a folder ("COM14") or a device path ("\\.\COM14"):
// Windows names its serial ports so, and they are no files to look up.
bool isPortName([[maybe_unused]] const QString &device) {
#ifdef Q_OS_WIN
    // A bare name counts as a port, but a Windows path such as "C:\x" holds a separator and is
    // looked up as a file.
    return device.startsWith(QLatin1String("\\\\.\\")) ||
           (!device.contains(QLatin1Char('/')) && !device.contains(QLatin1Char('\\')));
#else
    return false;
#endif
}

// A port is there when the system lists it; nothing is opened to find out.
bool deviceExists(const QString &device, const QList<SystemPort> &ports) {
    if (device.isEmpty()) return false;
    if (!isPortName(device)) return QFileInfo::exists(device);
    return findSystemPort(ports, device) != nullptr;
}

} // namespace

QString resolvedDevice(const QString &device) {
    if (isPortName(device)) return device;
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. Giving back the name itself
    // keeps two missing devices from looking equal in deviceKey.
    return canonical.isEmpty() ? device : canonical;
}

QString deviceOf(const QSerialPortInfo &info) {
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

QString deviceKey(const QString &device) {
#ifdef Q_OS_WIN
    // "\\.\com14" and "COM14" both give "COM14".
    const QString name = device.startsWith(QLatin1String("\\\\.\\")) ? device.mid(4) : device;
    return name.toUpper();
#else
    return resolvedDevice(device);
#endif
}

QString stableDeviceName(const QString &device) {
    const QString target = resolvedDevice(device);
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because these links lead to device nodes, which are not regular
    // files. Sorting by name makes the choice the same each time when several links lead to one
    // device.
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.canonicalFilePath() == target) return link.filePath();
    return device;
}

PortProbe probePort(const QString &device, const QList<SystemPort> &ports, ProbeDepth depth) {
    PortProbe probe;
    probe.exists = deviceExists(device, ports);
    // The use stays Unknown for a device that is not there.
    if (!probe.exists) return probe;
    // A path can exist without being in the list. It is then probed as a port without Bluetooth,
    // and the USB fields keep their defaults.
    const SystemPort *listed = findSystemPort(ports, device);
    probeUse(device, listed && listed->bluetooth, probe, depth);
    if (listed) {
        probe.usb = listed->usb;
        probe.vendorId = listed->vendorId;
        probe.productId = listed->productId;
        probe.manufacturer = listed->manufacturer;
        probe.product = listed->description;
        probe.serialNumber = listed->serialNumber;
    }
    return probe;
}

} // namespace zb40
