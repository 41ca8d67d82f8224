// "Odczytaj" and "Programuj" on the real window against the module simulator on
// a pseudo-terminal: what the window shows after a read, what the module holds
// after programming, and the refused, silent and damaged cases.
#include "FrameText.h"
#include "LinkedWindowFixture.h"
#include "SettingsComparison.h"

#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ParameterFrame.h"

#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

using namespace zb40;
using zb40test::SimulatorProcess;
using zb40test::sameSettings;

namespace {

const QString kSettingsRead = QStringLiteral("Ustawienia odczytane");
const QString kVerifying = QStringLiteral("Weryfikacja...");
const QString kWrongPin = QString::fromUtf8("Błędny kod PIN... popraw i spróbuj ponownie !");
const QString kNoCommunication = QString::fromUtf8("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz");
const QString kNoAnswer = QString::fromUtf8("Brak odpowiedzi ! Spróbuj jeszcze raz !");
const QString kDamagedData = QString::fromUtf8("Błędne dane z modułu ! Spróbuj jeszcze raz");
const QString kCannotProgramTestPeriod = QString::fromUtf8("Nie można zaprogramować: wybierz wartość w polu „Okres testu”");
const QString kWriteDone = QString::fromUtf8("Programowanie zakończone !");
// The read request is complete with its line feed. The write request is just a prefix that the
// frame's positions 6 to 259 follow, so tests either append those or count the prefix.
const QByteArray kReadRequest("#*OD#\n");
const QByteArray kWriteRequest("#*ZP#");

using zb40test::withText;

// A frame position range as text, positions counted from 1.
QByteArray at(const QByteArray &frame, int first, int count) { return frame.mid(first - 1, count); }

// `frame` as a module not yet programmed for a site holds it: "Tel. klienta"
// and "Główny tel. progr." at the program's default, so that the window's
// design defaults go in without a question.
QByteArray notYetASite(const QByteArray &frame) {
    // Two fields of nine digits, at positions 159 to 167 and 231 to 239. They don't overlap, so
    // the order of the two replacements doesn't matter.
    return withText(withText(frame, 159, "000000000"), 231, "000000000");
}

// Settings in which every field that a read shows differs from the window's
// design default; the PINs and CheckBox1 keep theirs.
ModuleSettings unusualSettings() {
    // The phone numbers all differ from one another, and so do the limits and most of the times,
    // so a read that put one field's value into another's control would fail the comparison.
    ModuleSettings s;
    s.MaskEdit2 = "+48511111111";
    s.MaskEdit1 = "+48600000001";
    s.RadioIDEA = true;
    s.Prog1 = "+48522222222";
    s.Prog2 = "+48533333333";
    s.MaskEditGlowny = "+48544444444";
    s.MaskEditClip = "+48555555555";
    s.MaskEditZapas = "+48566666666";
    s.MaskEditKlient = "+48577777777";
    s.RodzTest = 3;
    s.CheckBox3 = true;
    s.TypTest = 1;
    s.KodTest = "K7";
    s.CzasTestGodz = 5;
    s.CzasTestKwad = 3;
    s.LimitSms = 10;
    s.LimitCzas = 20;
    s.CzasBlok = 30;
    s.CzasPrzel = 40;
    s.CzasZasGodz = 7;
    s.CzasZas = 1;
    s.CzasPol = 11;
    s.IloscProb = 12;
    s.OkresProb = 13;
    s.CzasClip = 14;
    s.RadioButton1 = true;
    s.RadioButton2 = false;
    s.RadioButton3 = true;
    s.RadioButton4 = false;
    // Counts the slots from 1 and drives the patterns below. With n % 10 the codes stay two
    // characters long: slot 9 gets "Z9", slot 10 "Z0", slot 11 "Z1".
    int n = 0;
    for (const EventSlot &slot : kEventSlots) {
        ++n;
        s.*slot.opening = "Z" + std::to_string(n % 10);
        // `closing`, `c` and `d` are member pointers that can be null for a slot, so they are
        // tested before use; `opening`, `a` and `b` are used unconditionally.
        if (slot.closing) s.*slot.closing = "Y" + std::to_string(n % 10);
        // The flags repeat every six slots. `c` is the opposite of `b`, and `a` and `d` are not on
        // together: slot 1 has `c` and `d`, slot 2 just `b`, slot 3 `a` and `c`. Swapped flags
        // therefore show up.
        s.*slot.b = n % 2 == 0;
        s.*slot.a = n % 3 == 0;
        if (slot.c) s.*slot.c = n % 2 == 1;
        if (slot.d) s.*slot.d = n % 3 == 1;
    }
    return s;
}

// Tests derive their module frame from `builtIn`, hand it to start(), then open the port and press
// a button. press() comes back when the command has ended, so the checks after it need no waiting.
class ModuleCommandsTest : public LinkedWindowTest {
protected:
    const QByteArray builtIn = SimulatorProcess::builtInFrame();
};

TEST_F(ModuleCommandsTest, ReadShowsEveryFieldOfTheFrameAndChangesNothingInTheModule) {
    const ModuleSettings expected = unusualSettings();
    // The settings are encoded over the built-in frame, so positions that no setting covers keep
    // valid contents and the frame decodes.
    const QByteArray frame = QByteArray::fromStdString(encodeFrame(builtIn.toStdString(), expected));
    start({}, frame);
    openPort();
    press(w->Button34);

    EXPECT_TRUE(sameSettings(w->settings(), expected));
    EXPECT_EQ(w->MaskEdit1->value(), "+48600000001"); // not IDEA's own centre
    EXPECT_TRUE(w->CheckBox3->isEnabled());           // CLIP test
    EXPECT_TRUE(w->RadioButton3->isEnabled());
    EXPECT_EQ(w->statusText(0), kSettingsRead);
    EXPECT_EQ(w->statusText(2), "");
    EXPECT_EQ(w->statusText(3), "Wersja: 25  -  GSM IDEA");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
    // One read request and nothing else reached the module; with the unchanged frame below, this
    // shows that reading has no side effect there.
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), frame);
}

