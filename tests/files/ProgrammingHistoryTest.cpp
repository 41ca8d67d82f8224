// The programming history: entries read from a folder of hand-written files,
// entries made by a write, the newest 200 kept, and a bad file never taking
// the rest of the history with it.
#include "platform/DiskWrites.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"

#include "CanonicalFrame.h"
#include "FileBytes.h"
#include "HistorySamples.h"
#include "FullDisk.h"
#include "RootOverrideDropped.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <random>

namespace {

using namespace zb40;
using namespace zb40test::history;

// Hidden and system entries are asked for too, so a temporary or stray file left by the history
// would show up in a comparison. Folders count as entries as well, and sorting by name gives the
// order the expected lists are written in.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ProgrammingHistoryTest, AFolderOfHandWrittenEntriesIsListedNewestFirstWithEveryProblemNamed) {
    QTemporaryDir dir;
    const QString f = dir.path();
    const QByteArray written = writtenFrame();
    // Three entries within one second: "-10" is the newest of them, though it sorts first as text.
    put(f + "/2026-12-16_101502_COM3.frame", kBefore);
    // The content of a settings file plays no part in the listing: 404 zero bytes raise no problem
    // here, and the other entries of this second have no such file at all.
    put(f + "/2026-12-16_101502_COM3.dan", QByteArray(404, '\0'));
    put(f + "/2026-12-16_101502_COM3.zapis", written);
    put(f + "/2026-12-16_101502_COM3.wynik", "zweryfikowany\n");
    put(f + "/2026-12-16_101502-2_COM3.frame", kBefore);
    put(f + "/2026-12-16_101502-2_COM3.zapis", written);
    put(f + "/2026-12-16_101502-2_COM3.wynik", "przerwany na pozycji 100\n");
    put(f + "/2026-12-16_101502-10_COM3.frame", kBefore);
    put(f + "/2026-12-16_101502-10_COM3.zapis", written);
    put(f + "/2026-12-16_101502-10_COM3.wynik", "przerwany Ctrl+C po pozycji 57\n");
    // A backup made before the history existed: no written frame, no outcome.
    put(f + "/2026-12-15_235959_COM1.frame", kBefore);
    put(f + "/2026-12-15_235959_COM1.dan", QByteArray(404, '\0'));
    // The newest; its outcome written on another system's line end.
    put(f + "/2026-12-17_080000_COM12.frame", kBefore);
    put(f + "/2026-12-17_080000_COM12.zapis", written);
    put(f + "/2026-12-17_080000_COM12.wynik", "brak „O”\r\n");
    // An outcome the program does not know: listed, Unknown, and told.
    put(f + "/2026-12-14_090000_COM2.frame", kBefore);
    put(f + "/2026-12-14_090000_COM2.wynik", "zapisano chyba dobrze\n");
    // Not entries.
    put(f + "/notatki.txt", "klient: ul. Polna 3\n");
    // A written frame without its ".frame" makes no entry, since the ".frame" file is what an
    // entry is found by. It is still reported below, but as a note and not as a problem.
    put(f + "/2026-12-13_120000_COM1.zapis", written);  // no frame before
    put(f + "/2026-13-40_120000_COM1.frame", kBefore);  // no such day
    put(f + "/2026-12-13_120000_COM1.frame.bak", kBefore);
    ASSERT_TRUE(QDir(f).mkdir("stare"));

    const HistoryListing listing = readHistory(f);
    // Asserted, not just expected, because the checks below index the entries from 0 to 5. Within
    // 10:15:02 the counter is compared as a number: 10, then 2, then the stem without a counter,
    // which counts as the first. By text "-10" would come before "-2" in ascending order.
    ASSERT_EQ(stemsOf(listing), (QStringList{"2026-12-17_080000_COM12", "2026-12-16_101502-10_COM3",
                                             "2026-12-16_101502-2_COM3", "2026-12-16_101502_COM3",
                                             "2026-12-15_235959_COM1", "2026-12-14_090000_COM2"}));
    const auto &e = listing.entries;
    EXPECT_EQ(e[0].when, QDateTime(QDate(2026, 12, 17), QTime(8, 0, 0)));
    EXPECT_EQ(e[0].port, "COM12");
    EXPECT_EQ(e[0].beforePath, f + "/2026-12-17_080000_COM12.frame");
    EXPECT_EQ(e[0].writtenPath, f + "/2026-12-17_080000_COM12.zapis");
    // The file ends in "\r\n" where the program writes "\n"; the outcome is recognised all the
    // same. An outcome without a position has 0 in that field.
    EXPECT_EQ(e[0].end, (WriteEnd{WriteEnd::NoReadyAnswer, 0}));
    EXPECT_EQ(e[1].end, (WriteEnd{WriteEnd::Stopped, 57}));
    EXPECT_EQ(e[1].when, QDateTime(QDate(2026, 12, 16), QTime(10, 15, 2)));
    EXPECT_EQ(e[2].end, (WriteEnd{WriteEnd::CharacterTimedOut, 100}));
    EXPECT_EQ(e[3].end, (WriteEnd{WriteEnd::Verified, 0}));
    EXPECT_EQ(e[3].port, "COM3");
    // No ".wynik" file at all gives Unknown silently. The entry at index 5 gives Unknown too, but
    // because its file holds unknown text, and only that case adds to the problems.
    EXPECT_EQ(e[4].end, (WriteEnd{WriteEnd::Unknown, 0}));
    EXPECT_EQ(e[4].writtenPath, "");
    EXPECT_EQ(e[5].end, (WriteEnd{WriteEnd::Unknown, 0}));

