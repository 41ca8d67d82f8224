#pragma once
// Which device a COM port number stands for.
#include <QString>

namespace zb40 {

// The device of port n, or an empty string for port 0 (which has none).
//  - ZB40_PORT_DIR set: "$ZB40_PORT_DIR/COM<n>" and nothing else (tests, the
//    module simulator);
//  - Linux: "/dev/COM<n>" when it exists (a link made by udev or the
//    administrator), otherwise "/dev/ttyS<n-1>";
//  - Windows: "COM<n>".
// The device is not checked here; TVaComm::OpenPort does that.
QString deviceForPort(unsigned n);

} // namespace zb40
