#pragma once
// The texts of the serial port's errors. In the system-error texts %d is the
// operating system's error code and %s the system's own text for it (strerror
// in the process locale, FormatMessage on Windows), not Qt's translations.
#include "link/EVaCommError.h"

namespace zb40 {

// "Invalid port number (COM<n>)": no device for the port number (0 included).
EVaCommError invalidPortError(unsigned portNum);
// "Can't open device COM<n>": the device exists but cannot be opened.
EVaCommError cantOpenError(unsigned portNum);
// "Can't perform this operation while port is open".
EVaCommError portOpenError();

// "<prefix> (<code>), <the system's text>", e.g. systemError("Write error", EIO).
EVaCommError systemError(const char *prefix, int code);

inline constexpr const char *kDcbError = "Error writing dcb";
inline constexpr const char *kWriteError = "Write error";
inline constexpr const char *kReadError = "Read error";

} // namespace zb40
