// The port on the window: "Otwórz", the port box, the open and close events,
// errors in message boxes, a lost line and shutdown, against the module
// simulator on a pseudo-terminal.
#include "ScopedEnvironment.h"
#include "PortErrorText.h"
#include "TestPrograms.h"
#include "AfterWriteTexts.h"
#include "LinkedWindowFixture.h"

#include "app/fields/MaskedEdit.h"
#include "link/EVaCommError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <ctime>

using namespace zb40;

namespace {

const QString kOpenAdvice = QString::fromUtf8("Wpisz PIN modułu i wybierz właściwą operację!");
const QString kPortOpen = QStringLiteral("Port COM otwarty");
const QString kPortClosed = QString::fromUtf8("Port COM zamknięty");
const QString kDisconnected = QStringLiteral("Rozłączony...!");
const QString kPressConnect = QStringLiteral("Naciśnij \"Połącz\" ...");
const QString kStartAdvice = QString::fromUtf8("Wybierz numer portu COM i wciśnij \"Otwórz\" !");
const QString kWaiting = QString::fromUtf8("Oczekiwanie na odpowiedź z modułu.");
const QString kProgramming = QString::fromUtf8("Programowanie... proszę czekać !!!");
const QString kNoCommunication = QString::fromUtf8("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz");
const QString kWriteFailed = QString::fromUtf8("Wystąpił błąd podczas programowania !");
// Below "Invalid port number (COMn)": where a port above COM8 gets a number.
const QString kNoSuchPortHelp = QString::fromUtf8(
    "\nPole „Port COM:” ma numery 1–8, a przejściówka USB dostaje często wyższy (np. COM14): nadaj jej numer w "
    "oknie „Porty…” obok tego pola.");

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The window's settings folder in a temporary folder, without ZB40_PORT_DIR,
// while it lives: "Otwórz" reads the user's port map there.
class UserPortMap {
public:
    UserPortMap() {
        if (!config_.isValid()) ADD_FAILURE() << "no temporary folder for the settings";
        QCoreApplication::setApplicationName("zb40-programator");
    }
    ~UserPortMap() { QCoreApplication::setApplicationName(oldName_); }

    // Writes the map file; returns its path.
    QString write(const QByteArray &content) {
        const QString map = config_.path() + "/zb40-programator/porty.txt";
        QDir().mkpath(QFileInfo(map).path());
        QFile file(map);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            ADD_FAILURE() << "cannot write the port map " << map.toStdString();
        return map;
    }

private:
    QString oldName_ = QCoreApplication::applicationName();
    QTemporaryDir config_;
    ScopedEnvironment settingsFolder_{"XDG_CONFIG_HOME", QFile::encodeName(config_.path())};
    ScopedEnvironment noPortDir_{"ZB40_PORT_DIR", std::nullopt};
};

class PortReactionsTest : public LinkedWindowTest {
protected:
    // The enabled states that follow from the port being open or closed.
    void expectButtonsForPort(bool open) {
        EXPECT_EQ(w->ButtonInit->isEnabled(), !open);
        EXPECT_EQ(w->Button34->isEnabled(), open);
        EXPECT_EQ(w->Button1->isEnabled(), open);
        EXPECT_EQ(w->VaComm1->PortIsOpen(), open);
        EXPECT_TRUE(w->isEnabled());
    }

    // Types `text` over the port box's text, as the installer does with the list folded.
    void typeIntoPortBox(const char *text) {
        QLineEdit *edit = w->Port->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
};

TEST_F(PortReactionsTest, OpenShowsTheOpenStateAndMovesTheFocusToThePin) {
    start();
    w->setStatusText(3, QStringLiteral("Wersja: 25  -  PLUS GSM"));
    openPort();
    expectButtonsForPort(true);
    EXPECT_EQ(w->statusText(0), kOpenAdvice);
    EXPECT_EQ(w->statusText(1), kPortOpen);
    EXPECT_EQ(w->statusText(3), "");
    EXPECT_EQ(QApplication::focusWidget(), w->OldPIN);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PortReactionsTest, ChoosingAnotherEntryWhileOpenClosesThePortAndTakesTheNewNumber) {
    start();
    openPort();
    chooseEntry(2); // "3"

    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(0), kDisconnected);
    EXPECT_EQ(w->statusText(1), kPressConnect);
    EXPECT_EQ(w->VaComm1->PortNum(), 3u);
    EXPECT_EQ(w->Port->currentText(), "3");
    EXPECT_EQ(boxes.count(), 0);

    // The module's end sees the line free again: another program may open it.
    TVaComm other;
    EXPECT_NO_THROW(other.OpenPort());
}

TEST_F(PortReactionsTest, ChoosingWithTheArrowKeysWhileClosedShowsTheSameTexts) {
    start();
    w->Port->setFocus();
    QTest::keyClick(w->Port, Qt::Key_Down); // entry "2"

    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(0), kDisconnected);
    EXPECT_EQ(w->statusText(1), kPressConnect);
    EXPECT_EQ(w->VaComm1->PortNum(), 2u);
}

