#pragma once
// A look at a serial device without disturbing a program that uses it: one
// open attempt that never waits, changes no line setting and is undone at
// once; and whether a process named in a lock file still runs.
#include <cstdint>
#include <string>

namespace zb40::platform {

struct DeviceProbeResult {
    enum class Use {
        Free,     // opened (and closed again): nobody holds it
        Held,     // another program holds it
        NoAccess, // the user may not open it
        Missing,  // no such device
        Failed,   // it cannot be opened for another reason (`code`)
    } use = Use::Missing;
    int code = 0; // the system's error number when not Free
};

// `device` in UTF-8: a path ("/dev/ttyUSB0") on POSIX systems; on Windows a
// port name ("COM14") or a device path ("\\.\COM14").
// POSIX: open(O_NONBLOCK) refused with EBUSY (TIOCEXCL) or a shared flock that
// cannot be had count as held; EACCES/EPERM as no access.
// Windows: a COM port that another program holds fails to open with
// ERROR_ACCESS_DENIED (held); a missing one with ERROR_FILE_NOT_FOUND.
DeviceProbeResult probeDevice(const std::string &device);

// Windows: true when the COM port `portName` ("COM5") is a Bluetooth serial
// port (its device's hardware ID begins with "BTHENUM\\"), as SetupAPI lists
// the system's ports. Opening one may block for tens of seconds while the
// system looks for the paired device. Elsewhere false.
bool isBluetoothPort(const std::string &portName);

// True when the process `pid` runs (whoever owns it).
bool processRuns(std::int64_t pid);

} // namespace zb40::platform
