#include "link/PortErrors.h"

namespace zb40 {

bool portErrorAsksTheDevice(QSerialPort::SerialPortError error) {
    // A time-out is a wait that ran out (a write's room in the queue), not the device.
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

PortErrorStep portErrorStep(QSerialPort::SerialPortError error, int goneCode, bool readingStopsOnError) {
    if (!portErrorAsksTheDevice(error)) return PortErrorStep::Nothing;
    if (goneCode != 0) return PortErrorStep::LineLost;
    // Every error completion ends the reading of a backend that stops on
    // errors, whatever it is called; elsewhere a read that found nothing is
    // cleared and the other errors stay for their callers.
    if (readingStopsOnError) return PortErrorStep::RestartReading;
    const bool readError = error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
    return readError ? PortErrorStep::ClearError : PortErrorStep::Nothing;
}

} // namespace zb40