    // The damaged entry is a problem; the user's own files are none of the history's business, and an
    // entry's file without its ".frame" is only noted.
    EXPECT_EQ(listing.problems,
              (QStringList{"Plik " + f + "/2026-12-14_090000_COM2.wynik nie zawiera wyniku programowania, który "
                                         "program zna; wynik programowania nieznany"}));
    // Just one note: the text file, the frame with the impossible date, the ".bak" copy and the
    // subfolder are passed over without a word.
    EXPECT_EQ(listing.notes, (QStringList{f + "/2026-12-13_120000_COM1.zapis nie należy do żadnego wpisu (brak pliku "
                                              "2026-12-13_120000_COM1.frame); pominięto"}));
    EXPECT_EQ(listing.folderProblem, "");
    EXPECT_FALSE(listing.folderMissing);
    // Reading lists; it changes nothing.
    EXPECT_EQ(filesIn(f).size(), 22);
}

TEST(ProgrammingHistoryTest, EveryOutcomeIsReadFromItsTextAndNothingElseIs) {
    struct Case {
        QByteArray text;
        std::optional<WriteEnd> end; // nothing: a problem, and Unknown
    };
    // The text must match exactly, with at most one line end after it. A position is a plain
    // number from 1 to 261, the length of a frame: 261 passes, while 0, 262, -5 and "0100" with
    // its leading zero are refused. The case with a zero byte gives its length, 13 letters plus 2
    // bytes, because a QByteArray made from a bare literal would end at the zero.
    const Case cases[] = {
        {"zweryfikowany\n", WriteEnd{WriteEnd::Verified, 0}},
        {"zweryfikowany", WriteEnd{WriteEnd::Verified, 0}},
        {"brak „O”\n", WriteEnd{WriteEnd::NoReadyAnswer, 0}},
        {"przerwany na pozycji 6\n", WriteEnd{WriteEnd::CharacterTimedOut, 6}},
        {"przerwany na pozycji 259\n", WriteEnd{WriteEnd::CharacterTimedOut, 259}},
        {"odczyt po zapisie różny\n", WriteEnd{WriteEnd::ReadBackDiffers, 0}},
        {"utracone połączenie\n", WriteEnd{WriteEnd::LineLost, 0}},
        {"przerwany Ctrl+C po pozycji 120\n", WriteEnd{WriteEnd::Stopped, 120}},
        {"nieznany\n", WriteEnd{WriteEnd::Unknown, 0}},
        {"niesprawdzony\n", WriteEnd{WriteEnd::Unverified, 0}},
        {"przerwany Ctrl+C po pozycji 261\n", WriteEnd{WriteEnd::Stopped, 261}},
        {"przerwany Ctrl+C po pozycji 1\n", WriteEnd{WriteEnd::Stopped, 1}},
        {"przerwany końcem sesji po znaku nr 77\n", WriteEnd{WriteEnd::SessionEnded, 77}},
        {"przerwany końcem sesji po znaku nr 0\n", std::nullopt},
        // What the list shows is not what the file holds.
        {"nic nie wysłano\n", std::nullopt},
        {"przerwany na poz. 100\n", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"Zweryfikowany\n", std::nullopt},
        {" zweryfikowany\n", std::nullopt},
        {"zweryfikowany\nzweryfikowany\n", std::nullopt},
        {"zweryfikowany\n\n", std::nullopt},
        {"przerwany na pozycji\n", std::nullopt},
        {"przerwany na pozycji 0100\n", std::nullopt},
        {"przerwany na pozycji 0\n", std::nullopt},
        {"przerwany na pozycji 262\n", std::nullopt},
        {"przerwany na pozycji -5\n", std::nullopt},
        {"brak \"O\"\n", std::nullopt},
        {QByteArray("zweryfikowany\0\n", 15), std::nullopt},
        {QByteArray(5000, 'x'), std::nullopt},
    };
    for (const Case &c : cases) {
        // Cut to 40 bytes so that the 5000-byte case does not fill the failure output.
        SCOPED_TRACE(c.text.left(40).toStdString());
        QTemporaryDir dir;
        put(dir.path() + "/2026-12-16_101502_COM3.frame", kBefore);
        put(dir.path() + "/2026-12-16_101502_COM3.wynik", c.text);
        const HistoryListing listing = readHistory(dir.path());
        // A bad outcome must not cost the entry itself, so every case lists exactly one.
        ASSERT_EQ(listing.entries.size(), 1u);
        EXPECT_EQ(listing.entries[0].end, c.end.value_or(WriteEnd{}));
        // This count is what tells "nieznany" from a text that was not understood: both give
        // Unknown, but a recorded Unknown is a valid outcome and no problem. An empty ".wynik"
        // file is a problem, unlike a missing one.
        EXPECT_EQ(listing.problems.size(), c.end ? 0 : 1);
    }
}