TEST_F(PortReactionsTest, MissingDeviceIsAnInvalidPortNumberAndChangesNoOtherPanel) {
    start();
    chooseEntry(4); // "5": no COM5 in the simulator's folder
    w->setStatusText(3, QStringLiteral("x"));
    QTest::mouseClick(w->ButtonInit, Qt::LeftButton);

    EXPECT_EQ(boxes.texts(), QStringList{"Invalid port number (COM5)" + kNoSuchPortHelp});
    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(3), "");
    EXPECT_EQ(w->statusText(0), kDisconnected);
    EXPECT_EQ(w->statusText(1), kPressConnect);
}

TEST_F(PortReactionsTest, TypingWhileClosedLeavesPortZeroWhichCannotBeOpened) {
    start();
    typeIntoPortBox("1");

    EXPECT_EQ(w->VaComm1->PortNum(), 0u);
    EXPECT_EQ(w->Port->index(), -1);
    EXPECT_EQ(w->statusText(0), kStartAdvice); // no status change
    EXPECT_EQ(w->statusText(1), kPortClosed);
    EXPECT_EQ(boxes.count(), 0);

    QTest::mouseClick(w->ButtonInit, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Invalid port number (COM0)" + kNoSuchPortHelp});
    expectButtonsForPort(false);
}

TEST_F(PortReactionsTest, TypingWhileOpenIsRefusedAndTheBoxShowsTheOpenEntryAgain) {
    start();
    openPort();
    typeIntoPortBox("4");

    EXPECT_EQ(boxes.texts(), QStringList{"Can't perform this operation while port is open"});
    EXPECT_EQ(w->Port->index(), 0);
    EXPECT_EQ(w->Port->currentText(), "1");
    EXPECT_EQ(w->VaComm1->PortNum(), 1u);
    expectButtonsForPort(true);
    EXPECT_EQ(w->statusText(1), kPortOpen);
}

TEST_F(PortReactionsTest, PortHeldByAnotherProgramCannotBeOpened) {
    start();
    QProcess holder;
    zb40test::startTestProgram(holder, QStringLiteral(ZB40_PORT_HOLDER), {"vacomm", "1"});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput(), "HELD\n");

    QTest::mouseClick(w->ButtonInit, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Can't open device COM1"});
    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(1), kPortClosed);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    openPort(); // released: "Otwórz" works again
}

// The user's port map (no ZB40_PORT_DIR): "Otwórz" opens the device it names
// for the port, and a line it had to skip is shown in one box, once while the
// file stays as it is.
TEST_F(PortReactionsTest, ThePortMapNamesTheDeviceAndItsSkippedLinesAreShownOnce) {
    start();
    UserPortMap userMap;
    const QString map = userMap.write("# moduł na stole\n1=" + QFile::encodeName(sim->slavePath()) + "\n2 /dev/ttyUSB0\n");

    openPort();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("W mapie portów %1 pominięto wiersze z błędami:\n"
                                                           "wiersz 3: brak znaku „=” (wiersz ma mieć "
                                                           "postać N=/dev/urządzenie)").arg(map)});
    // The window holds the mapped device: another program cannot lock it.
    QProcess holder;
    zb40test::startTestProgram(holder, QStringLiteral(ZB40_PORT_HOLDER), {"flock", sim->slavePath()});
    EXPECT_TRUE(holder.waitForFinished(5000));
    EXPECT_NE(holder.exitCode(), 0);

    chooseEntry(0);
    openPort();
    EXPECT_EQ(boxes.count(), 1);
}

// 20,000 broken lines in the map: the box names ten and counts the rest, and
// the mapped port still opens.
TEST_F(PortReactionsTest, ABrokenMapOfTwentyThousandLinesGivesABoxOfTwelveLines) {
    start();
    UserPortMap userMap;
    const QString map = userMap.write(QByteArray("2\n").repeated(20000) + "1=" + QFile::encodeName(sim->slavePath()) + "\n");

    openPort();
    QStringList expected{QString::fromUtf8("W mapie portów %1 pominięto wiersze z błędami:").arg(map)};
    for (int line = 1; line <= 10; ++line)
        expected << QString::fromUtf8("wiersz %1: brak znaku „=” (wiersz ma mieć postać N=/dev/urządzenie)").arg(line);
    expected << QString::fromUtf8("… i 19990 innych pominiętych wierszy");
    EXPECT_EQ(boxes.texts(), QStringList{expected.join(QLatin1Char('\n'))});
    EXPECT_EQ(w->statusText(1), kPortOpen);
}

