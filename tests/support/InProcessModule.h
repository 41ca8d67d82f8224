#pragma once
// A ZB40 module inside the test process: the simulator's protocol
// (tools/zb40sim, the same code the zb40sim program runs) at the far end of a
// 9600 bit/s line, on simulated time. Nothing happens by itself: time passes
// when advanceTo is called (SimulatedClock does so while the transactions sleep
// or wait), and the bytes of each side then arrive one every 10/9600 s, as on
// the cable.
//
// The line keeps TVaComm's rules: a hang-up of the module is a lost line,
// lineLost() is emitted once, the next operation raises "Read error (5), ..."
// once, and afterwards the line is closed ("Write error (9), ..." on sending,
// "Read error (9), ..." on taking, a count of 0).
#include "link/EVaCommError.h"
#include "link/SerialLine.h"

#include "ModuleProtocol.h"
#include "SimLog.h"

#include <QByteArray>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb40test {

class InProcessModule : public zb40::SerialLine, private zb40sim::ModuleLine {
public:
    using TimePoint = zb40sim::ModuleProtocol::Clock::time_point;

    // The time one byte takes on the line: 10 bits at 9600 bit/s.
    static constexpr std::chrono::nanoseconds kByteTime{1'000'000'000LL * 10 / 9600};

    // frame: the 261 bytes the module starts with (empty: the built-in frame).
    explicit InProcessModule(zb40sim::ModuleBehaviour behaviour = {}, const QByteArray &frame = {});
    static QByteArray builtInFrame();

    bool SendText(const QByteArray &text) override;
    QByteArray TakeReceived() override;
    int ReceivedCount() override;

    TimePoint now() const { return now_; }
    // Simulated time since the module was made.
    std::chrono::milliseconds elapsed() const;
    // When the line next changes by itself (a byte arrives, the line goes);
    // nothing when it never will.
    std::optional<TimePoint> nextChange() const;
    // Lets time run up to t: the bytes due arrive (dataReceived), then a
    // hang-up that is due takes the line (lineLost).
    void advanceTo(TimePoint t);

    // The frame the module holds: its start frame, or what its last write
    // stored (complete, or left open until the module gave up waiting).
    QByteArray heldFrame() const { return QByteArray::fromStdString(held_); }
    // Every byte the module has received, in order.
    const QByteArray &receivedBytes() const { return moduleReceived_; }
    // How often the module logged this event ("read request", "write complete", ...).
    int eventCount(std::string_view event) const;

private:
    // What the protocol does to the line.
    void send(std::string_view bytes) override;
    void hangUp() override;
    void pause(std::chrono::milliseconds ms) override;
    void frameStored(const std::string &frame) override;

    void raiseIfPending();
    void loseLine();

    zb40sim::SimLog log_{std::string()};
    std::string held_;
    zb40sim::ModuleProtocol protocol_;
    TimePoint now_{};
    TimePoint moduleTime_{};      // the module's time while it handles a byte
    TimePoint toModuleFree_{};    // when the program's direction of the line is free
    TimePoint toProgramFree_{};   // when the module's direction of the line is free
    std::deque<std::pair<TimePoint, char>> inFlight_; // module -> program
    std::optional<TimePoint> hangUpAt_;
    QByteArray received_;         // arrived and not yet taken
    bool open_ = true;
    std::optional<zb40::EVaCommError> pending_;
    QByteArray moduleReceived_;
    std::vector<std::string> events_;
};

} // namespace zb40test
