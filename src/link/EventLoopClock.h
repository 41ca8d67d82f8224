#pragma once
// The program's clock for the frame transactions: Delay's slices sleep in the
// event dispatcher, the limit of a written character is a precise timer, and
// waiting for the line handles events (the window repaints) until the line or
// the timer wakes it. Nothing polls.
#include "link/TransactionClock.h"

#include <QMetaObject>
#include <QTimer>

namespace zb40 {

class EventLoopClock : public TransactionClock {
public:
    // limit: the timer that measures the limit (a timer that the window keeps
    // for it); without one, a precise timer of the clock's own. The clock
    // switches the timer off at its expiry itself.
    explicit EventLoopClock(QTimer *limit = nullptr);
    ~EventLoopClock() override;
    EventLoopClock(const EventLoopClock &) = delete;
    EventLoopClock &operator=(const EventLoopClock &) = delete;

    void sleepSlice(int ms) override;
    void startLimit(int ms) override;
    void stopLimit() override;
    bool limitExpired() const override { return !limit_.isActive(); }
    // Returns at once when no countdown is running.
    void waitForLine(SerialLine &line) override;

private:
    QTimer ownLimit_;
    QTimer &limit_;
    QMetaObject::Connection expiry_;
};

} // namespace zb40
