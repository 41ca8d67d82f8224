// bench_write: the character loop of a frame write (positions 6..259, each
// acknowledged) against the module simulator on a pseudo-terminal, where the
// line itself costs nothing. Prints, one figure per line:
//   wall_ms_per_character <ms>   wall time per acknowledged character
//   cpu_share_percent <pct>      this process's CPU time (user+sys) as a share
//                                of the loop's wall time
// then the same against a module that waits 2 ms before each acknowledgement
// (about the round trip of a real line at 9600 bit/s):
//   module_2ms_overhead_ms_per_character, module_2ms_cpu_share_percent
// Targets: below 0.5 ms overhead per character, below 10 % CPU.
#include "link/EventLoopClock.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes the time and CPU at the first and the last acknowledged position.
class TimingListener : public zb40::TransactionListener {
public:
    double wallStart = 0, wallEnd = 0, cpuStart = 0, cpuEnd = 0;

    void characterAcknowledged(int position) override {
        if (position == 6) {
            wallStart = clock_.nsecsElapsed() / 1e9;
            cpuStart = cpuSeconds();
        } else if (position == 259) {
            wallEnd = clock_.nsecsElapsed() / 1e9;
            cpuEnd = cpuSeconds();
        }
    }
    TimingListener() { clock_.start(); }

private:
    QElapsedTimer clock_;
};

struct Figures {
    double msPerCharacter = 0;
    double cpuSharePercent = 0;
    double cpuMicrosecondsPerCharacter = 0;
};

constexpr int kRuns = 5;
constexpr int kCharacters = 259 - 6; // between the first and the last acknowledgement

// kRuns complete writes (with read-back) to a simulator started with `options`.
bool measure(const QStringList &options, Figures &figures) {
    zb40test::SimulatorProcess sim(zb40test::SimulatorProcess::Options{1, options, {}});
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "bench_write: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray frame = zb40test::SimulatorProcess::builtInFrame();

    zb40::TVaComm comm;
    zb40::EventLoopClock clock;

    double wall = 0, cpu = 0;
    try {
        comm.OpenPort();
        for (int run = 0; run < kRuns; ++run) {
            TimingListener listener;
            zb40::FrameTransactions transactions(comm, clock, listener);
            const zb40::WriteOutcome write = transactions.ZapisProcka(frame, QStringLiteral("5826"));
            if (write.result != zb40::WriteOutcome::Verified) {
                std::fprintf(stderr, "bench_write: the write was not verified (outcome %d, position %d)\n",
                             int(write.result), write.position);
                return false;
            }
            const double w = listener.wallEnd - listener.wallStart;
            const double c = listener.cpuEnd - listener.cpuStart;
            wall += w;
            cpu += c;
            std::fprintf(stderr, "  %s run %d: %.3f ms per character, CPU %.1f %%\n",
                         qPrintable(options.join(' ')), run + 1, w * 1000 / kCharacters, 100 * c / w);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_write: %s\n", e.what());
        return false;
    }
    figures.msPerCharacter = wall * 1000 / (kRuns * kCharacters);
    figures.cpuSharePercent = 100 * cpu / wall;
    figures.cpuMicrosecondsPerCharacter = cpu * 1e6 / (kRuns * kCharacters);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Figures instant, slow;
    if (!measure({}, instant) || !measure({"--ack-delay", "2"}, slow)) return 1;
    // A module that answers at once: the loop never idles, so the share is the
    // program's part of each round trip (the simulator and the kernel have the rest).
    std::printf("wall_ms_per_character %.3f\n", instant.msPerCharacter);
    std::printf("cpu_share_percent %.1f\n", instant.cpuSharePercent);
    std::printf("cpu_us_per_character %.1f\n", instant.cpuMicrosecondsPerCharacter);
    // A module that takes 2 ms per acknowledgement, about a real line at 9600 bit/s.
    std::printf("module_2ms_overhead_ms_per_character %.3f\n", slow.msPerCharacter - 2.0);
    std::printf("module_2ms_cpu_share_percent %.1f\n", slow.cpuSharePercent);
    return 0;
}
