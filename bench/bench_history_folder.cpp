// A write into a large history folder. Between the module's read and the
// first byte sent, the window ("Programuj", WindowWriteRecord) and zb40ctl
// (program, restore) do one thing with the history: HistoryRecorder::begin,
// which writes the new entry's first files. This prints its median time into
// an empty folder and into one of 10,000 entries (40,000 files), and then the
// cost of the trim that follows the first write's end (HistoryRecorder::finish),
// which deletes at most kMostEntriesTrimmedAtOnce of the oldest entries.
//
//   bench_history_folder [entries] [runs]
#include "files/ProgrammingHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QByteArray frame() {
    QByteArray f = "DANEQAA";
    f.append(QByteArray(261 - f.size(), '0'));
    return f;
}

void put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bench_history_folder: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median time of `runs` begins into `folder`, in ms; the entries begun are removed again.
double beginTime(const QString &folder, int runs, const QDateTime &when) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const zb40::HistoryRecorder r = zb40::HistoryRecorder::begin(folder, frame(), frame(), "COM1", when);
        times.push_back(clock.nsecsElapsed() / 1e6);
        for (const char *suffix : {".frame", ".dan", ".zapis"}) QFile::remove(folder + '/' + r.entry().stem + suffix);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    QTemporaryDir dir;
    const QString empty = dir.filePath("pusty");
    const QString full = dir.filePath("pelny");
    QDir().mkpath(empty);
    QDir().mkpath(full);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < entries; ++i) {
        const QString stem = full + '/' + start.addSecs(i).toString("yyyy-MM-dd_HHmmss") + QStringLiteral("_COM%1").arg(1 + i % 8);
        put(stem + ".frame", frame());
        put(stem + ".dan", QByteArray(404, '\0'));
        put(stem + ".zapis", frame());
        put(stem + ".wynik", "zweryfikowany\n");
    }
    const QDateTime now = start.addYears(1);

    // Alternating, so that the disk's and the machine's moods fall on both alike.
    std::vector<double> intoEmpty, intoFull;
    for (int round = 0; round < 5; ++round) {
        intoEmpty.push_back(beginTime(empty, runs, now));
        intoFull.push_back(beginTime(full, runs, now));
    }
    const double e = median(intoEmpty);
    const double f = median(intoFull);
    std::printf("from the module's read to the first byte sent (history part, median of %d):\n", 5 * runs);
    std::printf("  into an empty folder:       %8.3f ms\n", e);
    std::printf("  into %5d entries:          %8.3f ms  (%+.1f %%)\n", entries, f, (f - e) / e * 100.0);

    zb40::HistoryRecorder r = zb40::HistoryRecorder::begin(full, frame(), frame(), "COM1", now);
    QElapsedTimer clock;
    clock.start();
    r.finish({zb40::WriteEnd::Verified, 0});
    const double trim = clock.nsecsElapsed() / 1e6;
    const qsizetype left = QDir(full).entryList({"*.frame"}, QDir::Files).size();
    std::printf("after the write's end, the trim of %d entries to %lld: %.1f ms (once)\n", entries + 1,
                static_cast<long long>(left), trim);
    clock.restart();
    zb40::HistoryRecorder next = zb40::HistoryRecorder::begin(full, frame(), frame(), "COM1", now.addSecs(1));
    next.finish({zb40::WriteEnd::Verified, 0});
    std::printf("the next whole record (begin and finish) into %lld entries: %.3f ms\n",
                static_cast<long long>(left), clock.nsecsElapsed() / 1e6);
    return 0;
}