TEST(ProgrammingHistoryTest, TheOutcomesInTheInstallersWords) {
    struct Case {
        WriteEnd end;
        const char *text;   // as the program shows it
        const char *shortText; // in the 80-column list: at most 21 characters
        const char *record; // as the ".wynik" file holds it, which every version reads
        // False just for Verified and NoReadyAnswer. Unknown and Unverified are true: where the
        // outcome was not established, the module has to be treated as possibly changed.
        bool mayHaveChanged;
    };
    const Case cases[] = {
        {{WriteEnd::Unknown, 0}, "wynik nieznany", "wynik nieznany", "nieznany", true},
        {{WriteEnd::Verified, 0}, "zaprogramowano i sprawdzono", "sprawdzone", "zweryfikowany", false},
        {{WriteEnd::NoReadyAnswer, 0}, "brak odpowiedzi na żądanie programowania", "nic nie wysłano", "brak „O”", false},
        {{WriteEnd::CharacterTimedOut, 100}, "moduł nie potwierdził znaku nr 100", "przerwane (znak 100)",
         "przerwany na pozycji 100", true},
        {{WriteEnd::ReadBackDiffers, 0}, "niezgodne przy sprawdzeniu", "niezgodne", "odczyt po zapisie różny", true},
        {{WriteEnd::LineLost, 0}, "zerwane połączenie", "zerwane połączenie", "utracone połączenie", true},
        {{WriteEnd::Stopped, 7}, "przerwano klawiszami Ctrl+C po znaku nr 7", "Ctrl+C (znak 7)",
         "przerwany Ctrl+C po pozycji 7", true},
        {{WriteEnd::Unverified, 0}, "sprawdzanie przerwane klawiszami Ctrl+C", "niesprawdzone", "niesprawdzony", true},
        {{WriteEnd::SessionEnded, 77}, "przerwano przy końcu sesji Windows po znaku nr 77", "kon. sesji (znak 77)",
         "przerwany końcem sesji po znaku nr 77", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(writeEndText(c.end), QString::fromUtf8(c.text));
        EXPECT_EQ(writeEndShortText(c.end), QString::fromUtf8(c.shortText));
        // Checked with a three-digit position whatever the case holds, as that is the widest a
        // position gets. The session text is the tightest: "kon. sesji (znak 77)" has 20
        // characters, so with 259 it has exactly 21.
        EXPECT_LE(writeEndShortText({c.end.kind, 259}).size(), 21);
        EXPECT_EQ(writeEndRecordText(c.end), QString::fromUtf8(c.record));
        // The record text must lead back to the same outcome and position, or entries already on
        // disk would change their meaning. It is passed here without a line end, which the reader
        // accepts as well.
        EXPECT_EQ(writeEndFromRecordText(QString::fromUtf8(c.record)), c.end) << c.record;
        EXPECT_EQ(mayHaveChangedModule(c.end), c.mayHaveChanged) << c.text;
    }
}

TEST(ProgrammingHistoryTest, AnEntrysFramesAreCheckedWhenRead) {
    QTemporaryDir dir;
    const QString f = dir.path();
    QByteArray foreign = kBefore;
    // Four characters replaced by four keep the length at 261, so this frame passes the length
    // check and can be refused only for how it begins.
    foreign.replace(0, 4, "DATA");
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *problem; // nothing: the frame as written
    };
    // The lengths also cover the Polish plural: 1 takes "znak"; 22, 263 and 404 take "znaki"; 0,
    // 100 and 112 take "znaków". 112 is there because it ends in 2 but, like 12, does not follow
    // 22. A longer file is refused just as a shorter one is, even when the surplus is only a line
    // end.
    const Case cases[] = {
        {"whole", writtenFrame(), nullptr},
        {"truncated", kBefore.left(100), "jest uszkodzony: ma 100 znaków zamiast 261"},
        {"empty", QByteArray(), "jest uszkodzony: ma 0 znaków zamiast 261"},
        {"one", QByteArray("D"), "jest uszkodzony: ma 1 znak zamiast 261"},
        {"twenty-two", kBefore.left(22), "jest uszkodzony: ma 22 znaki zamiast 261"},
        {"hundred-twelve", kBefore.left(112), "jest uszkodzony: ma 112 znaków zamiast 261"},
        {"longer", kBefore + "\r\n", "jest uszkodzony: ma 263 znaki zamiast 261"},
        {"foreign", foreign, "nie jest zapisaną pamięcią modułu ZB40: nie zaczyna się od „DANE”"},
        {"settings", QByteArray(404, '\x0c'), "jest uszkodzony: ma 404 znaki zamiast 261"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is filled in by hand, with file names that do not follow its stem. The frames
        // must therefore be read from the paths in the entry, not from names worked out again from
        // the stem.
        HistoryEntry entry;
        entry.stem = "2026-12-16_101502_COM3";
        entry.beforePath = f + "/przed-" + c.name;
        entry.writtenPath = f + "/zapis-" + c.name;
        put(entry.beforePath, c.bytes);
        put(entry.writtenPath, c.bytes);
        // Both files hold the same bytes, so the two readers must judge them alike; the only
        // differences allowed are the path and the words in the message saying which frame it is.
        for (bool written : {false, true}) {
            try {
                const QByteArray read = written ? frameWritten(entry) : frameBefore(entry);
                EXPECT_EQ(c.problem, nullptr) << "read as a frame";
                EXPECT_EQ(read, c.bytes);
            } catch (const HistoryError &e) {
                // An error for the intact frame ends the test here, with the message that should
                // not have come. For the other cases the whole text is compared, path included.
                ASSERT_NE(c.problem, nullptr) << e.message().toStdString();
                const QString expected = QStringLiteral("Plik %1 (%2) %3")
                                             .arg(written ? entry.writtenPath : entry.beforePath,
                                                  written ? "stan po programowaniu" : "stan sprzed programowania",
                                                  QString::fromUtf8(c.problem));
                EXPECT_EQ(e.message(), expected);
            }
        }
    }

    // A file gone since the listing, and an entry made before the history existed.
    HistoryEntry gone;
    // The file named here was not created in this folder, and the path of the written frame is
    // left empty. The three calls below depend on just these fields.
    gone.stem = "2026-12-16_101502_COM3";
    gone.beforePath = f + "/2026-12-16_101502_COM3.frame";
    try {
        frameBefore(gone);
        ADD_FAILURE() << "a missing file read as a frame";
    } catch (const HistoryError &e) {
        EXPECT_EQ(e.message(), "Brak pliku " + gone.beforePath + " (stan sprzed programowania) w historii programowania");
    }
    try {
        // With no path for the written frame and the entry not marked finished, the reader takes
        // it for an entry from an earlier version and says so, instead of reporting a missing
        // file.
        frameWritten(gone);
        ADD_FAILURE() << "an entry without a written frame gave one";
    } catch (const HistoryError &e) {
        EXPECT_EQ(e.message(), "Wpis 2026-12-16_101502_COM3 nie zawiera stanu po programowaniu (wpis "
                               "z wcześniejszej wersji programu)");
    }
    // A finished entry whose written frame went is damaged, not an old backup.
    gone.finished = true;
    // The same entry, now finished, gets the other message. It names the ".zapis" file although
    // the path of the written frame is empty, so that name is worked out from the entry, with the
    // folder coming from the path of the frame before, the one field here that holds it.
    try {
        frameWritten(gone);
        ADD_FAILURE() << "a finished entry without its written frame gave one";
    } catch (const HistoryError &e) {
        EXPECT_EQ(e.message(), "Brak pliku " + f + "/2026-12-16_101502_COM3.zapis (stan po programowaniu) w historii "
                               "programowania");
    }
}

TEST(ProgrammingHistoryTest, AnEntryMadeByAWriteReadsBackAsMade) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/dane/kopie"; // made when missing
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 15, 2));
    const QByteArray written = writtenFrame();

    // The files are made by begin() itself, ahead of any outcome, so an interrupted write still
    // leaves both frames. finish() then adds the outcome as a separate file.
    HistoryRecorder first = HistoryRecorder::begin(folder, kBefore, written, "COM3", when);
    EXPECT_EQ(first.entry().stem, "2026-12-16_101502_COM3");
    EXPECT_EQ(first.entry().beforePath, folder + "/2026-12-16_101502_COM3.frame");
    EXPECT_EQ(first.entry().writtenPath, folder + "/2026-12-16_101502_COM3.zapis");
    // Before the write ends: both frames and the settings, no outcome yet.
    EXPECT_EQ(filesIn(folder), (QStringList{"2026-12-16_101502_COM3.dan", "2026-12-16_101502_COM3.frame",
                                            "2026-12-16_101502_COM3.zapis"}));
    EXPECT_EQ(zb40test::readAll(folder + "/2026-12-16_101502_COM3.frame"), kBefore);
    EXPECT_EQ(zb40test::readAll(folder + "/2026-12-16_101502_COM3.zapis"), written);
    const QByteArray dan = zb40test::readAll(folder + "/2026-12-16_101502_COM3.dan");
    // Asserted first, so that the bytes compared next are known to exist.
    ASSERT_EQ(dan.size(), 404);
    // The escape ends at the plus sign, which is not a hexadecimal digit, so the literal is 13
    // bytes long: the one byte and twelve characters.
    EXPECT_EQ(dan.mid(0, 13), QByteArray("\x0c+48601000310")); // MaskEdit2 of the frame before
    first.finish({WriteEnd::Stopped, 120});
    EXPECT_EQ(zb40test::readAll(folder + "/2026-12-16_101502_COM3.wynik"), "przerwany Ctrl+C po pozycji 120\n");
    // The recorder's own entry must carry the outcome after finish(), without the folder being
    // read again.
    EXPECT_EQ(first.entry().end, (WriteEnd{WriteEnd::Stopped, 120}));

    // A second write in the same second, of a module whose memory does not decode: no settings file.
    QByteArray damaged = kBefore;
    // Only two characters in the middle change. The length and the beginning stay right, so the
    // frame is still kept and read back below exactly as it was, though no settings can be made
    // from it.
    damaged.replace(139, 2, "G1");
    HistoryRecorder second = HistoryRecorder::begin(folder, damaged, written, "COM3", when);
    // Same time and same port as the first entry, whose stem is taken, so the counter starts at 2;
    // no entry is ever named "-1" here.
    EXPECT_EQ(second.entry().stem, "2026-12-16_101502-2_COM3");
    second.finish({WriteEnd::Verified, 0});
    EXPECT_FALSE(QFile::exists(folder + "/2026-12-16_101502-2_COM3.dan"));

    const HistoryListing listing = readHistory(folder);
    // The second entry lacks its settings file, and that is not a problem: the frame is what
    // counts.
    EXPECT_EQ(listing.problems, QStringList());
    ASSERT_EQ(stemsOf(listing), (QStringList{"2026-12-16_101502-2_COM3", "2026-12-16_101502_COM3"}));
    EXPECT_EQ(listing.entries[0].end, (WriteEnd{WriteEnd::Verified, 0}));
    EXPECT_EQ(listing.entries[1].end, (WriteEnd{WriteEnd::Stopped, 120}));
    EXPECT_EQ(listing.entries[1].when, when);
    EXPECT_EQ(listing.entries[1].port, "COM3");
    // The damaged frame comes back unchanged. Reading checks its length and beginning, not whether
    // its content decodes.
    EXPECT_EQ(frameBefore(listing.entries[0]), damaged);
    EXPECT_EQ(frameWritten(listing.entries[0]), written);
    EXPECT_EQ(frameBefore(listing.entries[1]), kBefore);
    EXPECT_EQ(frameWritten(listing.entries[1]), written);
}

