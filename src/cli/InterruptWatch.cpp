#include "cli/InterruptWatch.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zb40::cli {

namespace {

volatile sig_atomic_t gWakeFd = -1;

void onInterrupt(int) {
    const int saved = errno;
    const char byte = 'i';
    if (gWakeFd >= 0 && ::write(gWakeFd, &byte, 1) < 0) {} // a full pipe has the news already
    errno = saved;
}

} // namespace

InterruptWatch::InterruptWatch() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return; // Ctrl+C then ends the program as usual
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        ssize_t n = 0;
        while ((n = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                ++count_;
                if (reaction_) reaction_();
            }
        }
    });
    gWakeFd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() {
    if (pipe_[0] < 0) return;
    ::sigaction(SIGINT, &previous_, nullptr);
    gWakeFd = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

} // namespace zb40::cli
