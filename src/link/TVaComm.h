#pragma once
// The serial port component: one COM port, opened exclusively at 9600 bit/s 8N1
// without handshake, DTR on, RTS off, receive queue 8096 bytes. Every failure
// is raised as EVaCommError, but a modem line the device cannot set (a debug
// line of the category "zb40.link", off unless QT_LOGGING_RULES asks for it). It is the program's SerialLine.
//
// Received bytes are collected by QSerialPort while the program processes
// events (every wait of the program does: Delay and the acknowledgement wait)
// and stay queued until TakeReceived takes them.
//
// Line loss: when the line hangs up while the port is open (the module's cable
// pulled, a USB adapter unplugged), the first error report of the port records
// one "Read error (<code>), <text>", releases the device, runs OnClose and emits
// lineLost(). The next SendText, TakeReceived or ReceivedCount raises the
// recorded error (once); takePendingError() hands it over instead when no
// transaction is running. So a window reacting to lineLost shows
// takePendingError() only while no module command runs: a running command
// gets the error from its next port operation.
#include "link/EVaCommError.h"
#include "link/SerialLine.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <optional>

namespace zb40 {

class TVaComm : public SerialLine {
    Q_OBJECT
public:
    static constexpr int kReadBufferSize = 8096;
    static constexpr int kWriteTimeoutMs = 1000;

    explicit TVaComm(QObject *parent = nullptr);
    ~TVaComm() override; // releases the device without running OnClose

    // Opens the device of PortNum() (see deviceForPort) and applies the line
    // settings; OnOpen has run when it returns. Raises EVaCommError:
    // "Invalid port number (COM<n>)" when there is no such device (port 0
    // included), "Can't open device COM<n>" when it cannot be opened (another
    // program holds it, no permission), "Error writing dcb (<code>), <text>"
    // when the line settings are refused (the device is then released again),
    // "Can't perform this operation while port is open" when already open.
    void OpenPort();
    // Releases the device and runs OnClose (unless suppressed); nothing when closed.
    void ClosePort();
    bool PortIsOpen() const { return open_; }

    // Hands every byte to the line, waiting at most 1000 ms for room in the
    // output queue; returns false when the time ran out before all were taken.
    // On Windows the bytes go to the driver's overlapped write at once, which
    // ends while the program processes events; false when it could not start.
    // Raises "Write error (<code>), <text>" (a closed port: EBADF, 9, on Linux;
    // ERROR_INVALID_HANDLE on Windows).
    bool SendText(const QByteArray &text) override;
    // Everything received and not yet taken, removed from the queue; never waits.
    // A closed port raises "Read error (<EBADF>), <text>".
    QByteArray TakeReceived() override;
    // Bytes received and not yet taken; 0 when the port is closed.
    int ReceivedCount() override;

    unsigned PortNum() const { return portNum_; }
    // Refused with "Can't perform this operation while port is open" when the
    // port is open and n differs; the same number is accepted silently.
    void SetPortNum(unsigned n);
    // "COM<PortNum>"
    QString DeviceName() const;

    // While set, ClosePort and a line loss release the device without running
    // OnClose (the main window is being destroyed).
    void setCloseEventSuppressed(bool suppressed) { closeEventSuppressed_ = suppressed; }

    // The error recorded by a line loss and not yet raised, removed.
    std::optional<EVaCommError> takePendingError();
    bool hasPendingError() const { return pending_.has_value(); }

signals:
    void OnOpen();
    void OnClose();
    // and from SerialLine: dataReceived (QSerialPort::readyRead) and lineLost
    // (the line hung up while open; the device is released, OnClose has run).

private:
    void onPortError(QSerialPort::SerialPortError error);
    void applyLineSettings(); // raises; the caller releases the device
    void raiseIfPending();
    void finishLineLoss();
    void releaseDevice();

    QSerialPort port_;
    unsigned portNum_ = 1;
    bool open_ = false;
    bool opening_ = false;
    bool releasePending_ = false; // a line loss whose device release has not run yet
    bool closeEventSuppressed_ = false;
    int lastErrno_ = 0;           // the system's error number at the port's last error report
    std::optional<EVaCommError> pending_;
};

} // namespace zb40