TEST_F(PortReactionsTest, LineLostWhileIdleShowsOneBoxAndLeavesThePortClosed) {
    start();
    openPort();
    sim->stop(); // the cable is pulled

    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 3000);
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2); // no spinning
    EXPECT_EQ(zb40test::portErrorsInForm(boxes.texts()), QStringList{zb40test::lineLostError()});
    // Under the port's own text, where to look.
    EXPECT_EQ(boxes.seen().front().informative,
              QString::fromUtf8("Sprawdź kabel modułu; porty i ich urządzenia pokazuje zb40ctl ports."));
    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(1), kPortClosed);
}

TEST_F(PortReactionsTest, LineLostDuringProgrammingEndsItWithThePortsBoxAndAUsableWindow) {
    start({"--hangup-after", "50"});
    openPort();
    // The simulator's site numbers: the module is the window's own site.
    w->MaskEditKlient->setValue(QStringLiteral("+48500100206"));
    w->MaskEdit2->setValue(QStringLiteral("+48500100200"));
    press(w->Button1);

    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);
    // The port's box, then where the module's state before the write is.
    EXPECT_EQ(zb40test::portErrorsInForm(boxes.texts()),
              (QStringList{zb40test::lineLostError(), zb40test::kStateBeforeInHistoryBox}));
    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(1), kPortClosed);

    // The installer can connect again once the module is back.
    startModule();
    openPort();
}

TEST_F(PortReactionsTest, LineLostWhileReadingIsShownOnceByTheEndOfTheCommand) {
    start();
    openPort();
    // The cable is pulled about when the frame has been taken, while
    // "Odczytaj" waits before showing it; wherever it falls, one box tells it.
    QTimer::singleShot(1200, w.get(), [this] { sim->stop(); });
    press(w->Button34);
    QTest::qWait(1500);

    EXPECT_EQ(zb40test::portErrorsInForm(boxes.texts()), QStringList{zb40test::lineLostError()});
    expectButtonsForPort(false);
    EXPECT_EQ(w->statusText(1), kPortClosed);
}

// The line goes at a given step of a module command: the port's box tells it,
// and then status panel 0 tells that the command did not finish.
struct LostLineCase {
    const char *name;
    bool programming;
    QStringList module;   // zb40sim options: where the module hangs up
    QString panel0InBox;  // status panel 0 while the box is up
    int postepInBox;
    QString panel0After;
    bool writeBegun; // then a second box tells where the state before is
};

class LineLostDuringACommand : public PortReactionsTest, public ::testing::WithParamInterface<LostLineCase> {};

TEST_P(LineLostDuringACommand, TheBoxComesFirstThenTheCommandsEnd) {
    const LostLineCase &c = GetParam();
    start(c.module);
    openPort();
    // The simulator's site numbers: the module is the window's own site.
    w->MaskEditKlient->setValue(QStringLiteral("+48500100206"));
    w->MaskEdit2->setValue(QStringLiteral("+48500100200"));
    QString panel0InBox;
    int postepInBox = -1;
    boxes.onShown = [&] {
        if (postepInBox >= 0) return; // the port's box comes first
        panel0InBox = w->statusText(0);
        postepInBox = w->Postep->value();
    };
    press(c.programming ? w->Button1 : w->Button34);
    boxes.onShown = nullptr;

    QStringList expectedBoxes{zb40test::lineLostError()};
    if (c.writeBegun) expectedBoxes << zb40test::kStateBeforeInHistoryBox;
    EXPECT_EQ(zb40test::portErrorsInForm(boxes.texts()), expectedBoxes);
    EXPECT_EQ(panel0InBox, c.panel0InBox);
    EXPECT_EQ(postepInBox, c.postepInBox);
    EXPECT_EQ(w->statusText(0), c.panel0After);
    EXPECT_EQ(w->Postep->value(), 0);
    EXPECT_EQ(w->statusText(1), kPortClosed);
    expectButtonsForPort(false);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LineLostDuringACommand,
    ::testing::Values(
        LostLineCase{"ReadOfOdczytaj", false, {"--hangup-at-read", "1"}, kWaiting, 0, kNoCommunication, false},
        LostLineCase{"ReadBeforeProgramming", true, {"--hangup-at-read", "1"}, kWaiting, 0, kNoCommunication, false},
        LostLineCase{"WriteAfterPosition49", true, {"--hangup-after", "50"}, kProgramming, 49, kWriteFailed, true},
        LostLineCase{"ReadBackOfTheWrite", true, {"--hangup-at-read", "2"}, kWaiting, 0, kWriteFailed, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PortReactionsTest, ClosingTheWindowReleasesThePortWithoutTheCloseEvent) {
    start();
    openPort();
    ASSERT_TRUE(w->close());

    EXPECT_FALSE(w->VaComm1->PortIsOpen());
    EXPECT_EQ(w->statusText(1), kPortOpen); // the status bar does not change
    EXPECT_FALSE(w->ButtonInit->isEnabled());
    for (const QString &text : boxes.texts()) EXPECT_FALSE(text.contains(" error (")) << text.toStdString();
    TVaComm other;
    EXPECT_NO_THROW(other.OpenPort());
}

} // namespace
