#include "link/TVaComm.h"

#include "link/PortErrors.h"
#include "link/PortNames.h"
#include "link/VaCommMessages.h"

#include "platform/SerialDevice.h"
#include "platform/SystemError.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace zb40 {

namespace {

// Debug lines for a developer, off unless asked for:
// QT_LOGGING_RULES="zb40.link.debug=true".
Q_LOGGING_CATEGORY(linkLog, "zb40.link", QtInfoMsg)

using platform::SystemCode;
using platform::systemCode;

// Qt's Windows backend ends its chain of overlapped reads at an error
// completion and does not start it again: the port would stay open and
// receive nothing.
#ifdef Q_OS_WIN
constexpr bool kReadingStopsOnError = true;
#else
constexpr bool kReadingStopsOnError = false;
#endif

// Marks an OpenPort in progress, so that the error reports of its steps are
// not taken for a line loss.
class OpeningGuard {
public:
    explicit OpeningGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~OpeningGuard() { flag_ = false; }
    OpeningGuard(const OpeningGuard &) = delete;
    OpeningGuard &operator=(const OpeningGuard &) = delete;

private:
    bool &flag_;
};

// The open device as the system knows it (a descriptor, or a Windows HANDLE).
platform::DeviceHandle deviceOf(const QSerialPort &port) {
#ifdef Q_OS_WIN
    return reinterpret_cast<platform::DeviceHandle>(port.handle());
#else
    return static_cast<platform::DeviceHandle>(port.handle());
#endif
}

} // namespace

TVaComm::TVaComm(QObject *parent) : SerialLine(parent) {
    port_.setReadBufferSize(kReadBufferSize);
    // Direct connection: the system's error number still belongs to the failed call here.
    connect(&port_, &QSerialPort::errorOccurred, this, &TVaComm::onPortError, Qt::DirectConnection);
    connect(&port_, &QSerialPort::readyRead, this, &TVaComm::dataReceived);
}

TVaComm::~TVaComm() {
    closeEventSuppressed_ = true;
    if (port_.isOpen()) port_.close();
}

QString TVaComm::DeviceName() const { return QStringLiteral("COM%1").arg(portNum_); }

void TVaComm::SetPortNum(unsigned n) {
    if (open_ && n != portNum_) throw portOpenError();
    portNum_ = n;
}

void TVaComm::OpenPort() {
    if (open_) throw portOpenError();
    if (releasePending_) finishLineLoss();
    pending_.reset(); // an error of the previous connection is no longer news

    const QString device = deviceForPort(portNum_);
#ifndef Q_OS_WIN
    if (device.isEmpty() || !QFileInfo::exists(device)) throw invalidPortError(portNum_);
#else
    if (device.isEmpty()) throw invalidPortError(portNum_);
#endif

    OpeningGuard guard(opening_);
    port_.setPortName(device);
    port_.setReadBufferSize(kReadBufferSize);
    lastErrno_ = 0;
    if (!port_.open(QIODevice::ReadWrite)) {
        const auto error = port_.error();
        const int code = lastErrno_;
        port_.clearError();
        if (error == QSerialPort::DeviceNotFoundError) throw invalidPortError(portNum_);
        // Opened, but it takes no line settings (not a serial device at all).
        if (error == QSerialPort::UnsupportedOperationError)
            throw systemError(kDcbError, code != 0 ? code : systemCode(SystemCode::NotATerminal));
        throw cantOpenError(portNum_);
    }
    if (platform::heldByAnotherProgram(deviceOf(port_))) {
        port_.close();
        throw cantOpenError(portNum_);
    }
    try {
        applyLineSettings();
    } catch (...) {
        port_.close();
        port_.clearError();
        throw;
    }
    platform::requestLowLatency(deviceOf(port_));
    port_.clearError();
    open_ = true;
    emit OnOpen();
}

void TVaComm::applyLineSettings() {
    auto require = [this](bool applied) {
        if (!applied) throw systemError(kDcbError, lastErrno_ != 0 ? lastErrno_ : systemCode(SystemCode::InvalidArgument));
    };
    // The module needs no modem line. A device or driver that cannot set one
    // (a pseudo-terminal, Wine's COM port over one, some virtual COM ports on
    // Windows) is used all the same; the refusal is only a debug line.
    auto modemLine = [this](bool applied, const char *line) {
        if (!applied)
            qCDebug(linkLog, "%s: %s not set (%d, %s)", qUtf8Printable(port_.portName()), line, lastErrno_,
                    qUtf8Printable(port_.errorString()));
        port_.clearError();
    };
    require(port_.setBaudRate(QSerialPort::Baud9600));
    require(port_.setDataBits(QSerialPort::Data8));
    require(port_.setParity(QSerialPort::NoParity));
    require(port_.setStopBits(QSerialPort::OneStop));
    require(port_.setFlowControl(QSerialPort::NoFlowControl));
    lastErrno_ = 0;
    modemLine(port_.setDataTerminalReady(true), "DTR");
    lastErrno_ = 0;
    modemLine(port_.setRequestToSend(false), "RTS");
}