TEST(ProgrammingHistoryTest, ARestoreIsMarkedWithTheEntryItRestoredAndOldEntriesReadAsProgrammings) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // An entry of an earlier version of the program: no marker file.
    put(f + "/2026-12-16_101502_COM3.frame", kBefore);
    put(f + "/2026-12-16_101502_COM3.zapis", writtenFrame());
    put(f + "/2026-12-16_101502_COM3.wynik", "przerwany na pozycji 101\n");
    // The frames are the other way round from the entry being restored: what that write left is
    // now the state before, and its state before is what gets written.
    HistoryRecorder restore =
        HistoryRecorder::begin(f, writtenFrame(), kBefore, "COM3", QDateTime(QDate(2026, 12, 16), QTime(10, 20, 0)));
    // The marker is set between begin() and finish(), while the entry is open. It holds the stem
    // of the restored entry, without a suffix, and one line end.
    restore.markAsRestoreOf("2026-12-16_101502_COM3");
    restore.finish({WriteEnd::Verified});
    EXPECT_EQ(zb40test::readAll(f + "/2026-12-16_102000_COM3.przywraca"), "2026-12-16_101502_COM3\n");
    EXPECT_EQ(restore.entry().restoredStem, "2026-12-16_101502_COM3");

    // Markers that name no entry: the entry stays, shown as a programming.
    struct Bad {
        const char *stem;
        QByteArray marker;
    };
    // The second marker is refused even though the stem in it belongs to an entry that exists: a
    // file name is not a stem. The third is far longer than any stem in these tests.
    const Bad bad[] = {{"2026-12-16_103000_COM3", "notatki\n"},
                       {"2026-12-16_103001_COM3", "2026-12-16_101502_COM3.frame\n"},
                       {"2026-12-16_103002_COM3", QByteArray(300, '2')}};
    for (const Bad &b : bad) {
        // These entries have no written frame and no outcome. Neither is a problem by itself, so
        // whatever the listing reports comes from the markers alone.
        put(f + "/" + b.stem + ".frame", kBefore);
        put(f + "/" + b.stem + ".przywraca", b.marker);
    }

    const HistoryListing listing = readHistory(f);
    ASSERT_EQ(stemsOf(listing), (QStringList{"2026-12-16_103002_COM3", "2026-12-16_103001_COM3",
                                             "2026-12-16_103000_COM3", "2026-12-16_102000_COM3",
                                             "2026-12-16_101502_COM3"}));
    QStringList restored;
    for (const HistoryEntry &e : listing.entries) restored << e.restoredStem;
    // Newest first, so the three bad markers come ahead of the restore, and the old entry last. An
    // empty stem is what makes an entry count as a programming.
    EXPECT_EQ(restored, (QStringList{"", "", "", "2026-12-16_101502_COM3", ""}));
    QStringList expectedProblems;
    // The problems are expected in the order of the listing, newest entry first, which is the
    // reverse of the order in which the files were made.
    for (const char *stem : {"2026-12-16_103002_COM3", "2026-12-16_103001_COM3", "2026-12-16_103000_COM3"})
        expectedProblems << QString::fromUtf8("Plik %1 nie wskazuje wpisu historii programowania")
                                .arg(QDir::toNativeSeparators(f + "/" + stem + ".przywraca"));
    EXPECT_EQ(listing.problems, expectedProblems);
    // The dialog and zb40ctl history report them too.
    EXPECT_EQ(readHistoryReport(f).problems, expectedProblems);
}

