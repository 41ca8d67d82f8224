// "zb40ctl program" as a script runs it: the real executable, one process per
// module, against a module simulator over a pseudo-terminal. Prints the whole
// run of one program (process start to exit, backup included) beside the
// program's nominal waits, and the CPU the process used. The settings are the
// module's own (read with "zb40ctl read" first), so every run writes the same.
//
//   bench_zb40ctl_program ZB40CTL [runs] [acknowledgement delay in ms]
#include "link/Delay.h"

#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

double childCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_zb40ctl_program ZB40CTL [runs] [ack delay ms]\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int ackDelayMs = argc > 3 ? std::max(0, atoi(argv[3])) : 0;

    zb40test::SimulatorProcess::Options options;
    options.setPortDir = false;
    if (ackDelayMs > 0) options.arguments << "--ack-delay" << QString::number(ackDelayMs);
    zb40test::SimulatorProcess module(options);
    QString error;
    if (!module.start(&error)) {
        std::fprintf(stderr, "bench_zb40ctl_program: simulator: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir home; // the tool's data folder (backups) and settings folder
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZB40_PORT_DIR", module.portDir());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    const auto runTool = [&](const QStringList &arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(tool, arguments);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString settings = home.filePath("modul.dan");
    if (!runTool({"read", "-p", "1", "-o", settings})) {
        std::fprintf(stderr, "bench_zb40ctl_program: zb40ctl read failed\n");
        return 1;
    }

    std::vector<double> total, cpu;
    for (int i = 0; i <= runs; ++i) {
        const double cpuBefore = childCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        if (!runTool({"program", "-p", "1", settings})) {
            std::fprintf(stderr, "bench_zb40ctl_program: zb40ctl program failed\n");
            return 1;
        }
        if (i == 0) continue; // warm-up
        total.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back((childCpuSeconds() - cpuBefore) * 1000.0);
    }

    const int nominalMs = 20 * (2 * zb40::delaySliceCount(20000) + zb40::delaySliceCount(1000));
    const double t = median(total);
    std::printf("[%s]\n", ackDelayMs ? qPrintable(QStringLiteral("module acknowledging after %1 ms").arg(ackDelayMs))
                                     : "module answering at once");
    std::printf("zb40ctl program, whole process: %.0f ms (median of %d)\n", t, runs);
    std::printf("zb40ctl program, nominal waits (Delay slices): %d ms\n", nominalMs);
    std::printf("zb40ctl program, everything else: %.0f ms (%.1f %% over the nominal waits)\n", t - nominalMs,
                100.0 * (t - nominalMs) / nominalMs);
    std::printf("zb40ctl program, CPU of the process: %.0f ms (median)\n", median(cpu));
    return 0;
}
