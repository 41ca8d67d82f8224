#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

namespace zb40::platform {

int lastSystemError() { return errno; }

std::string systemErrorText(int code) {
    char buffer[256] = {};
    // The GNU strerror_r returns the text (which may or may not be in buffer);
    // the XSI one returns 0 and fills the buffer.
    const auto result = ::strerror_r(code, buffer, sizeof buffer);
    std::string text;
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(result)>, char *>)
        text = result ? result : "";
    else
        text = result == 0 ? buffer : "";
    if (text.empty()) return "błąd " + std::to_string(code);
    return text;
}

} // namespace zb40::platform
