#pragma once
// The system's own reason for a failure, as UTF-8 text: strerror on POSIX
// systems, FormatMessageW on Windows.
#include <string>

namespace zb40::platform {

// The error number of the call that just failed (errno / GetLastError()).
int lastSystemError();

// The system's text for `code`, without a trailing full stop or line break;
// "błąd <code>" when the system has none.
std::string systemErrorText(int code);

} // namespace zb40::platform