void TVaComm::ClosePort() {
    if (releasePending_) {
        finishLineLoss();
        return;
    }
    if (!open_) return;
    releaseDevice();
    if (!closeEventSuppressed_) emit OnClose();
}

void TVaComm::releaseDevice() {
    open_ = false;
    releasePending_ = false;
    port_.close();
    port_.clearError();
}

bool TVaComm::SendText(const QByteArray &text) {
    raiseIfPending();
    if (!open_) throw systemError(kWriteError, systemCode(SystemCode::BadHandle));
#ifdef Q_OS_WIN
    // QSerialPort writes through its own overlapped I/O: the write is started
    // here and ends in the event loop, like every completion of the port; a
    // lost line shows as its ResourceError (onPortError). Never through
    // waitForBytesWritten: while a thread waits in it, Qt's completion notifier
    // queues the completions that come meanwhile without telling the event
    // loop, and one that comes after the write's own (the module's answer)
    // stays queued until yet another completion comes: the port would receive
    // nothing more.
    lastErrno_ = 0;
    if (port_.write(text) != text.size()) {
        const int code = lastErrno_;
        port_.clearError();
        throw systemError(kWriteError, code != 0 ? code : systemCode(SystemCode::IoError));
    }
    return port_.flush() || port_.bytesToWrite() == 0;
#else
    const auto result = platform::writeWithin(deviceOf(port_), text.constData(), std::size_t(text.size()), kWriteTimeoutMs);
    using Outcome = platform::WriteResult::Outcome;
    if (result.outcome == Outcome::Written) return true;
    if (result.outcome == Outcome::TimedOut) return false;
    if (result.lineGone) {
        releaseDevice();
        if (!closeEventSuppressed_) emit OnClose();
        emit lineLost();
    }
    throw systemError(kWriteError, result.code);
#endif
}

QByteArray TVaComm::TakeReceived() {
    raiseIfPending();
    if (!open_) throw systemError(kReadError, systemCode(SystemCode::BadHandle));
    return port_.readAll();
}

int TVaComm::ReceivedCount() {
    raiseIfPending();
    if (!open_) return 0;
    return static_cast<int>(port_.bytesAvailable());
}

std::optional<EVaCommError> TVaComm::takePendingError() {
    if (releasePending_) finishLineLoss();
    std::optional<EVaCommError> error;
    error.swap(pending_);
    return error;
}

void TVaComm::raiseIfPending() {
    if (releasePending_) finishLineLoss();
    if (!pending_) return;
    const EVaCommError error = *pending_;
    pending_.reset();
    throw error;
}

void TVaComm::onPortError(QSerialPort::SerialPortError error) {
    const int reported = platform::lastSystemError();
    if (error == QSerialPort::NoError) return;
    lastErrno_ = reported;
    if (!open_ || opening_) return;
    if (!portErrorAsksTheDevice(error)) return;
    // Any other error on an open port may be the device going (a pulled USB
    // adapter's driver says so in several ways): the device is asked.
    const int code = platform::lineGoneCode(deviceOf(port_), error == QSerialPort::ResourceError, reported);
    switch (portErrorStep(error, code, kReadingStopsOnError)) {
    case PortErrorStep::Nothing: return;
    case PortErrorStep::ClearError: port_.clearError(); return;
    case PortErrorStep::RestartReading:
        port_.clearError();
        // Once QSerialPort has returned from the completion that reported it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!open_) return;
                port_.clear(QSerialPort::Input);
                port_.clearError();
            },
            Qt::QueuedConnection);
        return;
    case PortErrorStep::LineLost: break;
    }
    // The first report of a lost line. Recorded at once; the device is released
    // once QSerialPort has returned from its read handler, which keeps reporting
    // (in a tight loop) until then.
    pending_ = systemError(kReadError, code);
    open_ = false;
    releasePending_ = true;
    QMetaObject::invokeMethod(this, [this] { finishLineLoss(); }, Qt::QueuedConnection);
}

void TVaComm::finishLineLoss() {
    if (!releasePending_) return;
    releaseDevice();
    if (!closeEventSuppressed_) emit OnClose();
    emit lineLost();
}

} // namespace zb40
