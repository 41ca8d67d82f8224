#pragma once
// Which device a COM port number stands for.
#include "link/PortMapFile.h"

#include <QString>

namespace zb40 {

// The rule that named a port's device.
enum class PortRule {
    None,     // port 0: no device
    PortDir,  // $ZB40_PORT_DIR/COM<n>
    Map,      // the user's port map file
    Alias,    // /dev/COM<n>, a link made by udev or the administrator
    Standard, // /dev/ttyS<n-1> (Linux), COM<n> (Windows)
};

struct PortDevice {
    QString device;
    PortRule rule = PortRule::None;
};

// The name under which Windows opens `device`, as QSerialPort takes it: a
// port name ("COM14", "com14") or a device path to one ("\\.\com14") becomes
// "\\.\COM14". QSerialPort puts "\\.\" only before names that begin with an
// upper-case "COM", and opens any other name as a file in the current folder;
// "\\.\" also opens COM10 and above. Any other device path or file stays as
// it is.
QString windowsDeviceName(const QString &device);

// True when ZB40_PORT_DIR is set: it overrides every other rule, the port map
// included (tests, the module simulator).
bool portDirOverrides();

// The device of port n, the first rule that gives one:
//  - ZB40_PORT_DIR set: "$ZB40_PORT_DIR/COM<n>" and nothing else;
//  - the port map `map` names a device for n (see PortMapFile.h);
//  - Windows: "COM<n>";
// On Windows the device is then given as windowsDeviceName() has it
// ("\\.\COM3"), the name that is opened.
//  - "/dev/COM<n>" when it exists;
//  - otherwise "/dev/ttyS<n-1>".
// Port 0 has none. The device is not checked here; TVaComm::OpenPort does that.
PortDevice portDevice(unsigned n, const PortMap &map, PortMapSystem system = kThisPortMapSystem);

// The same, reading the user's port map when ZB40_PORT_DIR is not set; the
// map's problems are not reported here.
QString deviceForPort(unsigned n);

} // namespace zb40
