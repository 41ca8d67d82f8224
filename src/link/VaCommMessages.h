#pragma once
// The texts of the serial port's errors. In the system-error texts %d is the
// operating system's error code and %s its strerror() text, taken from the C
// library (in the process locale), not from Qt's translations.
#include "link/EVaCommError.h"

namespace zb40 {

// "Invalid port number (COM<n>)": no device for the port number (0 included).
EVaCommError invalidPortError(unsigned portNum);
// "Can't open device COM<n>": the device exists but cannot be opened.
EVaCommError cantOpenError(unsigned portNum);
// "Can't perform this operation while port is open".
EVaCommError portOpenError();

// "<prefix> (<code>), <strerror(code)>", e.g. systemError("Write error", EIO).
EVaCommError systemError(const char *prefix, int code);

inline constexpr const char *kDcbError = "Error writing dcb";
inline constexpr const char *kWriteError = "Write error";
inline constexpr const char *kReadError = "Read error";

} // namespace zb40
