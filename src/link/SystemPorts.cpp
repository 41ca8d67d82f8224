/*
 * Copies the system's serial ports into plain records and looks them up by any of their names.
 * Callers reach the list through systemPorts(), which follows one shared pointer;
 * SystemPortsOverride redirects that pointer for as long as it lives.
 */
#include "link/SystemPorts.h"

#include "link/PortProbe.h"
#include "platform/DeviceProbe.h"

#include <QSerialPortInfo>

namespace zb40 {

namespace {

// Returns a reference to the pointer itself, so the override can change it. It starts out at the
// real system list.
SystemPorts *&current() {
    static SystemPorts system;
    static SystemPorts *ports = &system;
    return ports;
}

bool isBluetooth(const QSerialPortInfo &info) {
#ifdef Q_OS_WIN
    return platform::isBluetoothPort(info.portName().toStdString());
#else
    return info.portName().startsWith(QLatin1String("rfcomm"));
#endif
}

} // namespace

QList<SystemPort> SystemPorts::list() {
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SystemPort port;
        port.device = deviceOf(info);
        port.portName = info.portName();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
        port.usb = info.hasVendorIdentifier();
        port.vendorId = info.vendorIdentifier();
        port.productId = info.productIdentifier();
        port.bluetooth = isBluetooth(info);
        ports.append(port);
    }
    return ports;
}

SystemPorts &systemPorts() { return *current(); }

// The former source is remembered, so overrides can be nested if they end in reverse order.
// `ports` is not owned and must outlive the override.
SystemPortsOverride::SystemPortsOverride(SystemPorts &ports) : previous_(current()) { current() = &ports; }

SystemPortsOverride::~SystemPortsOverride() { current() = previous_; }

// The result points into `ports`, so it is valid only while that list lives unchanged.
const SystemPort *findSystemPort(const QList<SystemPort> &ports, const QString &device) {
    if (device.isEmpty()) return nullptr;
    // Comparing keys instead of names lets a link in /dev/serial/by-id find the entry
    // "/dev/ttyUSB0" it leads to.
    const QString key = deviceKey(device);
    for (const SystemPort &port : ports)
        if (deviceKey(port.device) == key) return &port;
    return nullptr;
}

QString mapDeviceOf(const SystemPort &port) {
#ifdef Q_OS_WIN
    return port.portName;
#else
    return stableDeviceName(port.device);
#endif
}

} // namespace zb40
