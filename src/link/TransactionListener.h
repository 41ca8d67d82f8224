#pragma once
// What the frame transactions report while they run, in the order it happens.
// Every call has an empty default: a listener takes only what it shows.
#include <QByteArray>

namespace zb40 {

class TransactionListener {
public:
    virtual ~TransactionListener() = default;

    // A read begins (also the read-back of a write).
    virtual void readStarted() {}
    // An attempt of the read ended without a 261-character answer.
    virtual void attemptUnanswered() {}
    // A 261-character answer arrived; `state` is its positions 6-7. Reported
    // before its module PIN is compared.
    virtual void frameArrived(const QByteArray &state) { (void)state; }
    // The answer's module PIN is the one typed: the frame is accepted.
    virtual void pinAccepted() {}
    // The module acknowledged the written character at frame position p.
    virtual void characterAcknowledged(int position) { (void)position; }
    // The limit of the character at frame position p ran out with nothing
    // received: the write ends there.
    virtual void characterTimedOut(int position) { (void)position; }
    // Every character of the write is acknowledged; the read-back follows.
    virtual void allCharactersAcknowledged() {}
    // Asked after each acknowledged character but the last: true stops the
    // write there, before the next character (the installer interrupted it).
    virtual bool stopRequested() { return false; }
};

} // namespace zb40
