#pragma once
// What can be learnt about a serial device without disturbing a program that
// uses it: whether it exists, whether another program holds it, and what a USB
// adapter says about itself.
//
// Nothing is opened unless asked (ProbeDepth::Open): opening a free port
// raises DTR and RTS, which resets some devices, and a Bluetooth port may
// take tens of seconds to open.
//
// Held: a lock file of the UUCP convention that names a running process
// (QSerialPort and many other programs write one), a device reserved with
// TIOCEXCL (an open attempt is refused as busy), or an flock() lock on it
// (the window's port). The open attempt is non-blocking, changes no line
// setting and is undone at once; a program that neither locks nor reserves
// the device is not seen. On Windows a COM port is exclusive by itself: one
// that another program holds refuses to open, and that is what "held" means
// there (no lock files, no process number).
#include <QList>
#include <QSerialPortInfo>
#include <QString>

namespace zb40 {

struct SystemPort;

struct PortProbe {
    bool exists = false;
    enum class Use {
        Free,     // could be opened, nobody holds it
        Held,     // another program holds it
        NoAccess, // the user may not open it (for example not in group dialout)
        Failed,   // it exists but cannot be opened (see reason)
        Unknown,  // it does not exist
        NotProbed, // it exists; whether it is free was not looked at (no open)
        Bluetooth, // it exists, a Bluetooth port: never opened to look (see probePort)
    } use = Use::Unknown;
    qint64 holderPid = 0; // from a lock file, when known
    QString reason;       // the system's text when Failed or NoAccess
    // USB adapters
    bool usb = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString manufacturer;
    QString product;
    QString serialNumber;
};

// How far probePort goes.
enum class ProbeDepth {
    Presence, // whether the device is there, and a holder named in a lock file: nothing is opened
    Open,     // also one open attempt (which raises DTR and RTS on a free port)
};

// `ports` is systemPorts().list(), taken once by the caller. A Windows port
// name or device path ("COM14", "\\.\COM14") is there when the system lists
// it; a path when it exists. A Bluetooth port of the list is Use::Bluetooth
// and never opened (its open may block for tens of seconds); with
// ProbeDepth::Open any other port that is there is opened once to look.
PortProbe probePort(const QString &device, const QList<SystemPort> &ports,
                    ProbeDepth depth = ProbeDepth::Presence);

// The device's path with every symbolic link resolved (the path itself when
// it does not exist).
QString resolvedDevice(const QString &device);

// The device under which the program opens the port `info` describes: its
// path on POSIX systems ("/dev/ttyUSB0"), its port name on Windows ("COM14").
QString deviceOf(const QSerialPortInfo &info);

// Equal for two names of one device: the path with links resolved on POSIX
// systems; on Windows the port name in capitals, without "\\.\".
QString deviceKey(const QString &device);

// A stable name for a device: the link in /dev/serial/by-id that leads to it,
// else the device itself.
QString stableDeviceName(const QString &device);

} // namespace zb40
