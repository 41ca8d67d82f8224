#include "platform/SerialDevice.h"

#include <windows.h>

namespace zb40::platform {

int systemCode(SystemCode which) {
    switch (which) {
    case SystemCode::BadHandle: return ERROR_INVALID_HANDLE;
    case SystemCode::IoError: return ERROR_GEN_FAILURE;
    case SystemCode::NotATerminal: return ERROR_INVALID_FUNCTION;
    case SystemCode::InvalidArgument: return ERROR_INVALID_PARAMETER;
    }
    return ERROR_GEN_FAILURE;
}

// The driver's latency is a setting of the adapter (its properties in the
// Device Manager), not something a program asks for.
void requestLowLatency(DeviceHandle) {}

// CreateFileW opens a COM port with no sharing: a port held elsewhere already
// failed to open (ERROR_ACCESS_DENIED).
bool heldByAnotherProgram(DeviceHandle) { return false; }

int lineGoneCode(DeviceHandle device, bool resourceError, int reportedCode) {
    // The handle is asked, whatever QSerialPort called the error: a pulled USB
    // adapter's driver reports ERROR_ACCESS_DENIED (a PermissionError), or
    // ERROR_GEN_FAILURE / ERROR_DEVICE_NOT_CONNECTED (an UnknownError), as often
    // as a ResourceError. A port that still answers is there.
    const HANDLE handle = reinterpret_cast<HANDLE>(device);
    DWORD errors = 0;
    COMSTAT status{};
    DWORD modem = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::ClearCommError(handle, &errors, &status) &&
        ::GetCommModemStatus(handle, &modem))
        return resourceError ? (reportedCode != 0 ? reportedCode : ERROR_GEN_FAILURE) : 0;
    const int asked = static_cast<int>(::GetLastError());
    if (reportedCode != 0 && reportedCode != ERROR_IO_PENDING) return reportedCode;
    return asked != 0 ? asked : ERROR_GEN_FAILURE;
}

} // namespace zb40::platform
