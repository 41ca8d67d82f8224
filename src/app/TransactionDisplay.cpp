/*
 * Passes the reports of a running frame transaction on to the window: texts to the status panels,
 * positions to the progress bar, and the course of a write into the window's runningWrite_. Each
 * acknowledged position is kept there, so that a later stop can record how far the write came.
 * showWriteOutcome then turns the final result into what the user sees.
 */
#include "app/TransactionDisplay.h"

#include "app/MessageBoxes.h"
#include "app/ModuleCommandTexts.h"
#include "app/TForm1.h"
#include "app/fields/FlagBox.h"
#include "core/FrameLayout.h"

namespace zb40 {

void TransactionDisplay::readStarted() { window_.setStatusText(0, text::kWaitingForModule); }

// Appends to whatever panel 0 shows, so readStarted must have put the waiting text there first;
// two unanswered attempts leave it ending in two dots.
void TransactionDisplay::attemptUnanswered() { window_.setStatusText(0, window_.statusText(0) + QLatin1Char('.')); }

void TransactionDisplay::frameArrived(const QByteArray &state) {
    // Only the PIN change shows here; "Odczytaj" shows the other states itself.
    const std::string s = state.toStdString();
    if (s == frame::kStatePinChange) window_.setStatusText(2, QString::fromStdString(stateStatusText(s)));
}

void TransactionDisplay::pinAccepted() { window_.setStatusText(0, text::kVerifying); }

void TransactionDisplay::characterAcknowledged(int position) {
    window_.runningWrite_.lastAcknowledged = position;
    window_.setProgress(position);
}

void TransactionDisplay::characterTimedOut(int position) {
    window_.runningWrite_.charactersEnded = WriteEnd{WriteEnd::CharacterTimedOut, position};
}

void TransactionDisplay::allCharactersAcknowledged() {
    window_.runningWrite_.readingBack = true;
    window_.setProgress(0);
}

// More than a query: when the session has ended it also records the end, so with 120 as the last
// acknowledged position charactersEnded becomes SessionEnded at 120.
bool TransactionDisplay::stopRequested() {
    if (!window_.sessionEnded()) return false;
    window_.runningWrite_.charactersEnded = WriteEnd{WriteEnd::SessionEnded, window_.runningWrite_.lastAcknowledged};
    return true;
}

void TransactionDisplay::showWriteOutcome(const WriteOutcome &outcome, bool clearsPinChange) {
    switch (outcome.result) {
    case WriteOutcome::NoReadyAnswer:
        window_.setStatusText(0, text::kNoReadyAnswer);
        break;
    case WriteOutcome::CharacterTimedOut:
        window_.setStatusText(0, text::kUnexpectedError);
        showPlainBox(&window_, text::kWriteBroken);
        window_.setProgress(0);
        break;
    case WriteOutcome::ReadBackDiffers:
    case WriteOutcome::Stopped: // the session ended
        window_.setStatusText(0, text::kWriteFailed);
        break;
    case WriteOutcome::Verified:
        window_.setStatusText(0, text::kWriteDone);
        if (clearsPinChange) window_.CheckBox1->setValue(false);
        break;
    }
}

} // namespace zb40
