#pragma once
// The line to a module as the frame transactions see it: bytes go out, the
// bytes that came in wait until they are taken. TVaComm is the program's line;
// anything else that speaks the module's protocol can stand in for it.
//
// A line that has gone reports lineLost() once; its next operation raises the
// error that ended it (EVaCommError), and afterwards it behaves as closed.
#include <QByteArray>
#include <QObject>

namespace zb40 {

class SerialLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands every byte to the line; false when not all were taken in time.
    virtual bool SendText(const QByteArray &text) = 0;
    // Everything received and not yet taken, removed from the queue; never waits.
    virtual QByteArray TakeReceived() = 0;
    // Bytes received and not yet taken; never waits.
    virtual int ReceivedCount() = 0;

signals:
    // New bytes are waiting.
    void dataReceived();
    // The line has gone.
    void lineLost();
};

} // namespace zb40
