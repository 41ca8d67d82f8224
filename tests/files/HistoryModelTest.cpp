// What the history dialog shows and remembers, without the dialog: the entry
// it opens on, nothing kept from an earlier opening, the filter, the chosen
// state and the list's texts of a restore.
#include "files/HistoryModel.h"
#include "files/ProgrammingHistory.h"

#include "CanonicalFrame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in
// QString's own global namespace. Inside the anonymous namespace below, failure messages would not
// use it.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace zb40;

// The state before the write in every entry that record() makes, so entries differ in their
// written frame, time, port and outcome.
const QByteArray kBefore = QByteArray::fromStdString(testing_support::canonicalFrame());

// The frame with the customer's phone (231-239) set.
QByteArray withCustomer(const char *nine) {
    // Offset 230 counted from zero is character 231. The argument must have exactly nine digits:
    // replace() takes out nine bytes and puts in the whole string, so another length would shift
    // the rest of the frame.
    QByteArray f = kBefore;
    f.replace(230, 9, nine);
    return f;
}

// Each test gets a fresh fixture, so its folder starts empty and the model remembers nothing from
// another test.
class HistoryModelTest : public ::testing::Test {
protected:
    // Goes through the real recorder and returns the entry's stem, for example
    // "2026-12-16_100001_COM1" for second 1 on COM1. The second must stay within 0-59, and a
    // larger one makes a newer entry, which is how the tests set the order.
    QString record(int second, const QString &port, const QByteArray &written, const QString &restores = {},
                   WriteEnd end = {WriteEnd::Verified}) {
        HistoryRecorder r = HistoryRecorder::begin(dir.path(), kBefore, written, port,
                                                   QDateTime(QDate(2026, 12, 16), QTime(10, 0, second)));
        // The mark is set between begin() and finish(), while the entry is still being recorded.
        if (!restores.isEmpty()) r.markAsRestoreOf(restores);
        r.finish(end);
        return r.entry().stem;
    }

    // The placeholder lets a comparison fail with readable text when no row is chosen, instead of
    // dereferencing null.
    QString chosenStem() const { return model.chosen() ? model.chosen()->entry.stem : QStringLiteral("(none)"); }

    QTemporaryDir dir;
    HistoryModel model;
};

TEST_F(HistoryModelTest, OpensOnTheWantedEntryElseTheNewestOfTheOpenPortElseTheNewest) {
    const QString com1Old = record(1, "COM1", withCustomer("500000001"));
    const QString com2 = record(2, "COM2", withCustomer("500000002"), {}, {WriteEnd::CharacterTimedOut, 101});
    const QString com1New = record(3, "COM1", withCustomer("500000003"));
    struct Case {
        const char *port;
        QString wanted;
        QString opensOn;
    };
    // A wanted stem wins over the port, so COM1 with com2 opens on com2. COM7 has no entry and
    // falls back to the newest of all. The COM2 entry counts although its write timed out.
    const Case cases[] = {
        {"", "", com1New},
        {"COM2", "", com2},
        {"COM1", "", com1New},
        {"COM7", "", com1New},
        {"COM1", com2, com2},
        {"COM2", com1Old, com1Old},
        {"COM2", "2026-12-16_100009_COM2", com2}, // gone: the newest of the port
    };
    // One model serves all the cases, so each also starts with what the previous one left behind.
    for (const Case &c : cases) {
        model.load(dir.path());
        // An earlier opening's choices.
        model.setFilter("500000001");
        model.setState(HistoryModel::State::BeforeWrite);
        model.load(dir.path());
        model.openOn(c.port, c.wanted);
        EXPECT_EQ(chosenStem(), c.opensOn) << c.port << " " << c.wanted.toStdString();
        EXPECT_EQ(model.filter(), "");
        EXPECT_EQ(model.state(), HistoryModel::State::AfterWrite);
    }
}

TEST_F(HistoryModelTest, OpeningClearsAFilterThatWouldHideTheEntryToOpenOn) {
    record(1, "COM1", withCustomer("500000001"));
    const QString com2 = record(2, "COM2", withCustomer("500000002"));
    model.load(dir.path());
    // Hides the COM2 entry that is about to be asked for; openOn() has to drop the filter to be
    // able to choose it.
    model.setFilter("COM1");
    model.openOn("", com2);
    EXPECT_EQ(chosenStem(), com2);
    EXPECT_EQ(model.filter(), "");
}