TEST(ProgrammingHistoryTest, ANewEntryNeverTakesANameAnyOfItsFilesHas) {
    QTemporaryDir dir;
    const QString f = dir.path();
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 15, 2));
    // What a write left after its other files went: an outcome alone, and a written frame alone.
    put(f + "/2026-12-16_101502_COM3.wynik", "zweryfikowany\n");
    // Neither leftover has a ".frame", so a check for that suffix alone would find both names
    // free. The new entry would then take the first one, and "zweryfikowany" would be read as the
    // outcome of a write that had not even ended.
    put(f + "/2026-12-16_101502-2_COM3.zapis", kBefore);
    const HistoryRecorder r = HistoryRecorder::begin(f, kBefore, writtenFrame(), "COM3", when);
    // The first name is held by an outcome and "-2" by a written frame, so the first free counter
    // is 3.
    EXPECT_EQ(r.entry().stem, "2026-12-16_101502-3_COM3");
    EXPECT_EQ(zb40test::readAll(f + "/2026-12-16_101502_COM3.wynik"), "zweryfikowany\n");
    EXPECT_EQ(zb40test::readAll(f + "/2026-12-16_101502-2_COM3.zapis"), kBefore);
}

TEST(ProgrammingHistoryTest, TheNewest200EntriesStayWithAllTheirFilesAndNothingElseIsTouched) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // 202 entries by hand: twelve within 10:00:00 (the first without a counter,
    // then -2 … -12, which sort as text in another order), then one a second.
    // They have every kind of file set: whole entries, backups, unfinished writes.
    QStringList stems;
    // The list is built oldest first, so an index in it is also the age: the stems at 0, 1 and 2
    // are the ones that must go.
    for (int n = 1; n <= 12; ++n)
        stems << (n == 1 ? QString("2026-12-16_100000_COM1") : QString("2026-12-16_100000-%1_COM1").arg(n));
    const QDateTime start(QDate(2026, 12, 16), QTime(10, 0, 1));
    // 190 stems, one a second from 10:00:01, follow the twelve: 202 in all.
    for (int i = 0; i < 190; ++i) stems << start.addSecs(i).toString("yyyy-MM-dd_HHmmss") + "_COM2";
    for (int i = 0; i < stems.size(); ++i) {
        put(f + '/' + stems[i] + ".frame", kBefore);
        // The index decides which files an entry has. Index 0 has all four, index 1 has a frame
        // and a written frame, index 2 a frame and settings; the counts at the end of the test are
        // worked out from this.
        if (i % 2 == 0) put(f + '/' + stems[i] + ".dan", QByteArray(404, '\0'));
        if (i % 3 != 2) put(f + '/' + stems[i] + ".zapis", kBefore);
        if (i % 3 == 0) put(f + '/' + stems[i] + ".wynik", "zweryfikowany\n");
    }
    // Dated 2020, these would be the oldest of all if one were taken for an entry, and so the
    // first to be deleted. Each differs from an entry's file only by its suffix or a leading dot,
    // except the plain note.
    const QStringList strangers{"notatki.txt", "2020-01-01_000000_COM1.txt", "2020-01-01_000000_COM1.frame~",
                                ".2020-01-01_000000_COM1.frame.swp"};
    for (const QString &name : strangers) put(f + '/' + name, "x");

    // The 203rd entry: the three oldest go, each with all of its files.
    HistoryRecorder r =
        HistoryRecorder::begin(f, kBefore, writtenFrame(), "COM3", QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    // Nothing goes between the module's read and the write: only once the write has ended.
    EXPECT_EQ(moduleBackupStems(f).size(), 203);
    r.finish({WriteEnd::Verified, 0});
    const QStringList kept = moduleBackupStems(f);
    // 203 entries less the limit of 200 leaves three to delete. Asserted because the positions
    // below are read from this list.
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.front(), "2026-12-16_100000-4_COM1");
    // The list runs from the oldest to the newest. With "-4" at index 0, "-12" stands at index 8,
    // which holds only if counters are ordered as numbers.
    EXPECT_EQ(kept.at(8), "2026-12-16_100000-12_COM1");
    EXPECT_EQ(kept.back(), "2026-12-17_090000_COM3");
    // Not every one of these files was ever made; the entry "-3" had only its frame and settings.
    // What matters is that no file of a deleted entry remains.
    for (const char *gone : {"2026-12-16_100000_COM1", "2026-12-16_100000-2_COM1", "2026-12-16_100000-3_COM1"})
        for (const char *suffix : {".frame", ".dan", ".zapis", ".wynik"})
            EXPECT_FALSE(QFile::exists(f + '/' + gone + suffix)) << gone << suffix;
    // Trimming by text would take "-10", "-11" and "-12" first, as they sort ahead of "-2".
    for (const char *stays : {"2026-12-16_100000-10_COM1", "2026-12-16_100000-11_COM1"})
        EXPECT_TRUE(QFile::exists(f + '/' + stays + ".frame")) << stays;
    for (const QString &name : strangers) EXPECT_EQ(zb40test::readAll(f + '/' + name), "x") << name.toStdString();
    // 200 frames; of the files the hand-made entries had, those of the first three went.
    EXPECT_EQ(QDir(f).entryList({"*.frame"}, QDir::Files).size(), 200);
    // Of the indices 0 to 201, 68 leave remainder 0 and 67 leave 1, which makes 135 written
    // frames. Indices 0 and 1 lost theirs and the new entry added one: 134.
    EXPECT_EQ(QDir(f).entryList({"*.zapis"}, QDir::Files).size(), 135 - 2 + 1);
    // The 68 outcomes belong to the indices divisible by 3. Index 0 lost its own and finish()
    // wrote one for the new entry, so the number is again 68.
    EXPECT_EQ(QDir(f).entryList({"*.wynik"}, QDir::Files).size(), 68 - 1 + 1);
    EXPECT_EQ(readHistory(f).entries.size(), 200u);
}

