// zb40sim: a ZB40 module on a pseudo-terminal, for tests, benchmarks and demos.
// See usageText() in SimOptions.cpp.
#include "BuiltInFrame.h"
#include "ModuleProtocol.h"
#include "PseudoTerminal.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <thread>
#include <algorithm>
#include <unistd.h>

using namespace zb40sim;

namespace {

// The only data the signal handler shares with the loop; a handler may write this type while other
// code reads it.
volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

// The length must match exactly, because the protocol indexes the frame by position without
// checking its size.
bool readFrameFile(const std::string &name, std::string &frame, std::string &error) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return error = "cannot read " + name, false;
    frame.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (frame.size() != kFrameLength) {
        error = name + " holds " + std::to_string(frame.size()) + " bytes, not " + std::to_string(kFrameLength);
        return false;
    }
    return true;
}

// Writes a file beside the target and renames it over the target, so a reader finds the old frame
// or the new one, not a part of one. An empty name means no saving and counts as success.
bool saveFrame(const std::string &name, const std::string &frame) {
    if (name.empty()) return true;
    const std::string temporary = name + ".part";
    {
        // The inner block ends before the rename so that the stream is flushed and closed by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), name.c_str()) == 0;
}

// Connects the protocol to the terminal, the log and the save file. It keeps references, so the
// terminal and the log must outlive it.
class PtyLine : public ModuleLine {
public:
    PtyLine(PseudoTerminal &pty, SimLog &log, std::string saveFile)
        : pty_(pty), log_(log), saveFile_(std::move(saveFile)) {}

    void send(std::string_view bytes) override {
        // Logged before writing, so a tx line shows what was meant to go out even if the write
        // then fails.
        log_.sent(bytes);
        const char *p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0 && pty_.master() >= 0) {
            // write may take only part of the bytes; the loop sends the rest from where it
            // stopped.
            const ssize_t n = ::write(pty_.master(), p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                log_.event(std::string("write failed: ") + std::strerror(errno));
                return;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    void hangUp() override { pty_.hangUp(); }
    // Blocks the whole simulator: bytes that arrive meanwhile stay in the terminal, and a stop
    // signal has to wait for ppoll.
    void pause(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
    void frameStored(const std::string &frame) override {
        // A failed save is only logged; the module goes on answering.
        if (!saveFrame(saveFile_, frame)) log_.event("cannot save the frame to " + saveFile_);
    }

private:
    PseudoTerminal &pty_;
    SimLog &log_;
    std::string saveFile_;
};

// Prepares the files, the signals, the terminal and the protocol in that order, then serves the
// line until a signal or a hang-up. Returns 2 for a file it cannot use, 1 when the terminal or the
// wait fails and 0 for a normal end.
int run(const SimOptions &options) {
    std::string error;
    std::string frame = builtInFrame();
    if (!options.frameFile.empty() && !readFrameFile(options.frameFile, frame, error)) {
        std::cerr << "zb40sim: " << error << '\n';
        return 2;
    }
    SimLog log(options.logFile);
    if (!log.ok()) {
        std::cerr << "zb40sim: cannot open the log " << options.logFile << '\n';
        return 2;
    }
    // Done before READY is printed, so a test that sees that line finds the file in place.
    if (!saveFrame(options.saveFile, frame)) {
        std::cerr << "zb40sim: cannot write " << options.saveFile << '\n';
        return 2;
    }

    // SIGTERM/SIGINT/SIGHUP are blocked except while waiting in ppoll, so a
    // stop request is never lost between the check and the wait.
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    // waitMask holds the mask the process started with. The three signals are taken out in case
    // the parent had blocked them, or ppoll would not let them in either.
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGHUP);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    PseudoTerminal pty;
    const std::string link = options.dir + "/COM" + std::to_string(options.port);
    if (!pty.open(link, error)) {
        std::cerr << "zb40sim: " << error << '\n';
        return 1;
    }

    PtyLine line(pty, log, options.saveFile);
    ModuleProtocol module(frame, options.behaviour, line, log);

    log.event("ready " + link + " -> " + pty.slaveName());
    // Printed only once the link exists; endl flushes it, so a test reading from a pipe gets it at
    // once.
    std::cout << "READY " << link << ' ' << pty.slaveName() << std::endl;

    char buffer[512];
    while (!stopRequested && !module.hungUp()) {
        timespec timeout{};
        // A null pointer waits without limit, as nothing can expire in command mode.
        timespec *wait = nullptr;
        if (const auto deadline = module.idleDeadline()) {
            // A deadline already past becomes a wait of zero, since ppoll refuses a negative time.
            const auto left = std::max(ModuleProtocol::Clock::duration::zero(),
                                       *deadline - ModuleProtocol::Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            // Splits the wait into whole seconds and the rest: 2500000000 ns gives 2 s and
            // 500000000 ns.
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            wait = &timeout;
        }
        pollfd p{pty.master(), POLLIN, 0};
        const int ready = ::ppoll(&p, 1, wait, &waitMask);
        if (ready < 0) {
            // A stop signal ends the wait this way, and the loop condition then sees
            // stopRequested.
            if (errno == EINTR) continue;
            std::cerr << "zb40sim: ppoll: " << std::strerror(errno) << '\n';
            return 1;
        }
        // Taken after the wait, so that idle() can find its deadline reached.
        const auto now = ModuleProtocol::Clock::now();
        if (ready == 0) {
            module.idle(now);
            continue;
        }
        // May bring part of a request or more than one; the protocol keeps its state between calls
        // and takes either.
        const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
        if (n > 0) {
            module.receive(std::string_view(buffer, static_cast<std::size_t>(n)), now);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            std::cerr << "zb40sim: read: " << std::strerror(errno) << '\n';
            return 1;
        }
    }
    // The protocol closes the terminal itself on a hang-up, so the flag tells the two normal
    // endings apart.
    log.event(module.hungUp() ? "exit after hang-up" : "exit on signal");
    return 0; // the PseudoTerminal removes the link
}

} // namespace

int main(int argc, char **argv) {
    SimOptions options;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "zb40sim: " << error << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.printFrame) {
        // No line end is added, so the output saved to a file has the exact length --frame asks
        // for.
        std::cout << builtInFrame() << std::flush;
        return 0;
    }
    return run(options);
}
