#pragma once
// The simulator's end of the cable: a raw pseudo-terminal whose slave side is
// reachable through a symbolic link <dir>/COM<n>. The simulator keeps a slave
// descriptor of its own, so the master never sees a hang-up when the program
// under test closes the port; hangUp() drops both ends, like a pulled cable.
#include <string>

namespace zb40sim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Creates the pty and the link. On failure returns false with a message.
    bool open(const std::string &linkPath, std::string &error);
    void hangUp();            // closes master and slave; the link stays until removeLink()
    void removeLink();

    int master() const { return master_; }
    const std::string &slaveName() const { return slaveName_; }
    const std::string &linkPath() const { return linkPath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
    std::string linkPath_;
};

} // namespace zb40sim
