#include "link/TVaComm.h"

#include "link/PortNames.h"
#include "link/VaCommMessages.h"

#include <QFileInfo>
#include <QDeadlineTimer>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

namespace zb40 {

namespace {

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

// Ask the driver to hand over received bytes at once instead of batching them
// (Linux UARTs); other devices, ptys among them, do not support it: fine.
void requestLowLatency([[maybe_unused]] int fd) {
#ifdef Q_OS_LINUX
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
#endif
}

// True when another program holds an advisory lock on the same device; this
// also excludes programs that reach it under another name (a /dev/COM<n> link
// and its target), which the lock file of QSerialPort does not.
bool heldElsewhere([[maybe_unused]] int fd) {
#ifdef Q_OS_UNIX
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
#else
    return false;
#endif
}

// After an error report of the port: the system's code for a line that has
// gone, or 0 when the line is still there (a read that merely found nothing).
int lineGoneCode([[maybe_unused]] int fd, QSerialPort::SerialPortError error, int reportedErrno) {
#ifdef Q_OS_UNIX
    int waiting = 0;
    const int probe = ::ioctl(fd, FIONREAD, &waiting) < 0 ? errno : 0;
    pollfd p{fd, POLLIN, 0};
    const bool hungUp = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (!hungUp && probe == 0) return 0;
    if (error == QSerialPort::ResourceError && reportedErrno != 0 && reportedErrno != EAGAIN)
        return reportedErrno;
    // A read that returned end-of-file leaves no code of its own: the probe's,
    // else EIO.
    return probe != 0 ? probe : EIO;
#else
    return reportedErrno != 0 ? reportedErrno : EIO;
#endif
}

} // namespace

TVaComm::TVaComm(QObject *parent) : SerialLine(parent) {
    port_.setReadBufferSize(kReadBufferSize);
    // Direct connection: errno still belongs to the failed call here.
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
        if (error == QSerialPort::UnsupportedOperationError) throw systemError(kDcbError, code != 0 ? code : ENOTTY);
        throw cantOpenError(portNum_);
    }
    if (heldElsewhere(port_.handle())) {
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
    requestLowLatency(port_.handle());
    port_.clearError();
    open_ = true;
    emit OnOpen();
}

void TVaComm::applyLineSettings() {
    auto require = [this](bool applied) {
        if (!applied) throw systemError(kDcbError, lastErrno_ != 0 ? lastErrno_ : EINVAL);
    };
    // A modem line that the device does not have (a pseudo-terminal) is skipped.
    auto modemLine = [this](bool applied) {
        if (!applied && port_.error() != QSerialPort::UnsupportedOperationError)
            throw systemError(kDcbError, lastErrno_ != 0 ? lastErrno_ : EINVAL);
        port_.clearError();
    };
    require(port_.setBaudRate(QSerialPort::Baud9600));
    require(port_.setDataBits(QSerialPort::Data8));
    require(port_.setParity(QSerialPort::NoParity));
    require(port_.setStopBits(QSerialPort::OneStop));
    require(port_.setFlowControl(QSerialPort::NoFlowControl));
    modemLine(port_.setDataTerminalReady(true));
    modemLine(port_.setRequestToSend(false));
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
#ifdef Q_OS_UNIX
    if (!open_) throw systemError(kWriteError, EBADF);
    const int fd = port_.handle();
    const QDeadlineTimer deadline(kWriteTimeoutMs, Qt::PreciseTimer);
    const char *data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n >= 0) {
            data += n;
            left -= n;
            continue;
        }
        const int code = errno;
        if (code == EINTR) continue;
        if (code == EAGAIN) { // output queue full: wait for room, at most until the deadline
            const qint64 ms = deadline.remainingTime();
            if (ms <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(ms));
            continue;
        }
        if (code == EIO || code == ENXIO || code == ENODEV) { // the line has gone
            releaseDevice();
            if (!closeEventSuppressed_) emit OnClose();
            emit lineLost();
        }
        throw systemError(kWriteError, code);
    }
    return true;
#else
    if (!open_) throw systemError(kWriteError, EBADF);
    if (port_.write(text) != text.size()) throw systemError(kWriteError, EIO);
    return port_.waitForBytesWritten(kWriteTimeoutMs) || port_.bytesToWrite() == 0;
#endif
}

QByteArray TVaComm::TakeReceived() {
    raiseIfPending();
    if (!open_) throw systemError(kReadError, EBADF);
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
    const int reported = errno;
    if (error == QSerialPort::NoError) return;
    lastErrno_ = reported;
    if (!open_ || opening_) return;
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    const int code = lineGoneCode(port_.handle(), error, reported);
    if (code == 0) {
        port_.clearError();
        return;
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
