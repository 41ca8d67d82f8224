#include "link/VaCommMessages.h"

#include "platform/SystemError.h"

namespace zb40 {

EVaCommError invalidPortError(unsigned portNum) {
    return EVaCommError(QStringLiteral("Invalid port number (COM%1)").arg(portNum));
}

EVaCommError cantOpenError(unsigned portNum) {
    return EVaCommError(QStringLiteral("Can't open device COM%1").arg(portNum));
}

EVaCommError portOpenError() {
    return EVaCommError(QStringLiteral("Can't perform this operation while port is open"));
}

EVaCommError systemError(const char *prefix, int code) {
    return EVaCommError(QStringLiteral("%1 (%2), %3")
                            .arg(QString::fromLatin1(prefix))
                            .arg(code)
                            .arg(QString::fromStdString(platform::systemErrorText(code))));
}

} // namespace zb40
