#pragma once
// How time passes for the frame transactions: the slices of Delay, and the time
// limit of one written character with the wait for the module's answer to it.
// The program's clock is EventLoopClock; a simulated one lets a whole
// transaction run at once.
namespace zb40 {

class SerialLine;

class TransactionClock {
public:
    virtual ~TransactionClock() = default;

    // One slice of Delay: ms milliseconds pass.
    virtual void sleepSlice(int ms) = 0;

    // Starts a fresh countdown of ms milliseconds (a running one is dropped).
    virtual void startLimit(int ms) = 0;
    // Switches the countdown off.
    virtual void stopLimit() = 0;
    // True when no countdown runs: the last one has run out or was switched off.
    virtual bool limitExpired() const = 0;
    // Returns when the line reports new bytes or its loss, or when the
    // countdown runs out, whichever comes first.
    virtual void waitForLine(SerialLine &line) = 0;
};

} // namespace zb40
