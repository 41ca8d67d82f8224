/*
 * Opens a master and slave pair, sets it to raw mode and publishes the slave under a link. When a
 * step of open() fails, the descriptors opened so far stay open until hangUp() or the destructor
 * closes them.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zb40sim {

namespace {

std::string systemError(const char *what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

PseudoTerminal::~PseudoTerminal() {
    hangUp();
    removeLink();
}

bool PseudoTerminal::open(const std::string &linkPath, std::string &error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return error = systemError("posix_openpt"), false;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (::grantpt(master_) != 0) return error = systemError("grantpt"), false;
    if (::unlockpt(master_) != 0) return error = systemError("unlockpt"), false;
    // ptsname may reuse its buffer in a later call, so the name is copied.
    const char *name = ::ptsname(master_);
    if (!name) return error = systemError("ptsname"), false;
    slaveName_ = name;

    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return error = systemError("open slave"), false;
    // Without raw mode the terminal would echo the module's answers back to it and translate line
    // ends.
    termios raw{};
    if (::tcgetattr(slave_, &raw) != 0) return error = systemError("tcgetattr"), false;
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0) return error = systemError("tcsetattr"), false;

    ::unlink(linkPath.c_str()); // a link left behind by a killed simulator
    if (::symlink(slaveName_.c_str(), linkPath.c_str()) != 0) return error = systemError("symlink"), false;
    // Set only once the link exists, so removeLink() does nothing after a failed open().
    linkPath_ = linkPath;
    return true;
}

void PseudoTerminal::hangUp() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // With -1 a second call closes nothing, and a sender can see that the line is gone.
    slave_ = master_ = -1;
}

void PseudoTerminal::removeLink() {
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    linkPath_.clear();
}

} // namespace zb40sim
