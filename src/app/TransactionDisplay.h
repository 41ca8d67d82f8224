#pragma once
// What the window shows of the frame transactions while they run: status panel
// 0 (the waiting text, one "." per attempt without answer, "Weryfikacja..."),
// status panel 2 ("  Z_PIN" when a frame with module state "03" arrives) and
// the progress bar Postep; and, when a write has ended, its outcome.
#include "link/TransactionListener.h"
#include "link/TransactionOutcomes.h"

namespace zb40 {

class TForm1;

class TransactionDisplay : public TransactionListener {
public:
    explicit TransactionDisplay(TForm1 &window) : window_(window) {}

    void readStarted() override;
    void attemptUnanswered() override;
    void frameArrived(const QByteArray &state) override;
    void pinAccepted() override;
    void characterAcknowledged(int position) override;
    void characterTimedOut(int position) override;
    void allCharactersAcknowledged() override;
    // True once the user's session is ending: the write stops after the
    // character just acknowledged.
    bool stopRequested() override;

    // Status panel 0 after a write. A character without acknowledgement also
    // shows a message box and, once it is closed, puts Postep back to 0; a
    // verified write clears CheckBox1 ("Zmiana PIN"), which runs its reaction
    // when it was checked, unless the write carried no request of the window's
    // (`clearsPinChange` false: a restore from the history).
    void showWriteOutcome(const WriteOutcome &outcome, bool clearsPinChange = true);

private:
    TForm1 &window_;
};

} // namespace zb40
