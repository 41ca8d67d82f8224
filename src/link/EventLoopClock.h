#pragma once
// The program's clock for the frame transactions: Delay's slices sleep in the
// event dispatcher, the limit of a written character is a precise timer, and a
// write waits in the event dispatcher while the line's and the timer's signals
// move it on (the window repaints meanwhile). Nothing polls.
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
    void waitUntil(const std::function<bool()> &done) override;

private:
    QTimer ownLimit_;
    QTimer &limit_;
    QMetaObject::Connection expiry_;
};

} // namespace zb40