TEST(ProgrammingHistoryTest, AWriteThatRunsOutOfDiskLeavesTheFrameBeforeAsABackup) {
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 15, 2));
    {
        // Room for 765 bytes: the first two files take 665, and the 100 left are too few for the
        // 261 of the written frame. The test thus relies on the frame before reaching the disk
        // first. The block ends the override before the folder is read again.
        FullDisk full(261 + 404 + 100); // the frame before and its settings fit, the frame written does not
        platform::DiskWritesOverride onFullDisk(full);
        try {
            HistoryRecorder::begin(dir.path(), kBefore, writtenFrame(), "COM3", when);
            ADD_FAILURE() << "an entry whose written frame did not reach the disk was reported as made";
        } catch (const BackupError &e) {
            // Only the beginning is compared, since the reason after the colon is not fixed by
            // this test. The error is a BackupError, not the HistoryError that reading a frame
            // throws.
            EXPECT_TRUE(e.message().startsWith("Nie można zapisać pliku historii programowania " + dir.path() +
                                               "/2026-12-16_101502_COM3.zapis: "))
                << e.message().toStdString();
        }
    }
    const HistoryListing listing = readHistory(dir.path());
    EXPECT_EQ(listing.problems, QStringList());
    ASSERT_EQ(listing.entries.size(), 1u);
    // The part that did fit must not remain as a ".zapis" file: the entry has no written frame,
    // and no problem is reported for it.
    EXPECT_EQ(listing.entries[0].writtenPath, "");
    EXPECT_EQ(listing.entries[0].end, (WriteEnd{WriteEnd::Unknown, 0}));
    EXPECT_EQ(frameBefore(listing.entries[0]), kBefore);
}

