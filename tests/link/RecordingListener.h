#pragma once
// A TransactionListener that writes down what the transactions report, in
// order, with the time of each progress step on the clock it is given.
#include "link/TransactionListener.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

class RecordingListener : public zb40::TransactionListener {
public:
    // now: milliseconds on the transactions' clock.
    explicit RecordingListener(std::function<qint64()> now) : now_(std::move(now)) {}

    // "read", "unanswered", "frame <state>", "accepted"; the write's steps go to progress.
    QStringList steps;
    // Every acknowledged position in order; 0 when all were acknowledged.
    QList<int> progress;
    qint64 msAtLastProgress = -1;

    int lastPosition() const { return progress.isEmpty() ? 0 : progress.last(); }

    void readStarted() override { steps << QStringLiteral("read"); }
    void attemptUnanswered() override { steps << QStringLiteral("unanswered"); }
    void frameArrived(const QByteArray &state) override { steps << "frame " + QString::fromLatin1(state); }
    void pinAccepted() override { steps << QStringLiteral("accepted"); }
    void characterAcknowledged(int position) override { advance(position); }
    void allCharactersAcknowledged() override { advance(0); }

private:
    void advance(int position) {
        progress << position;
        msAtLastProgress = now_();
    }
    std::function<qint64()> now_;
};
