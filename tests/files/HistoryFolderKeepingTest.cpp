// The history folder keeps what it must: the user's files whatever their
// names, the entry just written whatever the clock says, its own abandoned
// temporaries removed, every file private to its user, and what it reports
// shown safely and capped.
#include "files/ProgrammingHistory.h"

#include "CanonicalFrame.h"
#include "FileBytes.h"
#include "HistorySamples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace {

using namespace zb40;
using namespace zb40test::history;

void putEntry(const QString &folder, const QString &stem) {
    put(folder + '/' + stem + ".frame", kBefore);
    put(folder + '/' + stem + ".zapis", writtenFrame());
    put(folder + '/' + stem + ".wynik", "zweryfikowany\n");
}

// Writes an entry as a write does: begun, then finished (which trims).
QString writeEntry(const QString &folder, const QDateTime &when, const QString &port, int keep) {
    HistoryRecorder r = HistoryRecorder::begin(folder, kBefore, writtenFrame(), port, when, keep);
    r.finish({WriteEnd::Verified, 0});
    return r.entry().stem;
}

unsigned modeOf(const QString &path) {
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0) return 0xFFFF;
    return unsigned(st.st_mode & 07777);
}

const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 15, 2));

TEST(HistoryFolderKeepingTest, TheUsersLookalikeFilesStayByteForByteWhileOldEntriesGo) {
    QTemporaryDir dir;
    const QString f = dir.path();
    for (int i = 0; i < 4; ++i) putEntry(f, kNow.addDays(-10 + i).toString("yyyy-MM-dd_HHmmss") + "_COM1");
    // Names of the entries' pattern, without a ".frame" or with another port text; a folder and a
    // link named as an entry's file.
    const QStringList lookalikes{"2024-05-01_120000_Kowalski.dan", "2024-05-01_120000_Kowalski.frame",
                                 "2020-01-01_000000_COM1.dan",     "2020-01-01_000000_COM1.wynik",
                                 "2020-01-01_000000_COM2.zapis",   "notatki.txt",
                                 "2020-01-01_000000_com1.frame",   ".2020-01-01_000000_COM1.frame.swp"};
    for (const QString &name : lookalikes) put(f + '/' + name, "klient: ul. Polna 3\n");
    ASSERT_TRUE(QDir(f).mkdir("2020-01-01_000001_COM1.frame"));
    put(f + "/2020-01-01_000001_COM1.frame/w-srodku", "x");
    ASSERT_TRUE(QFile::link(f + "/notatki.txt", f + "/2020-01-01_000002_COM1.frame"));

    writeEntry(f, kNow, "COM1", 2);
    for (const QString &name : lookalikes)
        EXPECT_EQ(zb40test::readAll(f + '/' + name), "klient: ul. Polna 3\n") << name.toStdString();
    EXPECT_EQ(zb40test::readAll(f + "/2020-01-01_000001_COM1.frame/w-srodku"), "x");
    EXPECT_TRUE(QFileInfo(f + "/2020-01-01_000002_COM1.frame").isSymLink());
    // Of the real entries the newest two stay; the oldest, the folder and the link are entries too but not
    // regular files, so nothing of theirs is deleted.
    const QStringList stems = stemsOf(readHistory(f));
    EXPECT_TRUE(stems.contains("2026-12-16_101502_COM1"));
    EXPECT_TRUE(stems.contains("2026-12-09_101502_COM1"));
    EXPECT_FALSE(stems.contains("2026-12-06_101502_COM1"));
    EXPECT_FALSE(QFile::exists(f + "/2026-12-06_101502_COM1.zapis"));
}

TEST(HistoryFolderKeepingTest, AClockYearsBehindTheEntriesNeverCostsTheNewEntry) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // Entries from a computer whose clock ran five years ahead, on two ports.
    for (int i = 0; i < 6; ++i) putEntry(f, kNow.addYears(5).addSecs(i).toString("yyyy-MM-dd_HHmmss") + (i % 2 ? "_COM1" : "_COM2"));
    const QString stem = writeEntry(f, kNow, "COM1", 3);
    EXPECT_EQ(stem, "2026-12-16_101502_COM1");
    for (const char *suffix : {".frame", ".dan", ".zapis", ".wynik"})
        EXPECT_TRUE(QFile::exists(f + '/' + stem + suffix)) << suffix;
    EXPECT_EQ(zb40test::readAll(f + '/' + stem + ".zapis"), writtenFrame());
    // The entries dated after the clock go first, the newest of each port excepted; the new entry stays.
    EXPECT_EQ(stemsOf(readHistory(f)),
              (QStringList{"2031-12-16_101507_COM1", "2031-12-16_101506_COM2", "2026-12-16_101502_COM1"}));
    // A second write on the wrong clock: the first write's entry stays beside it.
    const QString second = writeEntry(f, kNow.addSecs(60), "COM2", 3);
    EXPECT_EQ(stemsOf(readHistory(f)), (QStringList{"2031-12-16_101507_COM1", "2031-12-16_101506_COM2", second,
                                                    "2026-12-16_101502_COM1"}));
}