TEST(ProgrammingHistoryTest, AFolderThatCannotBeReadIsOneProblem) {
    QTemporaryDir dir;
    // A folder that does not exist yet is an ordinary state: no entries, the missing flag set and
    // no message.
    EXPECT_EQ(readHistory(dir.path() + "/brak").entries.size(), 0u);
    EXPECT_TRUE(readHistory(dir.path() + "/brak").folderMissing);
    EXPECT_EQ(readHistory(dir.path() + "/brak").folderProblem, "");

    // A file in place of the folder, or of a folder on the way to it.
    put(dir.path() + "/plik", "x");
    // The file itself, a name directly below it and one two levels below. All three must name the
    // file that stands in the way, not the path that was asked for, because that file is what the
    // user has to move.
    for (const QString &folder : {dir.path() + "/plik", dir.path() + "/plik/kopie", dir.path() + "/plik/a/kopie"}) {
        const HistoryListing listing = readHistory(folder);
        EXPECT_EQ(listing.folderProblem, "Nie można odczytać historii programowania: " + dir.path() +
                                             "/plik nie jest folderem. Usuń ten plik albo zmień jego nazwę.")
            << folder.toStdString();
        // Reporting it as missing would make the obstacle look like a history that has simply not
        // been started.
        EXPECT_FALSE(listing.folderMissing);
    }

    const QString closed = dir.path() + "/zamkniety";
    ASSERT_TRUE(QDir(dir.path()).mkdir("zamkniety"));
    put(closed + "/2026-12-16_101502_COM3.frame", kBefore);
    // Mode 0 takes away both listing the folder and looking up names in it; the two readings below
    // test one each.
    ASSERT_EQ(::chmod(closed.toLocal8Bit().constData(), 0), 0);
    HistoryListing listing;
    {
        // The override is given up only inside the block; at its end the object is destroyed,
        // before the folder's permissions are put back.
        const RootOverrideDropped asAnyUser; // root reads a folder without permissions too
        if (!asAnyUser.ok()) GTEST_SKIP() << "the superuser's override of permissions could not be given up";
        listing = readHistory(closed);
    }
    HistoryListing below;
    {
        const RootOverrideDropped asAnyUser;
        ASSERT_TRUE(asAnyUser.ok());
        below = readHistory(closed + "/kopie"); // a data folder that may not be looked into
    }
    ::chmod(closed.toLocal8Bit().constData(), 0700);
    // Whether "kopie" exists cannot be found out from outside the closed folder, so it must not be
    // called missing. The message names the closed folder, whose permissions need changing, and
    // not the one below it.
    EXPECT_FALSE(below.folderMissing);
    EXPECT_EQ(below.folderProblem, "Nie można odczytać folderu historii programowania " + closed +
                                       ": brak dostępu. Sprawdź uprawnienia do tego folderu.");
    // The folder does hold a frame, so an empty list alone would mislead; the folder problem is
    // what explains it.
    EXPECT_EQ(listing.entries.size(), 0u);
    EXPECT_EQ(listing.folderProblem, "Nie można odczytać folderu historii programowania " + closed +
                                         ": brak dostępu. Sprawdź uprawnienia do tego folderu.");
}

