#include "link/PortNames.h"

#include <QFileInfo>
#include <QtGlobal>

namespace zb40 {

QString deviceForPort(unsigned n) {
    if (n == 0) return {};
    const QString com = QStringLiteral("COM%1").arg(n);
#ifdef Q_OS_WIN
    return com;
#else
    const QString dir = qEnvironmentVariable("ZB40_PORT_DIR");
    if (!dir.isEmpty()) return dir + QLatin1Char('/') + com;
    const QString alias = QStringLiteral("/dev/") + com;
    if (QFileInfo::exists(alias)) return alias;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

} // namespace zb40
