/*
 * Turns the command line into a SimOptions and holds the help text. parseOptions() walks the
 * arguments once; its helpers value() and number() fetch the argument after an option, and toInt()
 * checks numbers against the limits given for that option. The first error ends the walk with a
 * message and leaves the options partly filled, so the caller must not use them then.
 */
#include "SimOptions.h"

#include "ByteText.h"

#include <cstdlib>

namespace zb40sim {

namespace {

// Accepts a decimal number within low..high that fills the whole text. On failure value is left
// alone, so a default survives.
bool toInt(const std::string &text, int low, int high, int &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // end must have reached the closing zero, which refuses "12x". A number too big for long comes
    // back as the largest long and fails the range check.
    if (*end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

// In a raw string the backslashes print as written, so \n here stays two characters. Defaults and
// frame positions are written out by hand: change them together with ModuleBehaviour and the
// protocol.
std::string usageText() {
    return R"(Usage: zb40sim [options]

Simulates a ZB40 module on a pseudo-terminal. The slave side is linked as
<dir>/COM<n>; when the link is ready one line is printed on stdout:
  READY <link> <slave device>
Then the simulator answers like a module until SIGTERM or SIGINT, and removes
the link on exit.

Protocol:
  "#*OD#\n"  ->  the stored 261-byte frame
  "#*ZP#"    ->  "O", then 254 bytes (frame positions 6..259), each
                 acknowledged with one byte ("K") and stored; after the 254th,
                 or after 3 s without data, it is back in command mode.

Options:
  --port N              COM number of the link (default 1)
  --dir DIR             folder of the link (default: $ZB40_PORT_DIR)
  --frame FILE          start with the 261 bytes of FILE (default: a built-in
                        valid frame: "DANE", state "00", version "25", PIN "5826")
  --print-frame         print the built-in frame and exit
  --silent              never answer anything
  --crlf                follow every frame sent with CR LF
  --write-answer TEXT   answer "#*ZP#" with TEXT instead of "O"; escapes \r \n
                        \t \\ \0 \xHH are understood ("" answers nothing)
  --stop-ack-after P    acknowledge frame positions up to P, then stay silent
  --readback-diff P     after a complete write, the stored frame differs from
                        what was written at position P
  --ack-delay MS        wait MS milliseconds before each acknowledgement
  --hangup-after P      after receiving frame position P, close the line (the
                        master and the simulator's own slave descriptor: the
                        cable pulled) and exit
  --hangup-at-read N    close the line and exit when the Nth read request
                        arrives (1 = the first), instead of answering it
  --faulty-writes N     --stop-ack-after, --readback-diff and --hangup-after
                        hit only the first N writes; later ones go well
  --write-idle MS       inactivity that ends write mode (default 3000); until
                        then a write broken off stays open and stores every
                        byte that comes, a read request too, as frame data
  --log FILE            append one line per event: "rx <bytes>", "tx <bytes>"
                        (escaped as above), "event <text>"
  --save FILE           write the stored frame to FILE at start, after each
                        complete write and when a write left open ends
                        (replaced atomically)
  --help                this text
)";
}

bool parseOptions(const std::vector<std::string> &args, SimOptions &o, std::string &error) {
    // Read before the arguments, so that --dir overrides it.
    if (const char *env = std::getenv("ZB40_PORT_DIR")) o.dir = env;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Takes the next argument whatever it looks like: "--dir --silent" makes "--silent" the
        // folder.
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. The reference a
            // still names the option, so number() can use it in its message.
            out = args[++i];
            return true;
        };
        auto number = [&](int low, int high, int &out) {
            std::string text;
            if (!value(text)) return false;
            if (!toInt(text, low, high, out)) {
                error = a + ": bad number '" + text + "'";
                return false;
            }
            return true;
        };
        std::string text;
        int n = 0;
        // Parsing goes on after --help, so a bad option further on is still an error.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--print-frame") {
            o.printFrame = true;
        } else if (a == "--silent") {
            o.behaviour.silent = true;
        } else if (a == "--crlf") {
            o.behaviour.crlf = true;
        } else if (a == "--port") {
            // Goes through n because number() fills an int and port is unsigned.
            if (!number(0, 255, n)) return false;
            o.port = static_cast<unsigned>(n);
        } else if (a == "--dir") {
            if (!value(o.dir)) return false;
        } else if (a == "--frame") {
            if (!value(o.frameFile)) return false;
        } else if (a == "--write-answer") {
            if (!value(text)) return false;
            // An empty text is valid: the write request then gets no answer, yet write mode
            // starts.
            if (!unescapeBytes(text, o.behaviour.writeAnswer)) {
                error = "--write-answer: bad escape in '" + text + "'";
                return false;
            }
        } else if (a == "--stop-ack-after") {
            // 5 is one below the first written position, so it means no acknowledgement at all;
            // 259 acknowledges the whole write.
            if (!number(5, 259, o.behaviour.stopAckAfter)) return false;
        } else if (a == "--readback-diff") {
            // Covers the whole frame, including positions 1 to 5, 260 and 261, which a write does
            // not reach.
            if (!number(1, 261, o.behaviour.readbackDiff)) return false;
        } else if (a == "--ack-delay") {
            if (!number(0, 60000, o.behaviour.ackDelayMs)) return false;
        } else if (a == "--hangup-after") {
            // Only the positions a write passes through, since no other could trigger the hang-up.
            if (!number(6, 259, o.behaviour.hangupAfter)) return false;
        } else if (a == "--hangup-at-read") {
            if (!number(1, 1000000, o.behaviour.hangupAtRead)) return false;
        } else if (a == "--faulty-writes") {
            // 0 turns the write faults off, while the default of -1 applies them to every write.
            if (!number(0, 1000000, o.behaviour.faultyWrites)) return false;
        } else if (a == "--write-idle") {
            if (!number(1, 600000, n)) return false;
            o.behaviour.writeIdle = std::chrono::milliseconds(n);
        } else if (a == "--log") {
            if (!value(o.logFile)) return false;
        } else if (a == "--save") {
            if (!value(o.saveFile)) return false;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop, as --dir may stand anywhere. --help and --print-frame create no link
    // and need no folder.
    if (!o.help && !o.printFrame && o.dir.empty()) {
        error = "no folder for the link: give --dir or set ZB40_PORT_DIR";
        return false;
    }
    return true;
}

} // namespace zb40sim
