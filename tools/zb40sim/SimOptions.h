#pragma once
// Command line of zb40sim.
#include "ModuleProtocol.h"

#include <string>
#include <vector>

namespace zb40sim {

struct SimOptions {
    unsigned port = 1;           // the link is <dir>/COM<port>
    std::string dir;             // --dir, else $ZB40_PORT_DIR
    std::string frameFile;       // --frame: the 261 bytes the module starts with
    ModuleBehaviour behaviour;   // how the module answers (fault modes)
    std::string logFile;         // what was received and sent
    std::string saveFile;        // the stored frame, at start and after each write
    bool printFrame = false;     // print the built-in frame and exit
    bool help = false;
};

// Parses argv. On a bad command line returns false with a message in `error`.
bool parseOptions(const std::vector<std::string> &args, SimOptions &options, std::string &error);

std::string usageText();

} // namespace zb40sim
