#include "link/PortNames.h"

#include <QFileInfo>
#include <QtGlobal>

namespace zb40 {

bool portDirOverrides() { return !qEnvironmentVariableIsEmpty("ZB40_PORT_DIR"); }

PortDevice portDevice(unsigned n, const PortMap &map, PortMapSystem system) {
    if (n == 0) return {};
    const QString com = QStringLiteral("COM%1").arg(n);
    if (portDirOverrides())
        return {qEnvironmentVariable("ZB40_PORT_DIR") + QLatin1Char('/') + com, PortRule::PortDir};
    if (n <= kLastPortNumber && !map.devices[n].isEmpty()) return {map.devices[n], PortRule::Map};
    if (system == PortMapSystem::Windows) return {com, PortRule::Standard};
    const QString alias = QStringLiteral("/dev/") + com;
    if (QFileInfo::exists(alias)) return {alias, PortRule::Alias};
    return {QStringLiteral("/dev/ttyS%1").arg(n - 1), PortRule::Standard};
}

QString deviceForPort(unsigned n) {
    if (n == 0) return {};
    return portDevice(n, portDirOverrides() ? PortMap{} : readPortMap()).device;
}

} // namespace zb40