TEST(HistoryFolderKeepingTest, TheNewestEntryOfEachPortStaysPastTheLimit) {
    QTemporaryDir dir;
    const QString f = dir.path();
    putEntry(f, "2026-12-01_080000_COM4"); // the only entry of COM4, and the oldest
    for (int i = 0; i < 5; ++i) putEntry(f, kNow.addDays(-5 + i).toString("yyyy-MM-dd_HHmmss") + "_COM1");
    writeEntry(f, kNow, "COM1", 2);
    EXPECT_EQ(stemsOf(readHistory(f)),
              (QStringList{"2026-12-16_101502_COM1", "2026-12-15_101502_COM1", "2026-12-01_080000_COM4"}));
}

TEST(HistoryFolderKeepingTest, AStrayFutureDatedOutcomeTakesNoPlace) {
    QTemporaryDir dir;
    const QString f = dir.path();
    for (int i = 0; i < 3; ++i) putEntry(f, kNow.addDays(-3 + i).toString("yyyy-MM-dd_HHmmss") + "_COM1");
    put(f + "/2099-01-01_000000_COM1.wynik", "zweryfikowany\n");
    writeEntry(f, kNow, "COM1", 3);
    EXPECT_EQ(stemsOf(readHistory(f)),
              (QStringList{"2026-12-16_101502_COM1", "2026-12-15_101502_COM1", "2026-12-14_101502_COM1"}));
    EXPECT_EQ(zb40test::readAll(f + "/2099-01-01_000000_COM1.wynik"), "zweryfikowany\n");
}

TEST(HistoryFolderKeepingTest, AnAbandonedTemporaryGoesOnlyOnceItIsOld) {
    QTemporaryDir dir;
    const QString f = dir.path();
    putEntry(f, "2026-12-16_101502_COM3");
    const QStringList ours{".2026-12-16_101502_COM3.frame.k3x9q2", ".2026-12-16_101503-2_COM3.wynik.aaaaaa"};
    const QStringList notOurs{".notatki.txt.k3x9q2", ".2026-12-16_101502_COM3.frame.swp", "2026-12-16_101502_COM3.frame.k3x9q2",
                              ".2026-12-16_101502_COM3.frame.K3X9Q2"};
    for (const QString &name : ours + notOurs) put(f + '/' + name, "x");
    const QDateTime written = QFileInfo(f + '/' + ours.front()).lastModified();

    trimHistory(f, 200, QStringList(), written.addSecs(kAbandonedTemporaryAge - 60)); // a write may be under way
    for (const QString &name : ours + notOurs) EXPECT_TRUE(QFile::exists(f + '/' + name)) << name.toStdString();
    trimHistory(f, 200, QStringList(), written.addSecs(kAbandonedTemporaryAge + 60));
    for (const QString &name : ours) EXPECT_FALSE(QFile::exists(f + '/' + name)) << name.toStdString();
    for (const QString &name : notOurs) EXPECT_TRUE(QFile::exists(f + '/' + name)) << name.toStdString();
    // Never reported meanwhile.
    const HistoryListing listing = readHistory(f);
    EXPECT_EQ(listing.problems, QStringList());
    EXPECT_EQ(listing.notes, QStringList());
}

TEST(HistoryFolderKeepingTest, TheHistoryIsPrivateToItsUser) {
    QTemporaryDir dir;
    const mode_t oldMask = ::umask(022);
    // A new folder (with a folder made on the way) and its files.
    const QString fresh = dir.path() + "/dane/kopie";
    const QString stem = writeEntry(fresh, kNow, "COM1", 200);
    EXPECT_EQ(modeOf(fresh), 0700u);
    for (const char *suffix : {".frame", ".dan", ".zapis", ".wynik"})
        EXPECT_EQ(modeOf(fresh + '/' + stem + suffix), 0600u) << suffix;

    // A folder of an earlier version, open to everyone: tightened by the next write.
    const QString old = dir.path() + "/stare";
    ASSERT_TRUE(QDir().mkpath(old));
    ASSERT_EQ(::chmod(old.toLocal8Bit().constData(), 0755), 0);
    putEntry(old, "2026-12-01_080000_COM1");
    ASSERT_EQ(modeOf(old + "/2026-12-01_080000_COM1.frame"), 0644u);
    const QString next = writeEntry(old, kNow, "COM1", 200);
    EXPECT_EQ(modeOf(old), 0700u);
    EXPECT_EQ(modeOf(old + '/' + next + ".frame"), 0600u);
    ::umask(oldMask);
}

