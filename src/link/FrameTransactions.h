#pragma once
// The two frame transactions with the module over an open port: OdczytProcka
// fetches the 261-character parameter frame, ZapisProcka writes positions
// 6..259 one character at a time and verifies the result by reading back.
// They report through the host (status panels, progress bar, message box,
// CheckBox1). An EVaCommError of the port ends them at once and is passed on.
#include "link/Delay.h"
#include "link/TVaComm.h"
#include "link/TransactionHost.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

namespace zb40 {

// The results of OdczytProcka other than a frame.
QByteArray wrongPinResult();  // "ZLYP"
QByteArray noFrameResult();   // 26 "X"

// Status panel 0 after a write that was not verified.
QString writeFailedText();

class FrameTransactions {
public:
    // timer3: the window's Timer3 (2000 ms, precise; its timeout reaction stops
    // it). sleepSlice: the sleeper of Delay's 20 ms slices.
    FrameTransactions(TVaComm &comm, QTimer &timer3, TransactionHost &host,
                      SleepSlice sleepSlice = sleepSliceInEventLoop);

    // The frame exactly as received when its module PIN (positions 12-15)
    // equals OldPIN, "ZLYP" when it differs, 26 "X" when no 261-character
    // answer came in 12 attempts.
    QByteArray OdczytProcka();

    // Writes frame positions 6..259 and reads the frame back; the outcome is
    // the text of status panel 0. The frame must hold 261 characters
    // (std::invalid_argument otherwise, before anything is sent).
    void ZapisProcka(const QByteArray &frame);

private:
    void delay(int n) { Delay(n, sleepSlice_); }
    // Waits until a byte has arrived (true) or Timer3 has expired (false).
    bool waitForAcknowledgement();

    TVaComm &comm_;
    QTimer &timer3_;
    TransactionHost &host_;
    SleepSlice sleepSlice_;
};

} // namespace zb40
