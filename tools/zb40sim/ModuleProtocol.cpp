/*
 * Plays the module as a machine with two states, fed byte by byte. receive() passes each byte to
 * commandByte() or, while writing_ is set, to writeByte(); a write request sets that flag, and
 * finishWrite() or idle() clears it. The caller supplies the time and asks idleDeadline() when to
 * call idle(). Answers, pauses and the hang-up go out through ModuleLine.
 */
#include "ModuleProtocol.h"

#include <utility>

namespace zb40sim {

namespace {

constexpr std::string_view kReadRequest = "#*OD#\n";
constexpr std::string_view kWriteRequest = "#*ZP#";
constexpr int kFirstWritten = 6;
constexpr int kLastWritten = 259;
constexpr char kAcknowledgement = 'K';

bool endsWith(const std::string &text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

ModuleProtocol::ModuleProtocol(std::string frame, ModuleBehaviour behaviour, ModuleLine &line, SimLog &log)
    : frame_(std::move(frame)), behaviour_(std::move(behaviour)), line_(line), log_(log) {}

void ModuleProtocol::receive(std::string_view bytes, Clock::time_point now) {
    log_.received(bytes);
    for (char c : bytes) {
        // Checked for each byte, since one may close the line in the middle of a chunk; the rest
        // is then dropped.
        if (hungUp_) return;
        if (writing_)
            writeByte(c, now);
        else
            commandByte(c, now);
    }
}

void ModuleProtocol::commandByte(char c, Clock::time_point now) {
    command_ += c;
    // Keeps only the tail, which is enough for the longest request (6 bytes): noise cannot grow
    // the buffer, and a request split over several calls is still found.
    if (command_.size() > 16) command_.erase(0, command_.size() - 16);
    if (endsWith(command_, kReadRequest)) {
        command_.clear();
        log_.event("read request");
        if (++readRequests_ == behaviour_.hangupAtRead)
            return hangUp("hang-up at read request " + std::to_string(readRequests_));
        if (behaviour_.silent) return;
        line_.send(behaviour_.crlf ? frame_ + "\r\n" : frame_);
    } else if (endsWith(command_, kWriteRequest)) {
        command_.clear();
        log_.event("write request");
        ++writeRequests_;
        // A silent module does not enter write mode, so the data bytes that follow are scanned as
        // commands.
        if (behaviour_.silent) return;
        if (!behaviour_.writeAnswer.empty()) line_.send(behaviour_.writeAnswer);
        writing_ = true;
        nextPosition_ = kFirstWritten;
        // The idle time starts at the request, so a write without a single data byte ends too.
        lastData_ = now;
    }
}

void ModuleProtocol::writeByte(char c, Clock::time_point now) {
    const int position = nextPosition_++;
    lastData_ = now;
    // Positions count from 1: position 6 goes to index 5. The byte is stored before the faults are
    // looked at, so a hang-up or a missing acknowledgement does not undo it.
    frame_[static_cast<std::size_t>(position - 1)] = c;
    if (writeFaults() && position == behaviour_.hangupAfter) return hangUp("hang-up after position " + std::to_string(position));
    const bool acknowledge = !writeFaults() || behaviour_.stopAckAfter < 0 || position <= behaviour_.stopAckAfter;
    if (acknowledge) {
        if (behaviour_.ackDelayMs > 0) line_.pause(std::chrono::milliseconds(behaviour_.ackDelayMs));
        line_.send(std::string_view(&kAcknowledgement, 1));
    }
    if (position == kLastWritten) finishWrite();
}

void ModuleProtocol::finishWrite() {
    writing_ = false;
    if (writeFaults() && behaviour_.readbackDiff > 0) {
        char &c = frame_[static_cast<std::size_t>(behaviour_.readbackDiff - 1)];
        // Flipping the lowest bit makes the byte differ for certain: '4' (0x34) becomes '5'
        // (0x35).
        c = static_cast<char>(c ^ 1);
    }
    log_.event("write complete");
    line_.frameStored(frame_);
}

bool ModuleProtocol::writeFaults() const {
    // The write under way is already counted: with faultyWrites 1 the first write (1 <= 1) faults
    // and the second (2 <= 1) does not.
    return behaviour_.faultyWrites < 0 || writeRequests_ <= behaviour_.faultyWrites;
}

void ModuleProtocol::hangUp(const std::string &why) {
    log_.event(why);
    hungUp_ = true;
    line_.hangUp();
}

std::optional<ModuleProtocol::Clock::time_point> ModuleProtocol::idleDeadline() const {
    if (!writing_ || hungUp_) return std::nullopt;
    return lastData_ + behaviour_.writeIdle;
}

void ModuleProtocol::idle(Clock::time_point now) {
    const auto deadline = idleDeadline();
    if (!deadline || now < *deadline) return;
    // What the write put into the memory stays there.
    writing_ = false;
    // nextPosition_ is the position still awaited, one past the last byte stored.
    log_.event("write abandoned at position " + std::to_string(nextPosition_));
    line_.frameStored(frame_);
}

} // namespace zb40sim
