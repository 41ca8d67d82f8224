#include "platform/DeviceProbe.h"

#include <windows.h>

#include <string>

namespace zb40::platform {

namespace {

std::wstring wide(const std::string &utf8) {
    if (utf8.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// "COM14" → "\\.\COM14": ports above 9 open only through the device namespace.
std::wstring devicePath(const std::string &device) {
    const std::wstring name = wide(device);
    if (name.rfind(L"\\\\", 0) == 0) return name;
    return L"\\\\.\\" + name;
}

} // namespace

DeviceProbeResult probeDevice(const std::string &device) {
    using Use = DeviceProbeResult::Use;
    if (device.empty()) return {Use::Missing, ERROR_FILE_NOT_FOUND};
    // Overlapped, as QSerialPort opens it: the open itself never waits.
    const HANDLE handle = ::CreateFileW(devicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY: return {Use::Held, static_cast<int>(code)};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return {Use::Missing, static_cast<int>(code)};
        default: return {Use::Failed, static_cast<int>(code)};
        }
    }
    ::CloseHandle(handle);
    return {Use::Free, 0};
}

bool processRuns(std::int64_t pid) {
    if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED; // it runs, under another user
    DWORD status = 0;
    const bool runs = ::GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

} // namespace zb40::platform
