#pragma once
// What the serial port does after QSerialPort reports an error while it is
// open, once the device has been asked whether the line is still there
// (platform::lineGoneCode).
#include <QSerialPort>

namespace zb40 {

enum class PortErrorStep {
    Nothing,        // no error, or a time-out: no question of the line
    ClearError,     // the line is there and goes on reading by itself
    RestartReading, // the line is there, but its reading stopped at the error: clear(Input) starts it again
    LineLost,       // the device has gone: the lost line (its code recorded)
};

// `goneCode`: what the device said (0: still there). `readingStopsOnError`:
// the backend does not start reading again after an error (Qt's Windows
// backend ends its chain of overlapped reads there; on POSIX systems the
// descriptor's notifier keeps watching).
PortErrorStep portErrorStep(QSerialPort::SerialPortError error, int goneCode, bool readingStopsOnError);

// Whether an error report needs the device asked at all.
bool portErrorAsksTheDevice(QSerialPort::SerialPortError error);

} // namespace zb40
