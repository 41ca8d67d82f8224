#pragma once
// How the simulated module answers, independent of the pseudo-terminal:
// command mode waits for "#*OD#\n" (send the frame) and "#*ZP#" (answer, then
// write mode); write mode takes frame positions 6..259 one byte at a time.
//
// A write broken off stays open: whatever comes next (a read request, a new
// write request) is stored as the next frame positions and acknowledged, as a
// real module must take it, until writeIdle passes without a byte. Then the
// module is back in command mode, its memory holding what the write stored.
#include "SimLog.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zb40sim {

struct ModuleBehaviour {
    bool silent = false;        // answer nothing at all
    bool crlf = false;          // follow every frame with CR LF
    std::string writeAnswer = "O";
    int stopAckAfter = -1;      // acknowledge frame positions up to this one only
    int readbackDiff = -1;      // after a write, the stored frame differs here
    int ackDelayMs = 0;         // wait before each acknowledgement
    int hangupAfter = -1;       // close the line after receiving this frame position
    int hangupAtRead = -1;      // close the line when this read request (1 = the first) arrives
    int faultyWrites = -1;      // the write faults above hit only this many writes (-1: every write)
    std::chrono::milliseconds writeIdle{3000}; // a write left open ends after this long without data
};

// What the protocol does to the outside world.
class ModuleLine {
public:
    virtual ~ModuleLine() = default;
    virtual void send(std::string_view bytes) = 0;
    virtual void hangUp() = 0;
    virtual void pause(std::chrono::milliseconds ms) = 0;
    virtual void frameStored(const std::string &frame) = 0;
};

class ModuleProtocol {
public:
    using Clock = std::chrono::steady_clock;

    ModuleProtocol(std::string frame, ModuleBehaviour behaviour, ModuleLine &line, SimLog &log);

    void receive(std::string_view bytes, Clock::time_point now);
    // The moment write mode gives up waiting, if it is waiting.
    std::optional<Clock::time_point> idleDeadline() const;
    void idle(Clock::time_point now);

    bool hungUp() const { return hungUp_; }
    const std::string &frame() const { return frame_; }

private:
    void commandByte(char c, Clock::time_point now);
    void writeByte(char c, Clock::time_point now);
    void finishWrite();
    void hangUp(const std::string &why);

    std::string frame_;
    ModuleBehaviour behaviour_;
    ModuleLine &line_;
    SimLog &log_;
    std::string command_;         // the last bytes seen in command mode
    bool writing_ = false;
    int nextPosition_ = 6;        // frame position of the next byte in write mode
    int readRequests_ = 0;        // read requests seen so far
    int writeRequests_ = 0;       // write requests seen so far
    bool writeFaults() const;     // the write under way meets the write faults
    Clock::time_point lastData_{};
    bool hungUp_ = false;
};

} // namespace zb40sim
