// One instance at a time: in this process (the box and what follows it) and
// with real program processes under a private X server.
#include "WindowFixture.h"

#include "MessageBoxWatcher.h"
#include "app/AppTitles.h"
#include "app/MessageBoxes.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

using namespace zb40;

namespace {
const QString kAlreadyRunning = QString::fromUtf8("                 Program jest już uruchomiony !!!                 ");

// Whether the marker's lock file is there or gone as expected, where the
// marker is a lock file (on Windows it is a named object of the system, with
// no file to look at: there the holder's state alone is checked).
bool lockFileAsExpected([[maybe_unused]] bool expected) {
#ifdef Q_OS_WIN
    return true;
#else
    return QFile::exists(SingleInstanceMarker::path()) == expected;
#endif
}
} // namespace

TEST(SingleInstance, FirstWindowHoldsTheMarkerForItsWholeLife) {
    QTemporaryDir folder;
    MessageBoxWatcher boxes;
    {
        TForm1 w(folder.path());
        EXPECT_FALSE(w.isSecondInstance());
        EXPECT_TRUE(lockFileAsExpected(true));
#ifndef Q_OS_WIN
        EXPECT_TRUE(SingleInstanceMarker::path().endsWith("/ApplicationTestMap.lock"));
#endif
    }
    EXPECT_TRUE(lockFileAsExpected(false));
    // Only the confirmation of the default file's save at shutdown.
    EXPECT_EQ(boxes.texts(), QStringList{"Plik zostal zapisany"});
}

TEST(SingleInstance, SecondStartShowsTheBoxThenFinishesStartUpAndEnds) {
    SingleInstanceMarker first; // another instance runs
    ASSERT_TRUE(first.acquire());
    QTemporaryDir folder;
    auto boxes = std::make_unique<MessageBoxWatcher>();
    TForm1 w(folder.path());

    ASSERT_EQ(boxes->count(), 1);
    EXPECT_EQ(boxes->seen()[0].text, kAlreadyRunning);
    EXPECT_EQ(boxes->seen()[0].title, kApplicationTitle);
    EXPECT_TRUE(w.isSecondInstance());
    // The program is ending: every box from now on closes by itself.
    boxes.reset();
    EXPECT_TRUE(plainBoxClosesByItself());
    // Start-up went on to its end.
    EXPECT_EQ(w.statusText(1), QString::fromUtf8("Port COM zamknięty"));
    EXPECT_TRUE(w.windowTitle().endsWith("(default.dan)"));
    // The first instance keeps its marker.
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(lockFileAsExpected(true));
}

TEST(SingleInstance, MarkerIsFreeAgainOnceItsHolderLetsGo) {
    auto holder = std::make_unique<SingleInstanceMarker>();
    ASSERT_TRUE(holder->acquire());
    {
        SingleInstanceMarker second;
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.isHeld());
    }
    // A refused start leaves the holder's marker alone.
    EXPECT_TRUE(holder->isHeld());
    EXPECT_TRUE(lockFileAsExpected(true));
    SingleInstanceMarker stillRefused;
    EXPECT_FALSE(stillRefused.acquire());

    holder.reset();
    EXPECT_TRUE(lockFileAsExpected(false));
    SingleInstanceMarker next;
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.isHeld());
}

TEST(SingleInstance, LeftOverMarkerFileOfAnEndedHolderIsTakenOver) {
    // What a killed holder leaves: the file, with nobody's lock on it.
    QFile leftOver(SingleInstanceMarker::path());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    SingleInstanceMarker next;
    EXPECT_TRUE(next.acquire());
}