TEST(HistoryFolderKeepingTest, NamesThatAreNoUtf8AreNotedAndEveryNameIsShownSafely) {
    QTemporaryDir dir;
    const QString f = dir.path();
    putEntry(f, "2026-12-16_101502_COM3");
    const QByteArray folder = QFile::encodeName(f);
    for (const QByteArray &name : {QByteArray("\xff\xfe.frame"), QByteArray("2026-12-16_101502_COM3\xc3.zapis")}) {
        const QByteArray path = folder + '/' + name;
        FILE *raw = std::fopen(path.constData(), "w");
        ASSERT_NE(raw, nullptr);
        std::fclose(raw);
    }
    const HistoryListing listing = readHistory(f);
    EXPECT_EQ(stemsOf(listing), QStringList{"2026-12-16_101502_COM3"});
    EXPECT_EQ(listing.notes, (QStringList{"Nazwa pliku " + f + "/2026-12-16_101502_COM3�.zapis nie jest w kodowaniu "
                                                               "UTF-8; pominięto",
                                          "Nazwa pliku " + f + "/��.frame nie jest w kodowaniu UTF-8; pominięto"}));
    EXPECT_EQ(listing.problems, QStringList());

    // A folder whose name holds an escape and a line break: shown with "�", never raw.
    const QString hostile = f + "/a\x1b[2J\nuwaga: b";
    put(hostile, "x");
    EXPECT_EQ(readHistory(hostile + "/kopie").folderProblem,
              "Nie można odczytać historii programowania: " + f +
                  "/a�[2J�uwaga: b nie jest folderem. Usuń ten plik albo zmień jego nazwę.");
}

TEST(HistoryFolderKeepingTest, ProblemsAndNotesAreCappedAtTenNamed) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // 25 entry files without their ".frame"; 12 entries with a truncated written frame.
    for (int i = 0; i < 25; ++i) put(f + QStringLiteral("/2026-12-01_0800%1_COM1.zapis").arg(i, 2, 10, QChar('0')), kBefore);
    for (int i = 0; i < 12; ++i) {
        const QString stem = QStringLiteral("2026-12-02_0800%1_COM2").arg(i, 2, 10, QChar('0'));
        putEntry(f, stem);
        put(f + '/' + stem + ".zapis", kBefore.left(22));
    }
    const HistoryReport report = readHistoryReport(f);
    ASSERT_EQ(report.rows.size(), 12u);
    ASSERT_EQ(report.notes.size(), 11);
    EXPECT_EQ(report.notes.back(), "… i 15 innych uwag");
    ASSERT_EQ(report.problems.size(), 11);
    EXPECT_EQ(report.problems.front(), "Plik " + f + "/2026-12-02_080011_COM2.zapis (stan po programowaniu) jest "
                                                     "uszkodzony: ma 22 znaki zamiast 261");
    EXPECT_EQ(report.problems.back(), "… i 2 inne problemy");
    // Each damaged row keeps its own message and shows the site's numbers from the frame that is whole.
    for (const HistoryRow &row : report.rows) {
        EXPECT_EQ(row.problems.size(), 1);
        ASSERT_TRUE(row.numbersFrame().has_value());
        EXPECT_EQ(*row.numbersFrame(), kBefore);
    }
}

} // namespace

TEST(HistoryFolderKeepingTest, AFolderFarPastTheLimitShrinksByAtMostFiftyEntriesAWrite) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // 100 entries copied in from elsewhere, one a minute, and a limit of 10.
    for (int i = 0; i < 100; ++i) putEntry(f, kNow.addSecs(-6000 + 60 * i).toString("yyyy-MM-dd_HHmmss") + "_COM2");

    writeEntry(f, kNow, "COM1", 10);
    QStringList left = stemsOf(readHistory(f));
    ASSERT_EQ(left.size(), 51); // 101 entries, the 50 oldest gone
    EXPECT_EQ(left.back(), kNow.addSecs(-6000 + 60 * 50).toString("yyyy-MM-dd_HHmmss") + "_COM2");
    EXPECT_FALSE(QFile::exists(f + '/' + kNow.addSecs(-6000 + 60 * 49).toString("yyyy-MM-dd_HHmmss") + "_COM2.zapis"));

    writeEntry(f, kNow.addSecs(1), "COM1", 10);
    left = stemsOf(readHistory(f));
    ASSERT_EQ(left.size(), 10);
    EXPECT_EQ(left.front(), kNow.addSecs(1).toString("yyyy-MM-dd_HHmmss") + "_COM1");
    EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 10 * 3 + 2); // the two own entries have a ".dan" too
}
