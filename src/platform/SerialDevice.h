#pragma once
// What the serial port needs from the system beyond QSerialPort: the Linux
// low-latency request, the advisory lock that keeps a second program off the
// same device, telling a lost line from a read that merely found nothing, and
// (on POSIX systems) a write with a time limit that reports the system's own
// error number. On Windows a COM port is exclusive by itself, and QSerialPort
// writes; a lost line is told by asking the handle.
#include <cstddef>
#include <cstdint>

namespace zb40::platform {

// A device as QSerialPort::handle() gives it: a file descriptor on POSIX
// systems, a HANDLE on Windows.
using DeviceHandle = std::intptr_t;

// The system's error numbers the serial port names in its messages.
enum class SystemCode {
    BadHandle,       // the port is closed: EBADF / ERROR_INVALID_HANDLE
    IoError,         // the device failed without a code of its own: EIO / ERROR_GEN_FAILURE
    NotATerminal,    // the device takes no line settings: ENOTTY / ERROR_INVALID_FUNCTION
    InvalidArgument, // a line setting refused without a code: EINVAL / ERROR_INVALID_PARAMETER
};
int systemCode(SystemCode which);

// Asks the driver to hand over received bytes at once instead of batching
// them (Linux UARTs). Devices that do not support it, and other systems, are
// left as they are.
void requestLowLatency(DeviceHandle device);

// Takes an exclusive advisory lock on the open device; true when another
// program holds one (POSIX: flock, which also excludes programs that reach the
// device under another name). Windows: always false, a COM port that another
// program holds cannot be opened at all.
bool heldByAnotherProgram(DeviceHandle device);

// After an error report of the open port: the system's code for a line that
// has gone, or 0 when the line is still there (a read that found nothing).
// `resourceError` is QSerialPort's ResourceError, `reportedCode` the system's
// number at the report. The device itself is asked: POSIX for a hang-up or a
// failing FIONREAD, Windows through ClearCommError and GetCommModemStatus on
// the handle (a pulled USB adapter is reported as a PermissionError or an
// UnknownError as often as a ResourceError); a ResourceError counts on Windows
// even when the handle still answers.
int lineGoneCode(DeviceHandle device, bool resourceError, int reportedCode);

#ifndef _WIN32
struct WriteResult {
    enum class Outcome {
        Written,  // every byte handed to the line
        TimedOut, // the output queue had no room before the time limit
        Failed,   // the system refused: `code`
    } outcome = Outcome::Written;
    int code = 0;
    bool lineGone = false; // Failed because the device has gone (EIO, ENXIO, ENODEV)
};

// Writes every byte to the non-blocking device, waiting for room in the output
// queue at most `timeoutMs` in all.
WriteResult writeWithin(DeviceHandle device, const char *data, std::size_t size, int timeoutMs);
#endif

} // namespace zb40::platform
