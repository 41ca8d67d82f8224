// The frame transactions as the window runs them: on VaComm1, with Timer3 as
// the limit of a written character, the module PIN from OldPIN, and the
// window's display of their steps. Delay is the program's wait.
#include "app/TForm1.h"

#include "app/TransactionDisplay.h"
#include "app/fields/MaskedEdit.h"
#include "link/Delay.h"
#include "link/EventLoopClock.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include <QProgressBar>

#include <algorithm>

namespace zb40 {

ReadOutcome TForm1::OdczytProcka() {
    EventLoopClock clock(Timer3);
    TransactionDisplay display(*this);
    return FrameTransactions(*VaComm1, clock, display).OdczytProcka(OldPIN->value());
}

WriteOutcome TForm1::ZapisProcka(const QByteArray &frame, const QString &readBackPin, bool clearsPinChange) {
    EventLoopClock clock(Timer3);
    TransactionDisplay display(*this);
    const WriteOutcome outcome = FrameTransactions(*VaComm1, clock, display).ZapisProcka(frame, readBackPin);
    display.showWriteOutcome(outcome, clearsPinChange);
    return outcome;
}

void TForm1::Delay(int n) { zb40::Delay(n); }

void TForm1::setProgress(int position) {
    // Positions past the end of the range show a full bar.
    Postep->setValue(std::clamp(position, Postep->minimum(), Postep->maximum()));
}

} // namespace zb40