// Module state, network bits and the network button selected before the read.
struct NetworkCase {
    const char *name;
    const char *state;
    // Two hex digits whose top two bits choose the network: "00" is PLUS, "80" is ERA and "C0" is
    // none.
    const char *flagByte;
    // Member pointers, because the cases are built without a window; the test applies them to its
    // own window once that exists.
    ChoiceButton *TForm1::*before;
    ChoiceButton *TForm1::*after;
    const char *panel2;
    const char *panel3;
};

class ReadNetwork : public ModuleCommandsTest, public ::testing::WithParamInterface<NetworkCase> {};

// The button in `before` is selected ahead of the read, so the check shows whether the frame's
// network replaces that choice. The SMS centre has to come from the frame in each case, even where
// the network stays as it was.
TEST_P(ReadNetwork, SelectsTheFramesNetworkAndKeepsItsSmsCentre) {
    const NetworkCase &c = GetParam();
    QByteArray frame = withText(builtIn, 6, c.state);
    frame = withText(frame, 24, c.flagByte);
    // The SMS centre takes nine digits, positions 251 to 259, and the window shows them with "+48"
    // in front.
    frame = withText(frame, 251, "612345678");
    start({}, frame);
    (w.get()->*c.before)->setValue(true);
    openPort();
    press(w->Button34);

    // Checks all three buttons, so besides the expected one being on, the other two must be off.
    for (ChoiceButton *b : {w->RadioPLUS, w->RadioIDEA, w->RadioERA})
        EXPECT_EQ(b->value(), b == w.get()->*c.after) << b->objectName().toStdString();
    EXPECT_EQ(w->MaskEdit1->value(), "+48612345678");
    EXPECT_EQ(w->statusText(2), c.panel2);
    EXPECT_EQ(w->statusText(3), c.panel3);
    EXPECT_EQ(w->statusText(0), kSettingsRead);
}

