#pragma once
// The serial ports the system knows (QSerialPortInfo), with what an installer
// needs to tell them apart: the name, the driver's description, a USB
// adapter's maker and ids, and whether it is a Bluetooth port. `zb40ctl
// ports` and the window's port chooser take the list from here; a test puts a
// list of its own in its place (SystemPortsOverride), so what they show and
// the map lines they write can be checked on any machine.
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zb40 {

struct SystemPort {
    QString device;       // as the program opens it: a path ("/dev/ttyUSB0"), on Windows the port name ("COM14")
    QString portName;     // "ttyUSB0", "COM14"
    QString description;  // the driver's ("USB Serial Port", "FT232R USB UART")
    QString manufacturer; // "FTDI"
    QString serialNumber;
    bool usb = false; // a USB adapter: the ids below are its own
    quint16 vendorId = 0;
    quint16 productId = 0;
    // A Bluetooth serial port (Windows: its device's hardware ID begins with
    // "BTHENUM\"; Linux: /dev/rfcomm<n>). Opening one makes the system look
    // for the paired device, for tens of seconds, so it is never opened to
    // look at it.
    bool bluetooth = false;
};

class SystemPorts {
public:
    virtual ~SystemPorts() = default;
    // QSerialPortInfo::availablePorts(), each with its Bluetooth mark.
    virtual QList<SystemPort> list();
};

// The list the program takes now.
SystemPorts &systemPorts();

// Puts `ports` in the system's place while alive (tests only).
class SystemPortsOverride {
public:
    explicit SystemPortsOverride(SystemPorts &ports);
    ~SystemPortsOverride();
    SystemPortsOverride(const SystemPortsOverride &) = delete;
    SystemPortsOverride &operator=(const SystemPortsOverride &) = delete;

private:
    SystemPorts *previous_;
};

// The port of `ports` that `device` names (any of its names: "COM14",
// "\\.\COM14", a link to the device); nullptr when none.
const SystemPort *findSystemPort(const QList<SystemPort> &ports, const QString &device);

// The device a port map line names for `port`: on Windows its port name, on
// POSIX systems the link in /dev/serial/by-id that leads to it, which stays
// when the adapter is plugged into another socket, else its path.
QString mapDeviceOf(const SystemPort &port);

} // namespace zb40
