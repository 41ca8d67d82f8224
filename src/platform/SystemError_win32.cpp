/*
 * Reads the last Windows error and turns an error number into UTF-8 text, falling back to the bare
 * number.
 */
#include "platform/SystemError.h"

#include <windows.h>

namespace zb40::platform {

int lastSystemError() { return static_cast<int>(::GetLastError()); }

std::string systemErrorText(int code) {
    wchar_t *buffer = nullptr;
    // The system allocates the buffer, so LocalFree must release it. Inserts such as %1 stay as
    // they are, because no arguments are passed for them.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                          nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer),
                                          0, nullptr);
    std::wstring wide = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    // Trims from the end only: "Access is denied. " becomes "Access is denied".
    while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.' || wide.back() == L'\r' || wide.back() == L'\n'))
        wide.pop_back();
    // Also covers a message that consisted of nothing but trimmed characters.
    if (wide.empty()) return "błąd " + std::to_string(code);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

} // namespace zb40::platform