// In the last case the frame names no network: `before` and `after` are the same button, and panel
// 3 stays empty although the frame holds a version.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReadNetwork,
    ::testing::Values(
        NetworkCase{"PlusReadWhileIdeaSelected", "55", "00", &TForm1::RadioIDEA, &TForm1::RadioPLUS, "  INIT",
                    "Wersja: 25  -  PLUS GSM"},
        NetworkCase{"PlusReadWhilePlusSelected", "03", "00", &TForm1::RadioPLUS, &TForm1::RadioPLUS, "  Z_PIN",
                    "Wersja: 25  -  PLUS GSM"},
        NetworkCase{"EraReadWhilePlusSelected", "AA", "80", &TForm1::RadioPLUS, &TForm1::RadioERA, "  INIT",
                    "Wersja: 25  -  ERA GSM"},
        NetworkCase{"NoNetworkKeepsTheSelection", "00", "C0", &TForm1::RadioERA, &TForm1::RadioERA, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Under version 24 a number ending in "F" loses that letter and gets a leading zero: "00484812F"
// becomes "0" + "00484812", shown as "+48000484812". From version 25 on, such a number is shown
// unchanged.
TEST_F(ModuleCommandsTest, OldFirmwareShowsNumbersEndingInFAsZeroAndTheirFirstEightDigits) {
    QByteArray frame = withText(builtIn, 8, "24");
    frame = withText(frame, 195, "00484812F");
    frame = withText(frame, 207, "12345678F");
    start({}, frame);
    openPort();
    press(w->Button34);

    EXPECT_EQ(w->MaskEditGlowny->value(), "+48000484812");
    EXPECT_EQ(w->MaskEditZapas->value(), "+48012345678");
    // The control case: a number without the final "F" is not shifted, even under version 24.
    EXPECT_EQ(w->MaskEditClip->value(), "+48500100205");
    EXPECT_EQ(w->statusText(3), "Wersja: 24  -  PLUS GSM");
}

TEST_F(ModuleCommandsTest, FaultRelayWithPk2OnSelectsRadioButton3AndDisablesBothButtons) {
    // Flag byte 0011 1000: PLUS, "SMS" test (no reset), fault relay, Pk2 on.
    QByteArray frame = withText(builtIn, 24, "38");
    frame = withText(frame, 138, "01");
    start({}, frame);
    w->RodzTest->setIndex(1);
    w->RodzTestChange(); // CheckBox3 enabled for a CLIP test before the read
    // Without this precondition the check after the read would prove nothing, since CheckBox3
    // might have been disabled all along.
    ASSERT_TRUE(w->CheckBox3->isEnabled());
    openPort();
    press(w->Button34);

    EXPECT_TRUE(w->CheckBox2->value());
    EXPECT_TRUE(w->RadioButton3->value());
    EXPECT_FALSE(w->RadioButton4->value());
    EXPECT_FALSE(w->RadioButton3->isEnabled());
    EXPECT_FALSE(w->RadioButton4->isEnabled());
    EXPECT_EQ(w->RodzTest->index(), 2);
    // The test type read from the frame, index 2, disables CheckBox3, yet its value is still taken
    // over: the box ends up ticked and greyed out.
    EXPECT_FALSE(w->CheckBox3->isEnabled());
    EXPECT_TRUE(w->CheckBox3->value());
}

TEST_F(ModuleCommandsTest, DamagedFrameChangesNoControl) {
    // Position 10 starts a two-digit hex field, and "G" is no hex digit, so decoding fails. One
    // bad field must keep the whole frame from the controls, not just its own value.
    start({}, withText(builtIn, 10, "G"));
    openPort();
    const ModuleSettings before = w->settings();
    press(w->Button34);

    EXPECT_TRUE(sameSettings(w->settings(), before));
    EXPECT_EQ(w->statusText(0), kDamagedData);
    EXPECT_EQ(w->statusText(3), "");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
}

// A read that is refused: another module PIN, or a frame with another tag.
struct RefusedCase {
    const char *name;
    bool programming;
    const char *frameTag;
    // The built-in module PIN is "5826". The read request carries no PIN, so a wrong one can be
    // noticed only after the frame has come back.
    const char *oldPin;
    QString panel0;
    // Programming leaves a single space in panel 3 where a read leaves it empty, so the two
    // expectations differ on purpose.
    const char *panel3;
};

class RefusedRead : public ModuleCommandsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRead, ChangesNoControlAndWritesNothing) {
    const RefusedCase &c = GetParam();
    start({}, withText(builtIn, 1, c.frameTag));
    w->OldPIN->setValue(QString::fromLatin1(c.oldPin));
    openPort();
    const ModuleSettings before = w->settings();
    // Programming starts with a read too. That is why both commands are refused at the same point
    // and the module sees one read request from either.
    press(c.programming ? w->Button1 : w->Button34);

    EXPECT_TRUE(sameSettings(w->settings(), before));
    EXPECT_EQ(w->statusText(0), c.panel0);
    EXPECT_EQ(w->statusText(3), c.panel3);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(boxes.count(), 0);
}

// The first two cases keep the right tag and use a wrong PIN; the others have the right PIN and
// another tag. An unknown tag leaves the verifying text standing in panel 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedRead,
    ::testing::Values(RefusedCase{"ReadWithWrongPin", false, "DANE", "1111", kWrongPin, ""},
                      RefusedCase{"ProgramWithWrongPin", true, "DANE", "5825", kWrongPin, " "},
                      RefusedCase{"ReadOfAnotherTag", false, "DANX", "5826", kVerifying, ""},
                      RefusedCase{"ProgramAfterAnotherTag", true, "INNE", "5826", kVerifying, " "},
                      // A frame is told from a refusal by its first four characters alone.
                      RefusedCase{"ReadOfAFrameTaggedLikeAWrongPin", false, "ZLYP", "5826", kWrongPin, ""},
                      RefusedCase{"ProgramAfterAFrameTaggedLikeNoAnswer", true, "XXXX", "5826", kNoAnswer, " "}),
    [](const auto &info) { return std::string(info.param.name); });

