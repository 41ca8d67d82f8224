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

int lineGoneCode(DeviceHandle, bool resourceError, int reportedCode) {
    if (!resourceError) return 0;
    return reportedCode != 0 ? reportedCode : ERROR_GEN_FAILURE;
}

} // namespace zb40::platform