TEST(ProgrammingHistoryTest, AnOutcomeThatCannotBeReadLeavesTheEntryListedAsUnknown) {
    QTemporaryDir dir;
    const QString f = dir.path();
    put(f + "/2026-12-16_101502_COM3.frame", kBefore);
    put(f + "/2026-12-16_101502_COM3.wynik", "zweryfikowany\n");
    put(f + "/2026-12-16_101503_COM3.frame", kBefore);
    put(f + "/2026-12-16_101503_COM3.wynik", "zweryfikowany\n");
    // Only the older entry's outcome is closed. Its frame and the newer entry stay readable, which
    // shows that the failure does not spread.
    ASSERT_EQ(::chmod((f + "/2026-12-16_101502_COM3.wynik").toLocal8Bit().constData(), 0), 0);
    HistoryListing listing;
    {
        const RootOverrideDropped asAnyUser;
        if (!asAnyUser.ok()) GTEST_SKIP() << "the superuser's override of permissions could not be given up";
        listing = readHistory(f);
    }
    ASSERT_EQ(stemsOf(listing), (QStringList{"2026-12-16_101503_COM3", "2026-12-16_101502_COM3"}));
    EXPECT_EQ(listing.entries[0].end, (WriteEnd{WriteEnd::Verified, 0}));
    EXPECT_EQ(listing.entries[1].end, (WriteEnd{WriteEnd::Unknown, 0}));
    ASSERT_EQ(listing.problems.size(), 1);
    // The system's own reason stands in the middle and depends on the machine, so the message is
    // checked from both ends.
    EXPECT_TRUE(listing.problems[0].startsWith("Nie można odczytać pliku " + f + "/2026-12-16_101502_COM3.wynik: "))
        << listing.problems[0].toStdString();
    EXPECT_TRUE(listing.problems[0].endsWith("; wynik programowania nieznany")) << listing.problems[0].toStdString();
}

// Stems generated at random, written in random order: the listing is always
// newest first by time and then by the counter within the second, and a new
// entry past `keep` takes away exactly the oldest by that order.
TEST(ProgrammingHistoryTest, AnyFolderIsListedAndTrimmedByTimeThenCounter) {
    // A fixed seed makes std::mt19937 give the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        struct Generated {
            QDateTime when;
            int counter;
            QString port;
            QString stem;
        };
        std::vector<Generated> made;
        const QDateTime base(QDate(2026, 12, 16), QTime(10, 0, 0));
        // Between 5 and 44 entries. Four seconds on three days with 14 counters allow 168
        // different pairs, so the loop below can always find enough without repeats.
        const int count = 5 + int(random() % 40);
        while (int(made.size()) < count) {
            // Few seconds, many counters: collisions within a second are common.
            const QDateTime when = base.addSecs(qint64(random() % 4)).addDays(qint64(random() % 3) - 1);
            const int counter = 1 + int(random() % 14);
            const QString port = QStringLiteral("COM%1").arg(1 + random() % 12);
            // Counter 1 is left out of the name, as in a real entry: "2026-12-16_100000_COM3",
            // then "2026-12-16_100000-2_COM3".
            const QString stem = when.toString("yyyy-MM-dd_HHmmss") + (counter == 1 ? QString() : QStringLiteral("-%1").arg(counter)) +
                                 '_' + port;
            // One entry per time and counter, as the program names them.
            if (std::any_of(made.begin(), made.end(), [&](const Generated &g) { return g.when == when && g.counter == counter; }))
                continue;
            made.push_back({when, counter, port, stem});
        }
        std::vector<Generated> shuffled = made;
        // Files are created in an order unrelated to their age, so a listing that relied on
        // creation order would fail.
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (const Generated &g : shuffled) put(dir.path() + '/' + g.stem + ".frame", kBefore);

        std::vector<Generated> newestFirst = made;
        // No two entries share both time and counter, so this order leaves no ties and the port
        // never has to decide.
        std::sort(newestFirst.begin(), newestFirst.end(), [](const Generated &a, const Generated &b) {
            return a.when != b.when ? a.when > b.when : a.counter > b.counter;
        });
        QStringList expected;
        for (const Generated &g : newestFirst) expected << g.stem;
        const HistoryListing listing = readHistory(dir.path());
        ASSERT_EQ(stemsOf(listing), expected);
        EXPECT_EQ(listing.problems, QStringList());
        for (std::size_t k = 0; k < newestFirst.size(); ++k) {
            EXPECT_EQ(listing.entries[k].when, newestFirst[k].when);
            EXPECT_EQ(listing.entries[k].port, newestFirst[k].port);
        }

        // A new entry, later than all, with a smaller keep: the newest keep-1 of the others stay, and the
        // newest of each other port.
        const int keep = 1 + int(random() % count);
        // base plus five days is later than any generated time, which reaches only one day past
        // base. The last argument replaces the usual limit of entries, and the trimming comes with
        // finish().
        HistoryRecorder r = HistoryRecorder::begin(dir.path(), kBefore, kBefore, "COM1", base.addDays(5), keep);
        r.finish({WriteEnd::Verified, 0});
        QStringList kept{r.entry().stem};
        // The new entry is itself the newest of COM1, so an older COM1 entry has no claim to stay
        // by its port.
        QStringList portsSeen{"COM1"};
        for (int k = 0; k < expected.size(); ++k) {
            const QString port = newestFirst[std::size_t(k)].port;
            // With keep 3 and older entries on COM2, COM3, COM5, COM2 and COM1, the first two stay
            // by count and COM5 as the newest of its port; the second COM2 and the COM1 go. More
            // than keep entries can therefore remain.
            if (k < keep - 1 || !portsSeen.contains(port)) kept << expected[k];
            // Added only after the test above, or each entry would find its own port already seen.
            // Repeats in the list do no harm, as it is only searched.
            portsSeen << port;
        }
        EXPECT_EQ(stemsOf(readHistory(dir.path())), kept);
    }
}

} // namespace