// About 21 s each: twelve read attempts of about 1.76 s.
class SilentModule : public ModuleCommandsTest, public ::testing::WithParamInterface<bool> {};

// The same silence is reported differently: a read speaks of missing communication, programming of
// a missing answer.
TEST_P(SilentModule, GivesUpWithTheCommandsText) {
    const bool programming = GetParam();
    start({"--silent"});
    openPort();
    const ModuleSettings before = w->settings();
    press(programming ? w->Button1 : w->Button34);

    EXPECT_EQ(w->statusText(0), programming ? kNoAnswer : kNoCommunication);
    EXPECT_TRUE(sameSettings(w->settings(), before));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
    // The read is repeated, so the received bytes are not one fixed request. Counting the write
    // prefix still proves that no write was tried.
    EXPECT_EQ(sim->receivedBytes().count(kWriteRequest), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, SilentModule, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "Programuj" : "Odczytaj"); });

TEST_F(ModuleCommandsTest, ProgrammingWritesTheWindowIntoTheFrameReadAndKeepsTheCarriedPositions) {
    // Positions 5, 20 to 23 and 260 to 261 belong to no setting. Marking them with odd text shows
    // whether programming carries them over from the frame it has just read.
    QByteArray start0 = withText(notYetASite(builtIn), 20, "ABCD");
    start0 = withText(start0, 5, "Q");
    start0 = withText(start0, 260, "ZZ");
    start({}, start0);
    w->RadioERA->setValue(true);
    w->MaskEdit1->setValue(QStringLiteral("+48601999888"));
    w->RodzTest->setIndex(3);
    w->TypTest->setIndex(1);
    w->RadioButton1->setValue(true);
    w->RadioButton3->setValue(true);
    w->CheckBox2->setValue(true);
    w->CzasPrzel->setIndex(9);
    w->KodTest->setValue(QStringLiteral("Q9"));
    w->IN5->setValue(QStringLiteral("X5"));
    w->d7->setValue(true);
    openPort();
    press(w->Button1);

    // Built with the same encoder that programming relies on, so equality alone would miss an
    // encoder error; the literal positions checked below guard against that.
    const QByteArray expected = QByteArray::fromStdString(encodeFrame(start0.toStdString(), w->settings()));
    const QByteArray held = sim->heldFrame();
    EXPECT_EQ(held, expected);
    EXPECT_EQ(at(held, 5, 1), "Q");
    EXPECT_EQ(at(held, 6, 2), "00"); // no PIN change
    EXPECT_EQ(at(held, 20, 4), "ABCD");
    EXPECT_EQ(at(held, 24, 2), "B7"); // ERA, CLIP test, fault relay (Pk2 bit 0), Pk1 on, level test
    EXPECT_EQ(at(held, 251, 9), "601999888");
    // Position 260 is the first one past what is sent: mid(5, 254) begins at index 5, which is
    // position 6, and ends at position 5 + 254 = 259.
    EXPECT_EQ(at(held, 260, 2), "ZZ");
    // Only positions 6 to 259 went out, between the read and the read-back.
    EXPECT_EQ(sim->receivedBytes(), kReadRequest + kWriteRequest + expected.mid(5, 254) + kReadRequest);

    // The success text belongs to the end of the sequence of read, write and read-back, by which
    // time the progress bar is back at 0 and the window enabled.
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(w->statusText(2), "");
    EXPECT_EQ(w->statusText(3), " ");
    EXPECT_EQ(w->Postep->value(), 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ModuleCommandsTest, ProgrammingRightAfterAReadGivesTheModuleBackWhatItHeld) {
    // Letters, punctuation and a space in numbers; a line feed and a byte that
    // code page 1250 leaves undefined in an event code; "_" and a space as the
    // test code.
    QByteArray frame = withText(builtIn, 8, "25");
    frame = withText(frame, 171, "1234-678 ");
    // The final "F" stays here because the version is 25; under version 24 this number would be
    // shown as "+48055566677".
    frame = withText(frame, 195, "55566677F");
    frame = withText(frame, 231, "60500A00B");
    frame = withText(frame, 48, "0A81");
    frame = withText(frame, 148, "5F20");
    start({}, frame);
    openPort();
    press(w->Button34);
    // Stops the test if the read failed, because the checks below would then compare the window's
    // own defaults with the frame.
    ASSERT_EQ(w->statusText(0), kSettingsRead);
    EXPECT_EQ(w->Prog1->value(), "+481234-678 ");
    EXPECT_EQ(w->MaskEditGlowny->value(), "+4855566677F");
    EXPECT_EQ(w->MaskEditKlient->value(), "+4860500A00B");
    // An event code is stored as two hex digits per character: "0A81" becomes the characters 0x0A
    // and 0x81. Both must survive the edit field, or the next write would alter the module.
    EXPECT_EQ(w->IN1->value(), QString(QChar(0x0A)) + QChar(0x81));
    EXPECT_EQ(w->KodTest->value(), "_ ");

    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    const QByteArray held = sim->heldFrame();
    EXPECT_EQ(at(held, 8, 2), "25");
    EXPECT_EQ(at(held, 171, 9), "1234-678 ");
    EXPECT_EQ(at(held, 195, 9), "55566677F");
    EXPECT_EQ(at(held, 231, 9), "60500A00B");
    EXPECT_EQ(at(held, 48, 4), "0A81");
    // Comparing the whole frame also covers the fields not listed above, none of which was edited
    // between the read and the write.
    EXPECT_EQ(at(held, 148, 4), "5F20");
    // From version 25 on, the read rules give every character back as it was.
    EXPECT_EQ(held, frame);
}

TEST_F(ModuleCommandsTest, PinChangeIsRequestedAndMarkedDoneAfterTheVerifiedWrite) {
    // With both phone numbers at their default, the PIN change is the one thing left to ask about,
    // so the count of 1 below is that question.
    start({}, notYetASite(builtIn));
    w->CheckBox1->setValue(true);
    w->OperPIN->setValue(QStringLiteral("1234"));
    w->NewPIN->setValue(QStringLiteral("4321"));
    openPort();
    // Has to be set before the press, since the box comes up and is answered while press() is
    // still running.
    boxes.answer = QMessageBox::Yes; // the PIN change's question
    press(w->Button1);
    EXPECT_EQ(boxes.count(), 1);

    const QByteArray held = sim->heldFrame();
    // State "03" is what requests the PIN change, and it is the state that panel 2 shows as "
    // Z_PIN".
    EXPECT_EQ(at(held, 6, 2), "03");
    EXPECT_EQ(at(held, 12, 4), "5826"); // the module PIN itself is never written
    EXPECT_EQ(at(held, 240, 4), "1234");
    EXPECT_EQ(at(held, 244, 4), "4321");
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(w->statusText(2), "  Z_PIN");
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_FALSE(w->OperPIN->isEnabled()); // CheckBox1's reaction ran
    EXPECT_FALSE(w->NewPIN->isEnabled());
}

TEST_F(ModuleCommandsTest, SettingsThatCannotBeEncodedAreNotSent) {
    start();
    // Index -1 means that nothing is selected, which has no encoding.
    w->CzasTestGodz->setIndex(-1);
    openPort();
    press(w->Button1);

    EXPECT_EQ(w->statusText(0), kCannotProgramTestPeriod);
    // The settings are refused after the read but before any write. The built-in frame is used
    // without notYetASite() and still no box appears, so the refusal also comes before the
    // question about the phone numbers.
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), builtIn);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
}