TEST_F(HistoryModelTest, TheFilterNarrowsTheRowsAndTheChosenRowFollowsIt) {
    const QString first = record(1, "COM1", withCustomer("500000001"));
    const QString second = record(2, "COM2", withCustomer("600000002"), {}, {WriteEnd::ReadBackDiffers});
    model.load(dir.path());
    model.openOn("");
    ASSERT_EQ(chosenStem(), second);
    struct Case {
        const char *typed;
        std::vector<bool> shown; // newest first
        QString chosen;
    };
    const Case cases[] = {
        {"600", {true, false}, second},
        {"+48500", {false, true}, first},
        {"com1", {false, true}, first},
        {"NIEZGODNE", {true, false}, second},
        {"  ", {true, true}, second}, // the chosen row stays chosen while shown
        {"2026-12-16 10:00:01", {false, true}, first},
        {"brak", {false, false}, "(none)"},
    };
    // The cases run in order on one model, and each starts from the row the last one left chosen.
    // "+48500" hides the second entry, so the choice moves to the first, and "NIEZGODNE" moves it
    // back through the outcome text, whatever the letter case.
    for (const Case &c : cases) {
        model.setFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ((std::vector<bool>{model.isShown(0), model.isShown(1)}), c.shown) << c.typed;
        EXPECT_EQ(chosenStem(), c.chosen) << c.typed;
    }
    // The last filter, "brak", matched nothing, so these check the model with no row chosen: a
    // null frame and no change lines.
    EXPECT_EQ(model.chosenFrame(), nullptr);
    EXPECT_EQ(model.changeLines(), QStringList{});
    EXPECT_FALSE(model.choose(first)); // hidden rows cannot be chosen
}

// The same entry yields the written frame at first and the frame from before the write once the
// state is switched.
TEST_F(HistoryModelTest, TheChosenStateGivesTheFrameForBothButtons) {
    const QByteArray written = withCustomer("600000002");
    record(1, "COM1", written);
    model.load(dir.path());
    model.openOn("");
    ASSERT_NE(model.chosenFrame(), nullptr);
    EXPECT_EQ(*model.chosenFrame(), written);
    model.setState(HistoryModel::State::BeforeWrite);
    ASSERT_NE(model.chosenFrame(), nullptr);
    EXPECT_EQ(*model.chosenFrame(), kBefore);
    EXPECT_TRUE(model.chosenFrameIsSettings());
}

TEST_F(HistoryModelTest, ARestoreIsListedAsTheRestoreOfItsEntry) {
    const QString broken = record(1, "COM2", withCustomer("600000002"), {}, {WriteEnd::CharacterTimedOut, 101});
    // The restore writes kBefore back and names the broken entry's stem, which the list turns into
    // that entry's time and port.
    record(2, "COM2", kBefore, broken);
    model.load(dir.path());
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].cells,
              (QStringList{"2026-12-16 10:00:02", "COM2", QString::fromUtf8("przywrócenie stanu z 2026-12-16 10:00:01 (COM2)"),
                           "zaprogramowano i sprawdzono", "+48605000000", "+48601000310"}));
    // Cells 2 to 4 are the kind of write, its outcome and the customer's number; the 101 given to
    // record() appears in the outcome.
    EXPECT_EQ(model.rows()[1].cells.mid(2, 3),
              (QStringList{"programowanie", QString::fromUtf8("moduł nie potwierdził znaku nr 101"), "+48600000002"}));
}

TEST_F(HistoryModelTest, ADamagedEntryIsAmongTheProblemsFromTheStartAndAnOldBackupIsNot) {
    const QString damaged = record(1, "COM1", withCustomer("500000001"));
    QFile written(dir.path() + "/" + damaged + ".zapis");
    // Cuts the written frame from 261 characters to 100 and leaves the entry's other files whole.
    ASSERT_TRUE(written.resize(100));
    // A backup of an earlier version: the state before only.
    QFile old(dir.path() + "/2026-12-15_080000_COM2.frame");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(kBefore), kBefore.size());
    // Closing flushes the buffered bytes, so load() finds the full frame on disk.
    old.close();

    model.load(dir.path());
    // Exactly one problem is expected, so the backup without a ".zapis" must add none, though it
    // still gets a row below.
    EXPECT_EQ(model.problems(),
              QStringList{QString::fromUtf8("Plik %1 (stan po programowaniu) jest uszkodzony: ma 100 znaków zamiast 261")
                              .arg(QDir::toNativeSeparators(dir.path() + "/" + damaged + ".zapis"))});
    ASSERT_EQ(model.rows().size(), 2u);
    // Its numbers come from the frame that is whole.
    EXPECT_EQ(model.rows()[0].cells.mid(4), (QStringList{"+48605000000", "+48601000310"}));
}

} // namespace
