// The window's side of the frame transactions: OdczytProcka and ZapisProcka
// run on VaComm1 with Timer3, and report through the window (status panels,
// OldPIN, Postep, CheckBox1, plain message boxes). Delay is the program's wait.
#include "app/TForm1.h"

#include "app/MessageBoxes.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "link/Delay.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include <QProgressBar>

#include <algorithm>

namespace zb40 {

QByteArray TForm1::OdczytProcka() { return FrameTransactions(*VaComm1, *Timer3, *this).OdczytProcka(); }

void TForm1::ZapisProcka(const QByteArray &frame) { FrameTransactions(*VaComm1, *Timer3, *this).ZapisProcka(frame); }

void TForm1::Delay(int n) { zb40::Delay(n); }

QString TForm1::oldPinText() const { return OldPIN->value(); }

void TForm1::setProgress(int position) {
    // Positions past the end of the range show a full bar.
    Postep->setValue(std::clamp(position, Postep->minimum(), Postep->maximum()));
}

void TForm1::clearPinChange() { CheckBox1->setValue(false); }

void TForm1::showMessage(const QString &text) { showPlainBox(this, text); }

} // namespace zb40
