/*
 * Runs the module's protocol ahead of the program's clock and queues its answers with their
 * arrival times. SendText feeds each byte to the protocol at the moment it would arrive; replies
 * come back through send into inFlight_, and advanceTo moves those that are due into received_,
 * where TakeReceived finds them. The program lives at now_, the module at moduleTime_, and each
 * direction of the line has its own time from which it is free.
 */
#include "InProcessModule.h"

#include "BuiltInFrame.h"
#include "link/VaCommMessages.h"

#include <algorithm>
#include <cerrno>

namespace zb40test {

InProcessModule::InProcessModule(zb40sim::ModuleBehaviour behaviour, const QByteArray &frame)
    : held_((frame.isEmpty() ? builtInFrame() : frame).toStdString()),
      protocol_(held_, std::move(behaviour), *this, log_) {
    log_.setWatcher([this](std::string_view kind, std::string_view text) {
        if (kind == "rx") moduleReceived_.append(text.data(), qsizetype(text.size()));
        if (kind == "event") events_.emplace_back(text);
    });
}

QByteArray InProcessModule::builtInFrame() { return QByteArray::fromStdString(zb40sim::builtInFrame()); }

std::chrono::milliseconds InProcessModule::elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint{});
}

bool InProcessModule::SendText(const QByteArray &text) {
    raiseIfPending();
    if (!open_) throw zb40::systemError(zb40::kWriteError, EBADF);
    for (const char c : text) {
        // A byte starts once the line is free and arrives one byte time later: three bytes sent
        // together on an idle line arrive about 1.04, 2.08 and 3.13 ms from now.
        const TimePoint arrival = std::max(now_, toModuleFree_) + kByteTime;
        toModuleFree_ = arrival;
        if (protocol_.hungUp()) continue; // nobody at the other end any more
        moduleTime_ = std::max(arrival, moduleTime_);
        protocol_.idle(moduleTime_);
        protocol_.receive(std::string_view(&c, 1), moduleTime_);
    }
    return true;
}

QByteArray InProcessModule::TakeReceived() {
    raiseIfPending();
    if (!open_) throw zb40::systemError(zb40::kReadError, EBADF);
    QByteArray bytes;
    bytes.swap(received_);
    return bytes;
}

int InProcessModule::ReceivedCount() {
    raiseIfPending();
    return open_ ? int(received_.size()) : 0;
}

std::optional<InProcessModule::TimePoint> InProcessModule::nextChange() const {
    std::optional<TimePoint> next = hangUpAt_;
    if (!inFlight_.empty() && (!next || inFlight_.front().first < *next)) next = inFlight_.front().first;
    return next;
}

void InProcessModule::advanceTo(TimePoint t) {
    if (t < now_) return;
    bool arrived = false;
    // Bytes due after the hang-up stay queued here, and loseLine drops them.
    while (!inFlight_.empty() && inFlight_.front().first <= t && (!hangUpAt_ || inFlight_.front().first <= *hangUpAt_)) {
        received_ += inFlight_.front().second;
        inFlight_.pop_front();
        arrived = true;
    }
    now_ = t;
    if (!protocol_.hungUp()) protocol_.idle(t);
    // Emitted before the line is lost, because loseLine empties received_ and this is a listener's
    // last chance to take these bytes.
    if (arrived) emit dataReceived();
    if (hangUpAt_ && *hangUpAt_ <= t) loseLine();
}

int InProcessModule::eventCount(std::string_view event) const {
    return int(std::count(events_.begin(), events_.end(), event));
}

void InProcessModule::send(std::string_view bytes) {
    log_.sent(bytes);
    for (const char c : bytes) {
        const TimePoint arrival = std::max(moduleTime_, toProgramFree_) + kByteTime;
        toProgramFree_ = arrival;
        inFlight_.emplace_back(arrival, c);
    }
}

void InProcessModule::hangUp() {
    if (!hangUpAt_) hangUpAt_ = moduleTime_;
}

// Moves the module's time alone, so replies sent after the pause arrive later while now_ stands
// still.
void InProcessModule::pause(std::chrono::milliseconds ms) { moduleTime_ += ms; }

void InProcessModule::frameStored(const std::string &frame) { held_ = frame; }

void InProcessModule::raiseIfPending() {
    if (!pending_) return;
    const zb40::EVaCommError error = *pending_;
    pending_.reset();
    throw error;
}

void InProcessModule::loseLine() {
    hangUpAt_.reset();
    inFlight_.clear();
    received_.clear();
    open_ = false;
    // Set before the signal, so a listener that uses the line at once already gets this error;
    // raiseIfPending clears it as it throws, and later calls find just a closed line.
    pending_ = zb40::systemError(zb40::kReadError, EIO);
    emit lineLost();
}

} // namespace zb40test
