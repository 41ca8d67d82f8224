/*
 * Tells whether a port can be opened by opening it and closing it at once, sorting the system's
 * refusals into held, missing and failed. The Bluetooth check opens no port: it walks the
 * installed ports in the registry, finds the one with the wanted name and looks at its hardware
 * ID. A process is judged by its exit status.
 */
#include "platform/DeviceProbe.h"

#include <windows.h>

#include <initguid.h> // GUID_DEVCLASS_PORTS defined here

#include <devguid.h>
#include <setupapi.h>

#include <cwchar>

#include <string>

namespace zb40::platform {

namespace {

std::wstring wide(const std::string &utf8) {
    if (utf8.empty()) return {};
    // The first call only measures. The length is passed explicitly, so the size holds no
    // terminator.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// "COM14" → "\\.\COM14": ports above 9 open only through the device namespace.
std::wstring devicePath(const std::string &device) {
    const std::wstring name = wide(device);
    // A full device path such as "\\.\COM14" passes unchanged.
    if (name.rfind(L"\\\\", 0) == 0) return name;
    return L"\\\\.\\" + name;
}

} // namespace

DeviceProbeResult probeDevice(const std::string &device) {
    using Use = DeviceProbeResult::Use;
    // Without this, an empty name would become the bare prefix "\\.\".
    if (device.empty()) return {Use::Missing, ERROR_FILE_NOT_FOUND};
    // Overlapped, as QSerialPort opens it: the open itself never waits.
    const HANDLE handle = ::CreateFileW(devicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        switch (code) {
        // Access denied is read as held, so NoAccess is not returned here.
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

bool isBluetoothPort(const std::string &portName) {
    const HDEVINFO devices = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return false;
    const std::wstring wanted = wide(portName);
    bool bluetooth = false;
    SP_DEVINFO_DATA device{};
    // SetupAPI refuses the structure unless its size is filled in.
    device.cbSize = sizeof device;
    for (DWORD i = 0; !bluetooth && ::SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        // The port's name is the "PortName" value of the device's own key.
        const HKEY key = ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t name[64] = {};
        // Registry text may lack a terminator. Offering 126 of the 128 bytes keeps the last
        // character zero; a longer name fails the query and the port is skipped.
        DWORD size = sizeof name - sizeof(wchar_t);
        DWORD type = 0;
        const bool named = ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name), &size) ==
                               ERROR_SUCCESS &&
                           type == REG_SZ;
        ::RegCloseKey(key);
        // Letter case is ignored, so "com5" finds "COM5".
        if (!named || ::lstrcmpiW(name, wanted.c_str()) != 0) continue;
        // The property is a list of strings; comparing eight characters from the start tests the
        // first ID. The last two characters stay zero to end the list.
        wchar_t ids[512] = {};
        if (::SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr,
                                                reinterpret_cast<BYTE *>(ids), sizeof ids - 2 * sizeof(wchar_t),
                                                nullptr))
            bluetooth = ::_wcsnicmp(ids, L"BTHENUM\\", 8) == 0;
    }
    ::SetupDiDestroyDeviceInfoList(devices);
    return bluetooth;
}

bool processRuns(std::int64_t pid) {
    // A larger number would be cut by the cast to DWORD and name a different process.
    if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED; // it runs, under another user
    DWORD status = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // status decides.
    const bool runs = ::GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

} // namespace zb40::platform
