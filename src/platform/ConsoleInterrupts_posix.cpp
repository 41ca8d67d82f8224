/*
 * Counts each SIGINT in a handler that also writes a byte to a pipe, which wakes an event loop
 * waiting on the read end. The byte only wakes; the number of interrupts comes from the counter,
 * which take() compares with the count it saw last.
 */
#include "platform/ConsoleInterrupts.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zb40::platform {

namespace {

// Only what a signal handler may touch: lock-free atomics and a pipe.
std::atomic<int> gInterrupts{0};
std::atomic<int> gWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

int gPipe[2] = {-1, -1};
struct sigaction gPrevious {};

void onInterrupt(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    gInterrupts.fetch_add(1, std::memory_order_relaxed);
    const int fd = gWakeFd.load(std::memory_order_relaxed);
    const char byte = 'i';
    if (fd >= 0 && ::write(fd, &byte, 1) < 0) {} // a full pipe has the news already
    errno = saved;
}

} // namespace

ConsoleInterrupts::ConsoleInterrupts() {
    // Non-blocking at both ends: the handler must not hang on a full pipe, and take() must stop
    // reading at an empty one.
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    // The counter and descriptor are set before the handler can run.
    gInterrupts.store(0);
    gWakeFd.store(gPipe[1]);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &gPrevious);
    waitable_ = gPipe[0];
    watching_ = true;
}

ConsoleInterrupts::~ConsoleInterrupts() {
    if (!watching_) return;
    ::sigaction(SIGINT, &gPrevious, nullptr);
    gWakeFd.store(-1);
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

int ConsoleInterrupts::take() {
    if (!watching_) return 0;
    char bytes[16];
    // Emptied before the count is read: an interrupt after this leaves a byte, so the loop wakes
    // again, perhaps for zero news.
    while (::read(gPipe[0], bytes, sizeof bytes) > 0) {}
    const int now = count();
    const int news = now - taken_;
    taken_ = now;
    return news;
}

int ConsoleInterrupts::count() const { return gInterrupts.load(std::memory_order_relaxed); }

} // namespace zb40::platform
