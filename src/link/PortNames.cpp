/*
 * Turns a port number into the name of the device to open. portDevice tries its rules in a fixed
 * order and returns the first name found together with the rule that gave it; it works on the map
 * handed to it, while deviceForPort reads the map itself, and only when the environment does not
 * override it.
 */
#include "link/PortNames.h"

#include <QFileInfo>
#include <QtGlobal>

namespace zb40 {

namespace {

constexpr QLatin1String kDeviceNamespace("\\\\.\\");

// "COM" and a number from 1 to 256 in any case of letters, no leading zero.
bool isPortName(QStringView name) {
    // Four to six characters leave one to three digits, so front() has a character to look at and
    // toUInt() cannot overflow: "COM256" passes, "COM257" fails only at the last test.
    if (name.size() < 4 || name.size() > 6 || name.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) != 0)
        return false;
    const QStringView digits = name.mid(3);
    if (digits.front() == QLatin1Char('0')) return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return digits.toUInt() <= 256;
}

} // namespace

QString windowsDeviceName(const QString &device) {
    QStringView name(device);
    // The prefix is taken off only for the test and the rebuilding; a name that is no port name is
    // returned with its prefix intact.
    if (name.startsWith(kDeviceNamespace)) name = name.mid(kDeviceNamespace.size());
    if (!isPortName(name)) return device;
    return kDeviceNamespace + name.toString().toUpper();
}

bool portDirOverrides() { return !qEnvironmentVariableIsEmpty("ZB40_PORT_DIR"); }

PortDevice portDevice(unsigned n, const PortMap &map, PortMapSystem system) {
    if (n == 0) return {};
    const QString com = QStringLiteral("COM%1").arg(n);
    if (portDirOverrides())
        return {qEnvironmentVariable("ZB40_PORT_DIR") + QLatin1Char('/') + com, PortRule::PortDir};
    if (system == PortMapSystem::Windows) {
        // The range test keeps the index inside the array; a port above 8 goes on to the next
        // rule.
        if (n <= kLastPortNumber && !map.devices[n].isEmpty()) return {windowsDeviceName(map.devices[n]), PortRule::Map};
        return {windowsDeviceName(com), PortRule::Standard};
    }
    if (n <= kLastPortNumber && !map.devices[n].isEmpty()) return {map.devices[n], PortRule::Map};
    const QString alias = QStringLiteral("/dev/") + com;
    if (QFileInfo::exists(alias)) return {alias, PortRule::Alias};
    // The system counts from 0, so port 1 is /dev/ttyS0. The return for port 0 above keeps n - 1
    // from wrapping around.
    return {QStringLiteral("/dev/ttyS%1").arg(n - 1), PortRule::Standard};
}

QString deviceForPort(unsigned n) {
    if (n == 0) return {};
    return portDevice(n, portDirOverrides() ? PortMap{} : readPortMap()).device;
}

} // namespace zb40
