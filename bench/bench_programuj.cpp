// A whole "Programuj" (read, write of 254 characters, read-back) of the real
// window against a module simulator that answers at once, over a pseudo-terminal.
// Prints the total time split into the program's nominal waits (its Delay
// slices) and everything else, and the CPU share and time per character of the
// write itself (from the first to the last acknowledged character, seen on the
// progress bar). Runs offscreen.
//
//   bench_programuj [runs] [acknowledgement delay in ms]
//
// With no delay the module answers at once, so the write never waits and its
// CPU share only says how much work a character costs; with a delay of 2 ms
// (about the round trip of one character on a 9600 bit/s line) the share is
// what the program costs while programming a real module.
#include "app/TForm1.h"
#include "link/Delay.h"
#include "link/TVaComm.h"

#include "SimulatorProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct WriteWatch {
    QElapsedTimer clock;
    double firstAt = -1, lastAt = -1, firstCpu = 0, lastCpu = 0;
    int lastPosition = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryDir data; // the backups Programuj makes stay out of the user's data folder
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const int ackDelayMs = argc > 2 ? std::max(0, atoi(argv[2])) : 0;
    zb40test::SimulatorProcess::Options options;
    if (ackDelayMs > 0) options.arguments << "--ack-delay" << QString::number(ackDelayMs);
    zb40test::SimulatorProcess module(options);
    QString error;
    if (!module.start(&error)) {
        std::fprintf(stderr, "bench_programuj: simulator: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    zb40::TForm1 w(folder.path());
    w.show();
    w.ButtonInit->click();
    if (!w.VaComm1->PortIsOpen()) {
        std::fprintf(stderr, "bench_programuj: the port did not open\n");
        return 1;
    }
    // The window's settings are the module's own (as after "Odczytaj" on
    // site), so "Programuj" asks nothing and every run writes the same.
    w.Button34->click();
    if (w.statusText(0) != QStringLiteral("Ustawienia odczytane")) {
        std::fprintf(stderr, "bench_programuj: the read before programming failed: %s\n", qPrintable(w.statusText(0)));
        return 1;
    }

    WriteWatch watch;
    QObject::connect(w.Postep, &QProgressBar::valueChanged, [&](int p) {
        if (p == 6) {
            watch.firstAt = watch.clock.nsecsElapsed() / 1e6;
            watch.firstCpu = cpuSeconds();
        } else if (p == 0 && watch.lastPosition == w.Postep->maximum()) { // after position 259; the bar stops at its maximum
            watch.lastAt = watch.clock.nsecsElapsed() / 1e6;
            watch.lastCpu = cpuSeconds();
        }
        if (p != 0) watch.lastPosition = p;
    });

    const int nominalMs = 20 * (2 * zb40::delaySliceCount(20000) + zb40::delaySliceCount(1000));
    std::vector<double> total, writeShare, perCharacter;
    for (int i = 0; i <= runs; ++i) {
        watch = WriteWatch{};
        watch.clock.start();
        w.Button1->click();
        const double ms = watch.clock.nsecsElapsed() / 1e6;
        if (w.statusText(0) != QStringLiteral("Programowanie zakończone !") || watch.lastAt < 0) {
            std::fprintf(stderr, "bench_programuj: programming failed: %s\n", qPrintable(w.statusText(0)));
            return 1;
        }
        if (i == 0) continue; // warm-up
        total.push_back(ms);
        const double writeMs = watch.lastAt - watch.firstAt;
        writeShare.push_back(100.0 * (watch.lastCpu - watch.firstCpu) * 1000.0 / writeMs);
        perCharacter.push_back(writeMs / (259 - 6));
    }

    const double t = median(total);
    const QByteArray moduleKind = ackDelayMs ? "module acknowledging after " + QByteArray::number(ackDelayMs) + " ms"
                                         : QByteArray("module answering at once");
    std::printf("[%s]\n", moduleKind.constData());
    std::printf("Programuj, whole command: %.0f ms (median of %d)\n", t, runs);
    std::printf("Programuj, nominal waits (Delay slices): %d ms\n", nominalMs);
    std::printf("Programuj, everything else: %.0f ms (%.1f %% over the nominal waits)\n", t - nominalMs,
                100.0 * (t - nominalMs) / nominalMs);
    std::printf("Programuj, line time at 9600 bit/s on a real cable (not in these figures): %.0f ms\n",
                (6 + 261 + 5 + 1 + 254 + 254 + 6 + 261) * 10 * 1000.0 / 9600);
    std::printf("write, time per character: %.3f ms (median)\n", median(perCharacter));
    std::printf("write, CPU share: %.1f %% (median)\n", median(writeShare));
    return 0;
}