// "Programuj" after a frame that reads as "DANE" with the right PIN but does
// not decode: the module's data is blamed, whatever the window holds, and the
// module is left as it was.
struct DamagedFrameCase {
    const char *name;
    int position;
    const char *text;
    // False also makes the window's settings impossible to encode, so that two errors compete for
    // the status text.
    bool windowEncodes;
};

class ProgramAfterDamagedFrame : public ModuleCommandsTest, public ::testing::WithParamInterface<DamagedFrameCase> {};

TEST_P(ProgramAfterDamagedFrame, BlamesTheModuleAndWritesNothing) {
    const DamagedFrameCase &c = GetParam();
    const QByteArray damaged = withText(builtIn, c.position, c.text);
    start({}, damaged);
    if (!c.windowEncodes) w->CzasTestGodz->setIndex(-1);
    openPort();
    const ModuleSettings before = w->settings();
    // The frame read is decoded before the window is encoded. In the reverse order the last case
    // would name the test period field instead of the module's data.
    press(w->Button1);

    EXPECT_EQ(w->statusText(0), kDamagedData);
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), damaged);
    EXPECT_TRUE(sameSettings(w->settings(), before));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
}

// The damage covers a hex field, the decimal version and a selection group. The last case repeats
// the first one's damage and changes just the window.
INSTANTIATE_TEST_SUITE_P(
    Frames, ProgramAfterDamagedFrame,
    ::testing::Values(DamagedFrameCase{"HexDigitInAnEditedField", 10, "G", true},
                      DamagedFrameCase{"VersionNotDecimal", 8, "2X", true},
                      DamagedFrameCase{"SelectionGroupNotHex", 36, "Z", true},
                      DamagedFrameCase{"DamagedFrameAndAWindowThatCannotBeEncoded", 10, "G", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModuleCommandsTest, WindowIsDisabledAndStaysOpenWhileACommandRuns) {
    start();
    openPort();
    // Each flag starts at the opposite of what is expected, so the test also fails if the timer
    // does not fire during the command.
    bool running = false, enabled = true, closed = true;
    // Runs inside press(), whose wait for the module keeps handling events. The 300 ms must fall
    // after the command has begun and before the read is over.
    QTimer::singleShot(300, w.get(), [&] {
        running = w->moduleCommandRunning();
        enabled = w->isEnabled();
        closed = w->close();
    });
    press(w->Button34);

    EXPECT_TRUE(running);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->statusText(0), kSettingsRead);
    // The refusal to close lasts no longer than the command.
    EXPECT_TRUE(w->close()); // now it may go
}

TEST_F(ModuleCommandsTest, ABackupThatCannotBeWrittenIsAskedAboutBeforeEachProgramming) {
    // The user's data folder lies under a file: no backup folder can be made.
    QTemporaryDir data;
    // "plik" is a regular file, so a folder "plik/dane" below it cannot be created and saving the
    // backup fails.
    QFile blocker(data.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath("plik/dane")));
    // Puts the variable back on every way out, including a failed ASSERT, so that later tests
    // don't inherit the blocked folder.
    const auto restore = qScopeGuard([&savedData] { qputenv("XDG_DATA_HOME", savedData); });

    start({}, notYetASite(builtIn));
    openPort();
    boxes.answer = QMessageBox::Yes; // program without the way back
    w->CzasPrzel->setIndex(9);
    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QString::fromUtf8("Nie można zapisać pliku historii programowania ")))
        << boxes.texts().front().toStdString();
    // The field holds the list index plus one in hex: index 9 gives 10, "0A", and index 19 below
    // gives 20, "14".
    EXPECT_EQ(at(sim->heldFrame(), 10, 2), "0A");

    w->CzasPrzel->setIndex(19);
    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    // The count adds up over both presses, so 2 means that the first "Yes" was not remembered for
    // the second programming.
    EXPECT_EQ(boxes.count(), 2); // each programming asks
    EXPECT_EQ(at(sim->heldFrame(), 10, 2), "14");
}

} // namespace
