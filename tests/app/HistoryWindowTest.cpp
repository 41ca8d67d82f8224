// The programming history through the real window against the module
// simulator: the entry that "Programuj" leaves, the dialog "Historia
// programowania" with its list, filter and change view, "Wczytaj do okna",
// "Zapisz jako…", "Otwórz folder", and the restore of a module's state before
// a write with its refusals.
#include "AfterWriteTexts.h"
#include "FrameText.h"
#include "LinkedWindowFixture.h"
#include "PortErrorText.h"
#include "SettingsComparison.h"

#include "app/ErrorHandler.h"
#include "app/HistoryDialog.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ParameterFrame.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"
#include "files/SettingsFile.h"

#include <QAccessible>
#include <QLabel>
#include <QScopeGuard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <map>

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
// Overload for lists: GoogleTest finds it by the argument's type, so it stands in the global
// namespace as Qt's strings do. The elements are joined with " | ", as in the messages the tests
// build by hand.
void PrintTo(const QStringList &texts, std::ostream *os) { *os << '{' << texts.join(" | ").toStdString() << '}'; }

using namespace zb40;
using zb40test::SimulatorProcess;
using zb40test::withText;

namespace {

// Texts compared with the window character by character. kWriteBroken is the text of a box; the
// others are what panel 0 shows.
const QString kWriteDone = QString::fromUtf8("Programowanie zakończone !");
const QString kWriteFailed = QString::fromUtf8("Wystąpił błąd podczas programowania !");
const QString kUnexpectedError = QString::fromUtf8("Wystąpił nieoczekiwany błąd !!!");
const QString kNoReadyAnswer = QString::fromUtf8("Brak odpowiedzi z modułu... sprawdź podłączenie!");
const QString kWriteBroken = QString::fromUtf8("Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!");
const QString kNothingWritten = QString::fromUtf8("Modułu nie zaprogramowano");
// The whole request for one read of the module. A test that finds exactly these bytes in the
// simulator has shown that a read happened and that nothing was written.
const QByteArray kReadRequest("#*OD#\n");


// Settings unlike the design defaults in every group, as a module of version
// 25 gives them back character for character.
ModuleSettings siteSettings() {
    // The design defaults stay in whatever is not set below. Each radio choice is set so that
    // exactly one button of its group is on, because a frame can give back only one.
    ModuleSettings s;
    s.MaskEdit2 = "+48511111111";
    s.MaskEdit1 = "+48600000001";
    s.RadioERA = true;
    s.Prog1 = "+48522222222";
    s.MaskEditGlowny = "+48544444444";
    s.MaskEditKlient = "+48577777777";
    s.RodzTest = 3;
    s.CheckBox3 = true;
    s.KodTest = "K7";
    s.CzasTestGodz = 5;
    s.CzasTestKwad = 3;
    s.LimitSms = 10;
    s.CzasBlok = 30;
    s.CzasPol = 11;
    s.RadioButton1 = true;
    s.RadioButton2 = false;
    s.IN8 = "Z1";
    s.SBp = "Y9";
    s.b3 = false;
    s.a7 = true;
    s.d11 = true;
    return s;
}

// Base of all tests here. An entry comes either from a real write through the window or from
// record(), which puts it straight into the history folder without a module. Both land in
// moduleBackupFolder(), which the dialog reads.
class HistoryWindowTest : public LinkedWindowTest {
protected:
    // The memory the simulator holds when start() is given no frame of its own. Frames in the
    // tests are this one with a few characters replaced; withText() counts positions from 1, so
    // position 10 is the tenth character.
    const QByteArray builtIn = SimulatorProcess::builtInFrame();

    // Reads the folder anew at each call, newest entry first, so at(0) is the latest write. It
    // also expects a listing without problems; tests that spoil files on purpose call
    // readHistory() themselves.
    std::vector<HistoryEntry> entries() {
        HistoryListing listing = readHistory(moduleBackupFolder());
        EXPECT_EQ(listing.problems, QStringList{});
        // The list is a member of a local object, so it would be copied without the explicit move.
        return std::move(listing.entries);
    }

    // An entry made as the window makes one, at a time of the test's choice.
    HistoryEntry record(const QByteArray &before, const QByteArray &written, const QDateTime &when,
                        WriteEnd end = {WriteEnd::Verified}, const QString &port = QStringLiteral("COM1")) {
        // begin() stores both frames and finish() adds the outcome. An entry without finish() is
        // listed with an unknown outcome, which the list test uses. Tests that make several
        // entries give each its own second, so their order is fixed.
        HistoryRecorder recorder = HistoryRecorder::begin(moduleBackupFolder(), before, written, port, when);
        recorder.finish(end);
        return recorder.entry();
    }

    // The window keeps one dialog and shows it again, so reload() has to come first to pick up
    // entries made since the last opening. show() is used because it returns at once and lets the
    // test go on; the history button's own way of opening blocks.
    HistoryDialog *openDialog() {
        HistoryDialog *d = w->historyDialog();
        d->reload();
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        return d;
    }

    // A missing row gives "(none)" in each column, so the comparison fails with a readable text
    // and no null item is used.
    static QStringList row(HistoryDialog *d, int i) {
        QStringList texts;
        const QTreeWidgetItem *item = d->Lista->topLevelItem(i);
        for (int c = 0; c < HistoryDialog::kColumnCount; ++c) texts << (item ? item->text(c) : QString("(none)"));
        return texts;
    }

    // The filter hides rows and leaves them in the list, so topLevelItemCount() counts all entries
    // and this gives only the visible ones. Rows are told apart by the customer's number; entries
    // compared this way need different numbers.
    static QStringList shownRows(HistoryDialog *d) {
        QStringList customers;
        for (int i = 0; i < d->Lista->topLevelItemCount(); ++i)
            if (!d->Lista->topLevelItem(i)->isHidden())
                customers << d->Lista->topLevelItem(i)->text(HistoryDialog::ColumnCustomerPhone);
        return customers;
    }

    // The lines of the change view in their shown order, for whichever entry is chosen at the
    // moment.
    static QStringList changes(HistoryDialog *d) {
        QStringList lines;
        for (int i = 0; i < d->Zmiany->count(); ++i) lines << d->Zmiany->item(i)->text();
        return lines;
    }

    // The time as the dialog, the boxes and panel 0 write it. Expected texts are built with it
    // when an entry got its time from the clock.
    static QString timeOf(const HistoryEntry &e) { return e.when.toString("yyyy-MM-dd HH:mm:ss"); }
};

// --- "Programuj" leaves an entry --------------------------------------------

struct WriteCase {
    const char *name;
    QStringList module; // zb40sim options
    // The kind of ending and, where a character was not acknowledged, its position:
    // {CharacterTimedOut, 101} means that 100 characters were acknowledged and the next one was
    // not.
    WriteEnd end;
    QString panel0;
    // A function, so that texts such as lineLostError() are formed while the test runs and not
    // while the list of cases is built.
    std::function<QStringList()> boxes;
};

// WithParamInterface adds the parameter to a fixture that is already a test. TestWithParam would
// bring in a second Test base class.
class ProgrammingEntry : public HistoryWindowTest, public ::testing::WithParamInterface<WriteCase> {};

// Each case reads the module, changes one setting and programs. Whatever becomes of the write, the
// entry must hold the complete frame before and the complete frame that was to be written, since a
// later restore depends on the first.
TEST_P(ProgrammingEntry, HoldsBothFramesAndHowTheWriteEnded) {
    const WriteCase &c = GetParam();
    start(c.module);
    openPort();
    press(w->Button34);
    // The list starts at 1, so index 9 is the value 10, which stands in the frame as the
    // hexadecimal "0A" at positions 10-11. The expected written frame below differs from the
    // built-in one in just these two characters.
    w->CzasPrzel->setIndex(9);
    press(w->Button1);

    EXPECT_EQ(w->statusText(0), c.panel0);
    // The order of the boxes counts too: what went wrong with the line comes first, then the box
    // about the state kept in the history.
    EXPECT_EQ(zb40test::portErrorsInForm(boxes.texts()), c.boxes());
    const std::vector<HistoryEntry> list = entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].port, "COM1");
    EXPECT_EQ(list[0].end, c.end);
    // The window takes the time from the clock itself, so the test allows half a minute either
    // way, which also covers slow runs.
    EXPECT_LE(std::abs(list[0].when.secsTo(QDateTime::currentDateTime())), 30);
    // The state before is the module's memory as "Programuj" read it, not what the window showed,
    // so it must match the simulator's frame in all 261 characters.
    EXPECT_EQ(frameBefore(list[0]), builtIn);
    EXPECT_EQ(frameWritten(list[0]), withText(builtIn, 10, "0A"));
}

// The cases follow a write from success through ever different points of failure. Without a ready
// answer no character of the frame was sent, so there is no box about the state before; the four
// later failures may have changed the module, and each ends with that box. The name of a case
// becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProgrammingEntry,
    ::testing::Values(
        WriteCase{"Verified", {}, {WriteEnd::Verified}, kWriteDone, [] { return QStringList{}; }},
        WriteCase{"NoReadyAnswer", {"--write-answer", "N"}, {WriteEnd::NoReadyAnswer}, kNoReadyAnswer,
                  [] { return QStringList{}; }},
        // The module stops acknowledging after position 100 and leaves its
        // write after 0.2 s of silence.
        WriteCase{"CharacterNotAcknowledged", {"--stop-ack-after", "100", "--write-idle", "200"},
                  {WriteEnd::CharacterTimedOut, 101}, kUnexpectedError,
                  [] { return QStringList{kWriteBroken, zb40test::kStateBeforeInHistoryBox}; }},
        WriteCase{"ReadBackDiffers", {"--readback-diff", "100"}, {WriteEnd::ReadBackDiffers}, kWriteFailed,
                  [] { return QStringList{zb40test::kStateBeforeInHistoryBox}; }},
        WriteCase{"LineLost", {"--hangup-after", "50"}, {WriteEnd::LineLost}, kWriteFailed,
                  [] { return QStringList{zb40test::lineLostError(), zb40test::kStateBeforeInHistoryBox}; }},
        // Read 1 is "Odczytaj", 2 the read of "Programuj", 3 the write's read-back.
        WriteCase{"LineLostInTheReadBack", {"--hangup-at-read", "3"}, {WriteEnd::LineLost}, kWriteFailed,
                  [] { return QStringList{zb40test::lineLostError(), zb40test::kStateBeforeInHistoryBox}; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryWindowTest, AHistoryThatCannotBeWrittenIsAskedAboutAndTheSecondBoxSaysTheStateIsNotKept) {
    // The user's data folder lies under a file: no history folder can be made.
    QFile blocker(dataFolder.filePath("plik"));
    // A plain file cannot contain a folder, so creating "plik/dane" below it fails whatever rights
    // the user has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const ScopedEnvironment blocked("XDG_DATA_HOME", QFile::encodeName(dataFolder.filePath("plik/dane")));
    // The first write reads back wrong at position 100 and later writes are good. One test
    // therefore sees both a failed and a successful write without a history.
    start({"--faulty-writes", "1", "--readback-diff", "100"});
    openPort();
    // The simulator's site numbers: the module is the window's own site.
    w->MaskEditKlient->setValue("+48500100206");
    w->MaskEdit2->setValue("+48500100200");
    // This answer stays in force for all the boxes of this test, including the question that comes
    // back at the second write.
    boxes.answer = QMessageBox::Yes; // program without the way back
    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteFailed);
    // First the question before the write, then, after the failed read-back, the box saying that
    // the state before was not kept. After a good write there is no need for the second one.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QString::fromUtf8("Nie można zapisać pliku historii programowania ")));
    EXPECT_TRUE(boxes.texts().at(0).endsWith(QString::fromUtf8("Zaprogramować moduł bez możliwości powrotu?")));
    EXPECT_EQ(boxes.texts().at(1), zb40test::kStateBeforeNotKeptBox);

    // The blocking file is still there, so the question is the third box. The write succeeds and
    // adds none, which leaves the count at 3.
    press(w->Button1); // asked again; the second write goes well, and nothing more is said
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(boxes.count(), 3);
}

// --- the dialog -------------------------------------------------------------

TEST_F(HistoryWindowTest, DialogListsEntriesNewestFirstWithTheSitesNumbersAndTheFilterNarrowsThem) {
    // One entry comes from a real write and one is made by hand with an old date, an empty written
    // frame and no outcome. Together they show the order of the list, where the numbers of a row
    // are taken from, and how a missing outcome is worded.
    start();
    openPort();
    w->MaskEditKlient->setValue("+48606000001");
    w->MaskEdit2->setValue("+48511111111");
    boxes.answer = QMessageBox::Yes; // another site's numbers into the simulator's module
    press(w->Button1);
    boxes.answer = QMessageBox::Ok;
    // The entry expected in the first row depends on this write having succeeded, so the test
    // stops here if it did not.
    ASSERT_EQ(w->statusText(0), kWriteDone);
    // A backup of an earlier version (no frame written, no outcome) shows the numbers of the state before.
    HistoryRecorder::begin(moduleBackupFolder(), withText(withText(builtIn, 231, "707000002"), 159, "522222222"),
                           QByteArray(), "COM7", QDateTime(QDate(2025, 3, 1), QTime(8, 5, 9)));

    HistoryDialog *d = openDialog();
    EXPECT_EQ(d->windowTitle(), "Historia programowania");
    EXPECT_TRUE(d->isModal());
    ASSERT_EQ(d->Lista->topLevelItemCount(), 2);
    const QStringList newest = row(d, 0);
    // The first entry carries the real time of the write, so only the form of its date is checked;
    // the other columns are compared exactly, from the second one on.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(newest[0]).hasMatch())
        << newest[0].toStdString();
    EXPECT_EQ(newest.mid(1),
              (QStringList{"COM1", "programowanie", "zaprogramowano i sprawdzono", "+48606000001", "+48511111111"}));
    EXPECT_EQ(row(d, 1), (QStringList{"2025-03-01 08:05:09", "COM7", "programowanie", "wynik nieznany", "+48707000002",
                                      "+48522222222"}));
    // Opening chooses the newest entry without a click, so the change view and the buttons have
    // something to work on at once.
    EXPECT_EQ(d->chosenEntry()->port, "COM1");
    EXPECT_FALSE(d->Problemy->isVisible());

    struct FilterCase {
        const char *typed;
        QStringList shown;
    };
    // The filter looks through the columns: "COM7" is a port, "2025-03" part of a date, "+48522"
    // the start of a main number. "SPRAWDZONO" finds the lower-case outcome, and blanks alone
    // filter nothing. The last two cases follow one that leaves the newest row chosen, so they
    // hold whether the choice is kept or made again.
    for (const FilterCase &f : {FilterCase{"606", {"+48606000001"}}, FilterCase{"COM7", {"+48707000002"}},
                                FilterCase{"2025-03", {"+48707000002"}}, FilterCase{"+48522", {"+48707000002"}},
                                FilterCase{"SPRAWDZONO", {"+48606000001"}}, FilterCase{"  ", {"+48606000001", "+48707000002"}},
                                FilterCase{"", {"+48606000001", "+48707000002"}}}) {
        SCOPED_TRACE(f.typed);
        d->Filtr->setText(QString::fromUtf8(f.typed));
        EXPECT_EQ(shownRows(d), f.shown);
        // When the filter hides the chosen row, the choice must move to the first visible one.
        // Otherwise the buttons would act on an entry the user cannot see.
        ASSERT_NE(d->chosenEntry(), nullptr);
        EXPECT_EQ(d->Lista->currentItem()->text(HistoryDialog::ColumnCustomerPhone), f.shown.front());
    }
    // Nothing matches: nothing is chosen, nothing can be done with it.
    d->Filtr->setText("999999");
    EXPECT_EQ(shownRows(d), QStringList{});
    EXPECT_EQ(d->chosenEntry(), nullptr);
    EXPECT_EQ(d->Zmiany->count(), 0);
    // These three act on the chosen entry and so need one. The folder can be opened without any
    // entry, hence the different expectation for its button.
    for (QPushButton *b : {d->ButtonWczytaj, d->ButtonZapiszJako, d->ButtonPrzywroc}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d->ButtonOtworzFolder->isEnabled());
    d->close();
}

TEST_F(HistoryWindowTest, ListAndChangesAreReadByTheirShownTextsAndTheKeyboardReachesEverything) {
    start();
    // The restore button is enabled only while the port is open, and Tab passes over disabled
    // buttons, so the walk below would be one stop short with the port closed.
    openPort(); // every button usable
    record(builtIn, withText(builtIn, 152, "05"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    HistoryDialog *d = openDialog();

    // Every cell of the list and every line of the changes, as the bridge to
    // AT-SPI reads them.
    QStringList names;
    // A std::function, because the lambda has to call itself for the children of each child. It
    // appends to names, which is why the list is cleared before the second widget.
    std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *face) {
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            names << child->text(QAccessible::Name);
            collect(child);
        }
    };
    collect(QAccessible::queryAccessibleInterface(d->Lista));
    for (const QString &shown : {"2026-12-01 09:00:00", "COM1", "zaprogramowano i sprawdzono", "+48500100206", "+48500100200",
                                 "Data i godzina", "Tel. klienta"})
        EXPECT_TRUE(names.contains(shown)) << shown.toStdString() << " in " << names.join('|').toStdString();
    names.clear();
    collect(QAccessible::queryAccessibleInterface(d->Zmiany));
    // Compared as a whole list: the one change must be the only thing a screen reader finds there,
    // with no unnamed or extra element.
    EXPECT_EQ(names, QStringList{QString::fromUtf8("Limit SMS: 4 szt. → 5 szt.")});

    // Inputs are named by their labels.
    struct Named {
        QWidget *widget;
        const char *name;
    };
    for (const Named &n : {Named{d->Filtr, "Szukaj:"}, Named{d->Lista, "Wpisy historii programowania, od najnowszego:"},
                           Named{d->Zmiany, "Zmiany wprowadzone tym programowaniem:"}}) {
        // The name comes from the text label that belongs to the widget, without the "&" that
        // marks its Alt letter.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(n.widget);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(n.name));
    }

    // Tab walks filter, list, changes, the choice of state and the buttons;
    // Enter closes (as Escape does) and nothing else is the default.
    d->activateWindow();
    // Focus moves only within an active window; without this wait focusWidget() could still be
    // null or belong to another window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->Filtr->setFocus();
    QList<QWidget *> walked{QApplication::focusWidget()};
    // Nine Tabs after the filter give ten widgets, one for each in the expected list. Every key
    // goes to the widget that has the focus at that moment, as real typing would.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    QWidget *sheet = d->findChild<QWidget *>("ButtonKarta"); // "Karta ustawień…"
    // The two radio buttons for the state are a single Tab stop: Tab reaches the checked one,
    // StanPo, and the arrow keys change between them. That is why StanPrzed is missing from this
    // list.
    const QList<QWidget *> expected{d->Filtr,      d->Lista,          d->Zmiany,         d->StanPo,
                                    d->ButtonWczytaj, d->ButtonZapiszJako, sheet, d->ButtonPrzywroc,
                                    d->ButtonOtworzFolder, d->ButtonZamknij};
    // Object names are compared in place of pointers, so a wrong order can be read in the failure
    // message.
    QStringList walkedNames, expectedNames;
    for (QWidget *x : walked) walkedNames << (x ? x->objectName() : "(none)");
    for (QWidget *x : expected) expectedNames << x->objectName();
    EXPECT_EQ(walkedNames, expectedNames);
    EXPECT_TRUE(d->ButtonZamknij->isDefault());
    // In a Qt dialog an autoDefault button becomes the default while it has the focus, and Enter
    // would then press it. With autoDefault off, Enter keeps closing the dialog wherever the focus
    // is among them.
    for (QPushButton *b : {d->ButtonWczytaj, d->ButtonZapiszJako, d->ButtonPrzywroc, d->ButtonOtworzFolder})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    QTest::keyClick(d->Lista, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

// One entry for each kind of answer the change view can give: real changes, no change, a PIN
// request, changes outside the window's settings, and four ways in which the written state cannot
// be shown. Every entry is made and spoilt before the dialog opens, so the list is read once.
TEST_F(HistoryWindowTest, ChangeViewShowsWhatEachWriteChangedOrWhyItCannot) {
    start();
    // Position 231 starts the nine digits after the "+48" of the customer's number, 152 the SMS
    // limit and 10 the switching time. The expected lines below follow the view's own order, not
    // the order of these replacements.
    const QByteArray changed = withText(withText(withText(builtIn, 231, "606000001"), 152, "05"), 10, "0A");
    // "03" at position 6 marks the request, and the eight characters from 240 are the old PIN
    // followed by the new one: "1234" and "4321".
    const QByteArray pinRequest = withText(withText(builtIn, 6, "03"), 240, "12344321");
    const HistoryEntry three = record(builtIn, changed, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    const HistoryEntry none = record(builtIn, builtIn, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 1)));
    const HistoryEntry pin = record(builtIn, pinRequest, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 2)));
    // Positions 20-23 belong to no setting of the window, so the frames differ although their
    // settings are equal. The view has to say so and must not claim that nothing changed.
    const HistoryEntry hidden =
        record(builtIn, withText(builtIn, 20, "ABCD"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 6)));
    const HistoryEntry damaged = record(builtIn, changed, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 3)));
    // "G1" is not a hexadecimal number, so the frame has the right length and beginning and still
    // cannot be decoded. The message names the setting at positions 140-141.
    const HistoryEntry undecodable =
        record(builtIn, withText(changed, 140, "G1"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 4)));
    // An entry with only the frame before the write, as earlier versions left it. Its stem is
    // taken from the file's name, since a ModuleBackup gives a path.
    const ModuleBackup old = saveModuleBackup(moduleBackupFolder(), builtIn, "COM2",
                                              QDateTime(QDate(2026, 11, 30), QTime(17, 30, 0)));
    QFile truncated(damaged.writtenPath);
    // Cutting the file to 100 characters after the entry was made gives the figures in the
    // expected text: 100 characters instead of 261.
    ASSERT_TRUE(truncated.resize(100));
    const HistoryEntry foreign = record(builtIn, changed, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 5)));
    QFile foreignFile(foreign.writtenPath);
    ASSERT_TRUE(foreignFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is right on purpose. The length check passes, and what is left to complain about
    // is the missing "DANE" at the beginning.
    ASSERT_EQ(foreignFile.write(QByteArray(261, 'x')), 261);
    foreignFile.close();

    HistoryDialog *d = openDialog();
    struct Case {
        QString stem;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {three.stem,
         {QString::fromUtf8("Tel. klienta: +48500100206 → +48606000001"), QString::fromUtf8("Limit SMS: 4 szt. → 5 szt."),
          QString::fromUtf8("Czas przełączenia na numer dodatkowy: 60 s. → 10 s.")}},
        {none.stem, {QString::fromUtf8("Programowanie niczego nie zmieniło.")}},
        {pin.stem,
         {QString::fromUtf8("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z 1234 na 4321"),
          QString::fromUtf8("Do ponownego uruchomienia modułu odczytuje go dotychczasowy PIN modułu (5826), potem PIN 4321.")}},
        {hidden.stem, {QString::fromUtf8("Programowanie zmieniło tylko dane modułu, których okno nie pokazuje.")}},
        {damaged.stem,
         {QString::fromUtf8("Plik %1 (stan po programowaniu) jest uszkodzony: ma 100 znaków zamiast 261")
              .arg(QDir::toNativeSeparators(damaged.writtenPath))}},
        {foreign.stem,
         {QString::fromUtf8("Plik %1 (stan po programowaniu) nie jest zapisaną pamięcią modułu ZB40: nie zaczyna się od „DANE”")
              .arg(QDir::toNativeSeparators(foreign.writtenPath))}},
        {undecodable.stem,
         {QString::fromUtf8("Stanu po programowaniu nie da się odczytać jako ustawień: nieczytelne ustawienie „Czas trwania CLIP”.")}},
        {QFileInfo(old.framePath).completeBaseName(),
         {QString::fromUtf8("Wpis %1 nie zawiera stanu po programowaniu (wpis z wcześniejszej wersji "
                            "programu)")
              .arg(QFileInfo(old.framePath).completeBaseName())}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem.toStdString());
        // Choosing by stem keeps the case independent of the row the entry has in the list.
        ASSERT_TRUE(d->choose(c.stem));
        EXPECT_EQ(changes(d), c.lines);
    }
    // Only the entry whose written frame shows as settings goes into the window.
    struct Buttons {
        QString stem;
        bool load;
    };
    // Loading is offered only if the written state decodes. Damaged, undecodable and missing
    // states each leave the button disabled, although the state before would be readable in all
    // three.
    for (const Buttons &b : {Buttons{three.stem, true}, Buttons{damaged.stem, false},
                             Buttons{undecodable.stem, false}, Buttons{QFileInfo(old.framePath).completeBaseName(), false}}) {
        ASSERT_TRUE(d->choose(b.stem));
        EXPECT_EQ(d->ButtonWczytaj->isEnabled(), b.load) << b.stem.toStdString();
    }
    d->close();
}

// Two foreign files lie beside a good entry. Neither may keep the entry from being listed, chosen
// and loaded.
TEST_F(HistoryWindowTest, WhatCannotBeReadIsListedOneMessageEachAndTheRestStaysUsable) {
    start();
    const HistoryEntry good = record(builtIn, withText(builtIn, 152, "05"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    const QString folder = moduleBackupFolder();
    QFile stranger(folder + "/notatki.txt");
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.close();
    // The name has the form of an entry's file and an ending the history uses, but no ".frame"
    // goes with it. That is what sets it apart from "notatki.txt", which is passed over silently.
    QFile orphan(folder + "/2026-12-02_100000_COM1.zapis");
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.close();

    HistoryDialog *d = openDialog();
    EXPECT_TRUE(d->Problemy->isVisible());
    QStringList problems;
    for (int i = 0; i < d->Problemy->count(); ++i) problems << d->Problemy->item(i)->text();
    // The user's own file is none of the history's business; an entry's file without its ".frame" is noted.
    EXPECT_EQ(problems,
              (QStringList{QString::fromUtf8("%1 nie należy do żadnego wpisu (brak pliku "
                                             "2026-12-02_100000_COM1.frame); pominięto")
                               .arg(QDir::toNativeSeparators(folder + "/2026-12-02_100000_COM1.zapis"))}));
    // The lone file is reported as a problem and makes no row, so the good entry is the only one
    // and is chosen.
    ASSERT_EQ(d->Lista->topLevelItemCount(), 1);
    EXPECT_EQ(d->chosenEntry()->stem, good.stem);
    EXPECT_EQ(changes(d), QStringList{QString::fromUtf8("Limit SMS: 4 szt. → 5 szt.")});
    EXPECT_TRUE(d->ButtonWczytaj->isEnabled());
    d->close();
}

TEST_F(HistoryWindowTest, AHistoryFolderThatIsNoFolderIsToldAndNothingIsOffered) {
    start();
    // Only the parent folder is created; the plain file then takes the very path where the history
    // folder would be.
    QDir().mkpath(QFileInfo(moduleBackupFolder()).path());
    QFile file(moduleBackupFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    HistoryDialog *d = openDialog();
    ASSERT_EQ(d->Problemy->count(), 1);
    EXPECT_EQ(d->Problemy->item(0)->text(),
              QString::fromUtf8("Nie można odczytać historii programowania: %1 nie jest folderem. Usuń ten plik albo "
                                "zmień jego nazwę.")
                  .arg(QDir::toNativeSeparators(moduleBackupFolder())));
    EXPECT_EQ(d->Lista->topLevelItemCount(), 0);
    // With no row there is no chosen entry, so everything that works on one stays disabled, as
    // after a filter that matches nothing.
    for (QPushButton *b : {d->ButtonWczytaj, d->ButtonZapiszJako, d->ButtonPrzywroc}) EXPECT_FALSE(b->isEnabled());
    d->close();
}

// --- "Wczytaj do okna", "Zapisz jako…", "Otwórz folder" ----------------------

TEST_F(HistoryWindowTest, LoadIntoTheWindowGivesTheSettingsWrittenByteForByte) {
    // encodeFrame() puts the settings into a copy of the built-in frame and keeps the positions no
    // setting covers. The module in this test holds the same built-in frame, which makes the
    // comparison byte for byte at the end possible.
    const QByteArray written = QByteArray::fromStdString(encodeFrame(builtIn.toStdString(), siteSettings()));
    start();
    record(builtIn, written, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    w->OldPIN->setValue("5826");
    // Loading must leave this box alone, since a stored frame does not say what the user wants
    // next. It is switched off again before programming; left on, the frame would carry a PIN
    // request and differ from the entry.
    w->CheckBox1->setValue(true); // the session's values are not the entry's
    const QString caption = w->windowTitle();

    HistoryDialog *d = openDialog();
    QTest::mouseClick(d->ButtonWczytaj, Qt::LeftButton);

    // A successful load closes the dialog, so the user sees the window with the settings just
    // loaded.
    EXPECT_FALSE(d->isVisible());
    ModuleSettings expected = siteSettings();
    expected.CheckBox1 = true;
    EXPECT_TRUE(zb40test::sameSettings(w->settings(), expected));
    // The caption from before the load must survive: loading from the history is not opening a
    // settings file.
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->statusText(0), QString::fromUtf8("Wczytano stan po programowaniu z 2026-12-01 09:00:00 (COM1)"));
    EXPECT_TRUE(w->CheckBox3->isEnabled()); // the reactions ran as for "Załaduj"

    // Programmed into a module that holds the state before, the window gives
    // the module exactly the frame of the entry.
    w->CheckBox1->setValue(false);
    openPort();
    // Answers the question about different site numbers, which comes because the loaded settings
    // carry other numbers than the simulator's module.
    boxes.answer = QMessageBox::Yes; // the entry's site numbers are not the module's
    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(sim->heldFrame(), written);
}

TEST_F(HistoryWindowTest, LoadIntoTheWindowTakesTheChosenStateAndSaysWhichAndTheNextOpeningStartsAfresh) {
    const QByteArray written = QByteArray::fromStdString(encodeFrame(builtIn.toStdString(), siteSettings()));
    start();
    record(builtIn, written, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    struct Case {
        bool before;
        const char *customer; // "Tel. klienta" of that state
        const char *panel0;
    };
    // The state before the write comes first on purpose. The second opening then shows that the
    // choice went back to the state after it and was not remembered.
    const Case cases[] = {
        {true, "+48500100206", "Wczytano stan sprzed programowania z 2026-12-01 09:00:00 (COM1)"},
        {false, "+48577777777", "Wczytano stan po programowaniu z 2026-12-01 09:00:00 (COM1)"},
    };
    for (const Case &c : cases) {
        HistoryDialog *d = openDialog();
        // Each opening starts at the state after the write.
        EXPECT_TRUE(d->StanPo->isChecked());
        if (c.before) d->StanPrzed->setChecked(true);
        QTest::mouseClick(d->ButtonWczytaj, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(w->MaskEditKlient->value(), c.customer);
        EXPECT_EQ(w->statusText(0), QString::fromUtf8(c.panel0));
    }
}

TEST_F(HistoryWindowTest, SaveAsWritesTheChosenStateAsASettingsFile) {
    // The two states differ in the customer's number and in the operator, so a file saved from the
    // wrong one cannot pass the comparison. One operator is switched off and another on, to keep
    // exactly one chosen.
    ModuleSettings before = siteSettings();
    before.MaskEditKlient = "+48500000009";
    before.RadioERA = false;
    before.RadioIDEA = true;
    const ModuleSettings after = siteSettings();
    start();
    record(QByteArray::fromStdString(encodeFrame(builtIn.toStdString(), before)),
           QByteArray::fromStdString(encodeFrame(builtIn.toStdString(), after)),
           QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    HistoryDialog *d = openDialog();
    QTemporaryDir target;

    struct Case {
        QRadioButton *choice;
        const ModuleSettings &expected;
    };
    for (const Case &c : {Case{d->StanPo, after}, Case{d->StanPrzed, before}}) {
        SCOPED_TRACE(c.choice->text().toStdString());
        c.choice->setChecked(true);
        // The file is named after the radio button, which gives each round its own file and lets
        // the expected message be built from the same name.
        const QString path = target.filePath(c.choice->objectName() + ".dan");
        boxes.clear();
        // saveAs() is called with a path, without the file dialog, and through the error handler,
        // so a failure becomes a box as it does for a real click and does not end the test as an
        // exception.
        runGuarded([&] { d->saveAs(path); });
        // The history's own confirmation, with the file's name (the window's "Zapisz" keeps its design text).
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Plik %1.dan został zapisany.").arg(c.choice->objectName())});
        // The file is read back with the loader for settings files. It must be complete and give
        // equal settings, not merely exist.
        const RecordReading reading = loadSettingsFile(path);
        EXPECT_TRUE(reading.complete);
        EXPECT_TRUE(zb40test::sameSettings(reading.settings, c.expected));
    }

    // A file that cannot be written: the settings file's own message, and the
    // dialog stays.
    boxes.clear();
    // The folders in this path do not exist, so the file cannot be created.
    runGuarded([&] { d->saveAs(target.filePath("brak/folderu/plik.dan")); });
    ASSERT_EQ(boxes.count(), 1);
    // Only the beginning is compared, because the rest of the message is the reason the system
    // gives.
    EXPECT_TRUE(boxes.texts().front().startsWith(
        QString::fromUtf8("Nie można zapisać pliku %1").arg(QDir::toNativeSeparators(target.filePath("brak/folderu/plik.dan")))))
        << boxes.texts().front().toStdString();
    EXPECT_TRUE(d->isVisible());
    d->close();
}

// Stands in for the system's file manager. QDesktopServices calls the handler by the name of its
// slot, so the class needs Q_OBJECT, and with the class in a .cpp file the .moc has to be included
// at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(HistoryWindowTest, OpenFolderShowsTheHistoryFolderOrSaysThereIsNoneYet) {
    start();
    UrlCatcher catcher;
    // From here on "file" addresses go to the catcher and no program is started. The handler must
    // be removed before the catcher is destroyed, which is why it is unset ahead of the last
    // checks.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    HistoryDialog *d = openDialog();
    // No entry has been made yet, so the folder does not exist: nothing is opened and a box names
    // the path where it would be.
    QTest::mouseClick(d->ButtonOtworzFolder, Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QList<QUrl>{});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().front().contains(QDir::toNativeSeparators(moduleBackupFolder())));

    // Making an entry creates the folder, so the same button now opens it. The number of boxes
    // stays at 1, as the second click shows none.
    record(builtIn, builtIn, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    QTest::mouseClick(d->ButtonOtworzFolder, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(moduleBackupFolder())});
    EXPECT_EQ(boxes.count(), 1);
    d->close();
}

// --- "Przywróć stan sprzed programowania" --------------------------------------------

struct BrokenWriteCase {
    const char *name;
    QStringList module;
    int readBackDiff; // the position the module got wrong; 0: the write broke off
};

class RestoreAfterBrokenWrite : public HistoryWindowTest, public ::testing::WithParamInterface<BrokenWriteCase> {};

// The main promise of a restore: all 261 characters come back, including those the window does not
// edit. The window, the dialog, the history and the boxes are then checked against the same broken
// write.
TEST_P(RestoreAfterBrokenWrite, LeavesTheModuleByteIdenticalToItsStateBefore) {
    const BrokenWriteCase &c = GetParam();
    const QByteArray before = withText(builtIn, 20, "ABCD"); // positions the window does not edit
    start(c.module, before);
    openPort();
    press(w->Button34);
    const ModuleSettings shownBefore = w->settings();
    // Index 9 is written as "0A" at positions 140-141. Both faults come after position 140, so the
    // broken write has already put new data into the module.
    w->CzasPol->setIndex(9);
    press(w->Button1);
    ASSERT_NE(w->statusText(0), kWriteDone);
    // The frame "Programuj" tried to write. With the read-back fault the module holds it with one
    // wrong character; where the write broke off, only a part of it is held.
    const QByteArray attempted = withText(before, 140, "0A");
    if (c.readBackDiff) {
        // "0A" read back as "0@": the module's memory does not decode, and
        // "Programuj" refuses such a module.
        ASSERT_EQ(sim->heldFrame(), withText(attempted, 141, "@"));
        press(w->Button1);
        ASSERT_EQ(w->statusText(0), QString::fromUtf8("Błędne dane z modułu ! Spróbuj jeszcze raz"));
    }
    // Drops the boxes of the failed write, so the later comparison sees only those of the restore.
    boxes.clear();

    HistoryDialog *d = openDialog();
    // The refused second "Programuj" left no entry of its own, so the broken write is still the
    // newest one, and the restore below brings the total to two.
    const HistoryEntry broken = entries().at(0);
    ASSERT_EQ(d->chosenEntry()->stem, broken.stem);
    ASSERT_TRUE(d->ButtonPrzywroc->isEnabled());
    boxes.answer = QMessageBox::Yes;
    w->CheckBox1->setValue(true); // a PIN change the installer asks for next
    // The click returns only when the whole restore has ended: question, read, write and
    // read-back. The results can be checked directly after it.
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);

    EXPECT_EQ(sim->heldFrame(), before);
    EXPECT_EQ(w->statusText(0),
              QString::fromUtf8("Przywrócono stan sprzed programowania z %1 (COM1)").arg(timeOf(broken)));
    // The window shows the module's settings, as after "Odczytaj"; the PIN
    // change asked for stays asked for (the restore requested none).
    ModuleSettings expected = shownBefore;
    // CheckBox1 was set after the settings were remembered, so it is the one expected difference.
    expected.CheckBox1 = true;
    EXPECT_TRUE(zb40test::sameSettings(w->settings(), expected));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Moduł na porcie COM1 zostanie zaprogramowany stanem "
                                                           "sprzed programowania z %1 (COM1).\n\n"
                                                           "Wpis: Tel. klienta +48500100206, Główny tel. progr. "
                                                           "+48500100200.\n\nPrzywrócić ten stan?")
                                             .arg(timeOf(broken))});
    // The dialog stays open after a restore, unlike after a load, and both windows must be usable
    // again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(w->isEnabled());
    // The restore left an entry of its own, marked as the restore of the
    // entry, and chosen; the dialog says how it ended.
    const std::vector<HistoryEntry> list = entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].end, WriteEnd{WriteEnd::Verified});
    EXPECT_EQ(list[0].restoredStem, broken.stem);
    EXPECT_EQ(frameWritten(list[0]), before);
    // Only the read-back fault leaves a memory that is known to the character. After a broken-off
    // write the test does not say how far the module got.
    if (c.readBackDiff) EXPECT_EQ(frameBefore(list[0]), withText(attempted, 141, "@"));
    EXPECT_EQ(d->Lista->topLevelItemCount(), 2);
    EXPECT_EQ(d->chosenEntry()->stem, list[0].stem);
    EXPECT_EQ(d->Lista->currentItem()->text(HistoryDialog::ColumnKind),
              QString::fromUtf8("przywrócenie stanu z %1 (COM1)").arg(timeOf(broken)));
    EXPECT_TRUE(d->Przywracanie->isVisible());
    EXPECT_EQ(d->Przywracanie->text(),
              QString::fromUtf8("Przywrócono stan sprzed programowania z %1 (COM1); odczyt z modułu potwierdził, że moduł "
                                "go zawiera. Okno pokazuje teraz te ustawienia.")
                  .arg(timeOf(broken)));
    d->close();
}

// One faulty write is allowed in each case, so "Programuj" fails and the restore after it
// succeeds. The module that stops at 150 has by then received the changed value at 140-141, so
// there is something to put back.
INSTANTIATE_TEST_SUITE_P(
    Faults, RestoreAfterBrokenWrite,
    ::testing::Values(BrokenWriteCase{"ReadBackDiffers", {"--faulty-writes", "1", "--readback-diff", "141"}, 141},
                      BrokenWriteCase{"WriteBrokenOff",
                                      {"--faulty-writes", "1", "--stop-ack-after", "150", "--write-idle", "200"},
                                      0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryWindowTest, ARestoreThatFailsIsToldAsProgrammingIsAndLeavesItsOwnEntry) {
    // The first two writes read back wrong at position 30.
    start({"--faulty-writes", "2", "--readback-diff", "30"});
    // The two faulty writes are used up by "Programuj" and by the first restore. The third write,
    // the repeated restore, is the first good one.
    openPort();
    press(w->Button34);
    w->LimitSms->setIndex(7);
    press(w->Button1);
    ASSERT_EQ(w->statusText(0), kWriteFailed);
    // Kept for the second attempt. After the failed restore the dialog has that restore's entry
    // chosen, whose state before is the damaged one.
    const HistoryEntry programmed = entries().at(0);
    boxes.clear();

    HistoryDialog *d = openDialog();
    boxes.answer = QMessageBox::Yes;
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
    EXPECT_EQ(w->statusText(0), kWriteFailed);
    // The question before the restore and then the box about the state kept in the history, the
    // same one that a failed "Programuj" shows.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.texts().at(1), zb40test::kStateBeforeInHistoryBox);
    std::vector<HistoryEntry> list = entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].end, WriteEnd{WriteEnd::ReadBackDiffers});
    // What the restore tried to write is the state before the first write, and it is recorded
    // although the write failed.
    EXPECT_EQ(frameWritten(list[0]), builtIn);
    EXPECT_EQ(d->chosenEntry()->stem, list[0].stem);
    EXPECT_EQ(d->Przywracanie->text(),
              QString::fromUtf8("Przywracanie stanu sprzed programowania z %1 (COM1) nie powiodło się (niezgodne przy sprawdzeniu); "
                                "moduł może zawierać część tego stanu. Spróbuj przywrócić go ponownie.")
                  .arg(timeOf(programmed)));

    // The same entry again, now that the module writes well.
    ASSERT_TRUE(d->choose(programmed.stem));
    // The answer is still Yes, so the question is accepted again. With the good write the history
    // grows to three: the programming, the failed restore and this one.
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
    EXPECT_EQ(w->statusText(0), QString::fromUtf8("Przywrócono stan sprzed programowania z %1 (COM1)").arg(timeOf(programmed)));
    EXPECT_EQ(sim->heldFrame(), builtIn);
    EXPECT_EQ(entries().size(), 3u);
    d->close();
}

// The user's session ends (a logoff, a shutdown) while "Programuj" writes:
// the write stops after the character under way, its entry says where, and
// default.dan keeps the window's settings; no box waits for anybody.
TEST_F(HistoryWindowTest, TheSessionsEndStopsTheWriteAfterTheCharacterUnderWayAndSavesDefaultDan) {
    // Slower acknowledgements stretch the write, so the end of the session can fall well inside
    // it.
    start({"--ack-delay", "4"});
    openPort();
    const QString defaultFile = w->defaultSettingsPath();
    // Removed first, so a default.dan found at the end can only have been written during this
    // test.
    QFile::remove(defaultFile);
    // Read first, so the window's settings are this module's and Programuj
    // asks nothing.
    press(w->Button34);
    w->MaskEditKlient->setValue(QStringLiteral("+48577777777"));
    int endedAt = 0;
    QObject::connect(w->Postep, &QProgressBar::valueChanged, w.get(), [&](int position) {
        // The progress value is the position being written. The bar keeps changing after the
        // trigger, and endedAt makes sure the session is ended only once.
        if (position < 50 || endedAt) return;
        endedAt = position;
        // As the system's message comes: from the event loop, while the write runs.
        QTimer::singleShot(0, w.get(), [&] { w->endSession(); });
    });
    // Returns when the write has stopped. The queued call to endSession() runs meanwhile in the
    // event loop that the write keeps going.
    QTest::mouseClick(w->Button1, Qt::LeftButton);

    ASSERT_GE(endedAt, 50);
    EXPECT_TRUE(w->sessionEnded());
    EXPECT_FALSE(w->moduleCommandRunning());
    const auto all = entries();
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all.front().end.kind, WriteEnd::SessionEnded);
    // Stopped after the character under way when the session ended: the
    // next one at most, far from the last.
    EXPECT_GE(all.front().end.position, endedAt);
    // If the session ended at position 50, the entry may say 50 or 51: the queued call can come
    // just after the next character was started.
    EXPECT_LE(all.front().end.position, endedAt + 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_FALSE(w->VaComm1->PortIsOpen());

    QFile saved(defaultFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The nine digits are searched as raw bytes in the file. They were typed into the window just
    // before the write, so the file must hold the current settings and not those from the start.
    EXPECT_TRUE(saved.readAll().contains("577777777"));
}

TEST_F(HistoryWindowTest, TheDialogIsModalAndDisabledWhileTheRestoreRuns) {
    start({"--ack-delay", "4"});
    // The entry's state before has "09" at position 152, unlike the module, so the restore really
    // has to write. If they were equal it would end after the read, with no progress to look at.
    record(withText(builtIn, 152, "09"), builtIn, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)),
           {WriteEnd::ReadBackDiffers});
    openPort();
    HistoryDialog *d = openDialog();
    boxes.answer = QMessageBox::Yes;
    // Each flag starts at the opposite of what is expected, so the test fails if the timer never
    // fires or fires outside the restore.
    bool dialogEnabled = true, closeEnabled = true, running = false, progressShown = false;
    QWidget *modal = nullptr;
    // Set before the click, because the click blocks until the restore has ended. The timer runs
    // inside it, from the event loop of the write.
    QTimer::singleShot(600, d, [&] {
        running = w->moduleCommandRunning();
        dialogEnabled = d->isEnabled();
        closeEnabled = d->ButtonZamknij->isEnabled();
        modal = QApplication::activeModalWidget();
    });
    // What the dialog shows while the restore runs, looked at now and then.
    int progress = 0;
    // Each different text is kept once, so the order and number of the looks do not matter; it is
    // enough that the writing text was seen in one of them.
    QStringList statuses;
    QTimer watch;
    watch.setInterval(40);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Looks before the command has started and after it has ended would show the dialog at
        // rest, so they are skipped.
        if (!w->moduleCommandRunning()) return;
        progressShown = progressShown || d->PostepPrzywracania->isVisible();
        progress = std::max(progress, d->PostepPrzywracania->value());
        if (!statuses.contains(d->Przywracanie->text())) statuses << d->Przywracanie->text();
    });
    watch.start();
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(running);
    EXPECT_FALSE(dialogEnabled);
    EXPECT_FALSE(closeEnabled);
    // The disabled dialog stays the modal window, so the main window behind it cannot be reached
    // either.
    EXPECT_EQ(modal, d);
    // What the window's bar and panel 0 show is in the dialog while it runs.
    EXPECT_TRUE(progressShown);
    EXPECT_GT(progress, 0);
    EXPECT_TRUE(statuses.contains(QString::fromUtf8("Programowanie... proszę czekać !!!"))) << statuses.join(" | ").toStdString();
    EXPECT_EQ(sim->heldFrame(), withText(builtIn, 152, "09"));
    EXPECT_TRUE(d->isEnabled());
    // The bar ends full whatever the looks in between caught.
    EXPECT_EQ(d->PostepPrzywracania->value(), d->PostepPrzywracania->maximum());
    d->close();
}

struct RefusalCase {
    const char *name;
    // Null if the entry is already wrong when it is made; otherwise it is called once the dialog
    // shows the entry.
    std::function<void(const HistoryEntry &)> spoil; // what happens to the entry's frame file meanwhile
    QByteArray beforeFrame;                          // the entry's state before (empty: the module's)
    bool moduleRead;                                 // the refusal comes after the module's read
    // A function of the entry, because some refusals name the path of its file, which exists only
    // once the entry has been made.
    std::function<QString(const HistoryEntry &)> refusal;
};

class RestoreRefused : public HistoryWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RestoreRefused, SendsNothingButTheRead) {
    const RefusalCase &c = GetParam();
    start();
    // With no frame given, the state before equals the module's memory, and the reason to refuse
    // has to come from the spoilt file. The written frame is changed at 152, so it differs from
    // the built-in one.
    const HistoryEntry entry = record(c.beforeFrame.isEmpty() ? builtIn : c.beforeFrame, withText(builtIn, 152, "09"),
                                      QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)), {WriteEnd::ReadBackDiffers});
    openPort();
    const QString panel0 = w->statusText(0);
    // Opened before the file is spoilt: the listing in memory is still good, so the refusal shows
    // that the restore reads the file again and does not rely on what it showed.
    HistoryDialog *d = openDialog();
    // The file goes bad while the dialog shows the entry.
    if (c.spoil) c.spoil(entry);
    // Counted after the spoiling, since a removed ".frame" takes its entry out of the list.
    // entries() is not used, as the files left behind are reported as problems and would fail its
    // check.
    const std::size_t entriesBefore = readHistory(moduleBackupFolder()).entries.size();
    boxes.answer = QMessageBox::Yes;
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);

    QStringList expectedBoxes;
    // Faults in the entry itself are found before anything is asked. Whether the entry belongs to
    // this module can be told only after the read, so there the question comes first.
    if (c.moduleRead)
        expectedBoxes << QString::fromUtf8("Moduł na porcie COM1 zostanie zaprogramowany stanem sprzed programowania z "
                                           "2026-12-01 09:00:00 (COM1).\n\nWpis: Tel. klienta +48500100206, Główny "
                                           "tel. progr. +48500100200.\n\nPrzywrócić ten stan?");
    expectedBoxes << c.refusal(entry);
    EXPECT_EQ(boxes.texts(), expectedBoxes);
    // Either nothing at all or exactly one read request; a single byte of a write would make the
    // comparison fail.
    EXPECT_EQ(sim->receivedBytes(), c.moduleRead ? kReadRequest : QByteArray());
    EXPECT_EQ(sim->heldFrame(), builtIn);
    // Panel 0 is left as it was if the module was never addressed. After a read it says that
    // nothing was programmed.
    EXPECT_EQ(w->statusText(0), c.moduleRead ? kNothingWritten : panel0);
    EXPECT_EQ(readHistory(moduleBackupFolder()).entries.size(), entriesBefore);
    EXPECT_TRUE(w->isEnabled());
    d->close();
}

QString refusedText(const QString &why) {
    return QString::fromUtf8("Stanu sprzed programowania z 2026-12-01 09:00:00 (COM1) nie można przywrócić: %1.\n"
                             "Do modułu nic nie wysłano.")
        .arg(why);
}

// Programming leaves some positions of the memory as they are, so a difference there cannot be put
// right by a restore and shows that the entry came from another module.
const QString kOtherModule =
    QString::fromUtf8("wpis nie pochodzi z tego modułu: części jego pamięci, których programowanie nie zmienia, "
                      "są inne niż we wpisie");

// Positions 5 and 261 are the first character after "DANE" and the last of the frame, so the
// comparison with the module is tried at both ends. The three other cases are faults of the stored
// state, found with nothing sent.
INSTANTIATE_TEST_SUITE_P(
    Entries, RestoreRefused,
    ::testing::Values(
        RefusalCase{"OtherModuleAtPosition5", nullptr, withText(SimulatorProcess::builtInFrame(), 5, "7"), true,
                    [](const HistoryEntry &) { return refusedText(kOtherModule); }},
        RefusalCase{"OtherModuleAtPosition261", nullptr, withText(SimulatorProcess::builtInFrame(), 261, "X"), true,
                    [](const HistoryEntry &) { return refusedText(kOtherModule); }},
        RefusalCase{"TruncatedFrame",
                    [](const HistoryEntry &e) { ASSERT_TRUE(QFile(e.beforePath).resize(200)); }, {}, false,
                    [](const HistoryEntry &e) {
                        return refusedText(QString::fromUtf8("plik %1 (stan sprzed programowania) jest uszkodzony: "
                                                             "ma 200 znaków zamiast 261")
                                               .arg(QDir::toNativeSeparators(e.beforePath)));
                    }},
        RefusalCase{"MissingFrame", [](const HistoryEntry &e) { ASSERT_TRUE(QFile::remove(e.beforePath)); }, {},
                    false,
                    [](const HistoryEntry &e) {
                        return refusedText(QString::fromUtf8("brak pliku %1 (stan sprzed programowania) w historii "
                                                             "programowania")
                                               .arg(QDir::toNativeSeparators(e.beforePath)));
                    }},
        RefusalCase{"FrameThatDoesNotDecode", nullptr, withText(SimulatorProcess::builtInFrame(), 140, "G1"), false,
                    [](const HistoryEntry &) {
                        return refusedText(QString::fromUtf8("zapisany stan modułu jest uszkodzony: nieczytelne ustawienie „Czas trwania CLIP”"));
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryWindowTest, RestoreIsOnlyThereWhileThePortIsOpenAndAskedBeforeAnythingIsSent) {
    start();
    // The state before differs from the module's memory at position 152, so the disabled button
    // cannot be explained by there being nothing to restore.
    record(withText(builtIn, 152, "09"), builtIn, QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    HistoryDialog *d = openDialog();
    EXPECT_FALSE(d->ButtonPrzywroc->isEnabled());
    // Loading needs no module, so it is offered with the port closed, too.
    EXPECT_TRUE(d->ButtonWczytaj->isEnabled());
    d->close();

    openPort();
    d = openDialog();
    EXPECT_TRUE(d->ButtonPrzywroc->isEnabled());
    // "Nie" (the watcher's answer is OK, which a question does not have).
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
    EXPECT_EQ(boxes.count(), 1);
    // The question comes before the read as well: after a refusal the module has not received even
    // a read request.
    EXPECT_EQ(sim->receivedBytes(), QByteArray());

    // A module that already holds the state: read, and nothing written.
    const HistoryEntry same = record(builtIn, withText(builtIn, 152, "09"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 1)));
    // The entry was written while the dialog was open, which does not notice it by itself.
    d->reload();
    ASSERT_TRUE(d->choose(same.stem));
    boxes.clear();
    boxes.answer = QMessageBox::Yes;
    QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.texts().at(1),
              QString::fromUtf8("Moduł ma już stan sprzed programowania z 2026-12-01 09:00:01 (COM1); nie trzeba go "
                                "programować."));
    // These are all the bytes since the start, so this also confirms that the refused restore
    // above sent nothing.
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(w->statusText(0), kNothingWritten);
    d->close();
}

TEST_F(HistoryWindowTest, HistoryButtonOpensTheDialogModally) {
    start();
    record(builtIn, withText(builtIn, 152, "05"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    QWidget *modal = nullptr;
    int rows = -1;
    // Has to be set before the click, which returns only when the dialog is closed. The callback
    // runs inside the dialog's own event loop, notes what it sees and then closes it.
    QTimer::singleShot(300, w.get(), [&] {
        modal = QApplication::activeModalWidget();
        // The test never calls reload(), so the one row shows that the button reads the history
        // itself.
        rows = w->historyDialog()->Lista->topLevelItemCount();
        w->historyDialog()->reject();
    });
    QTest::mouseClick(w->ButtonHistoria, Qt::LeftButton);
    EXPECT_EQ(modal, w->historyDialog());
    EXPECT_EQ(rows, 1);
}

// --- the dialog's keyboard letters --------------------------------------------

TEST_F(HistoryWindowTest, EveryButtonAndLabelOfTheDialogHasItsOwnAltLetter) {
    start();
    HistoryDialog *d = openDialog();
    // Finds the letter after a single "&". In "A && &B" the first pair stands for a plain
    // ampersand and is skipped as a whole, so the answer is 'b'. The loop ends one short of the
    // length, so an "&" at the very end is not followed by a read past the text.
    const auto letterOf = [](const QString &text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
        // A null character stands for a text without a letter. Such texts gather under one key,
        // and the check of that key's count below is needed because a single one would pass the
        // check for duplicates.
        return {};
    };
    QStringList texts;
    for (QPushButton *b : d->findChildren<QPushButton *>()) texts << b->text();
    for (QRadioButton *b : d->findChildren<QRadioButton *>()) texts << b->text();
    // A label takes part only if it has a buddy, the widget its letter moves to; other labels
    // react to no key.
    for (QLabel *l : d->findChildren<QLabel *>())
        if (l->buddy()) texts << l->text();
    std::map<QChar, QStringList> owners;
    for (const QString &t : texts) owners[letterOf(t)] << t;
    for (const auto &[letter, owning] : owners)
        EXPECT_EQ(owning.size(), 1) << "letter '" << QString(letter).toStdString() << "': " << owning.join(" | ").toStdString();
    EXPECT_EQ(owners.count(QChar()), 0u);
    // The buttons and labels, by hand: none is missed.
    EXPECT_EQ(texts.size(), 12) << texts.join(" | ").toStdString();

    // The file dialog's title is its button's.
    d->close();
    // "Zapisz jako…" is disabled without a chosen entry, so the dialog is closed and opened again
    // with one.
    record(builtIn, withText(builtIn, 152, "05"), QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0)));
    d = openDialog();
    QString title;
    QTimer::singleShot(300, d, [&] {
        // The type is checked because another modal window could be up. In that case the title
        // stays empty and the comparison fails.
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            title = files->windowTitle();
            files->reject();
        }
    });
    QTest::mouseClick(d->ButtonZapiszJako, Qt::LeftButton);
    EXPECT_EQ(title, "Zapisz jako");
    d->close();
}

// --- two modules on two ports ---------------------------------------------------

TEST_F(HistoryWindowTest, TwoModulesOnTwoPortsTheBoxAfterABrokenWriteOpensOnItsEntryAndOnlyTheRightModuleIsRestored) {
    // Two sites that differ in the customer's number (231) and the main number (159), which are
    // the two numbers the restore compares with the entry.
    const QByteArray siteA = withText(withText(builtIn, 231, "606000001"), 159, "511111111");
    const QByteArray siteB = withText(withText(builtIn, 231, "707000002"), 159, "522222222");
    start({}, siteA);
    // The second module, whose first write breaks off after position 150,
    // linked as COM2 beside the first.
    SimulatorProcess second(SimulatorProcess::Options{
        2, {"--faulty-writes", "1", "--stop-ack-after", "150", "--write-idle", "200"}, siteB, false});
    QString error;
    ASSERT_TRUE(second.start(&error)) << error.toStdString();
    // The link puts the second module into the folder where the window looks for the first one's
    // port, so one window can open both.
    ASSERT_TRUE(QFile::link(second.slavePath(), sim->portDir() + "/COM2"));

    openPort(); // COM1
    press(w->Button34);
    w->LimitSms->setIndex(7);
    press(w->Button1);
    ASSERT_EQ(w->statusText(0), kWriteDone);
    // Its state before is site A's frame. The end of the test tries to restore it into the module
    // of site B.
    const HistoryEntry siteAEntry = entries().at(0);
    // The first module's memory after its good write, compared at the very end: nothing done on
    // COM2 may change it.
    const QByteArray heldA = sim->heldFrame();

    chooseEntry(1); // "2"
    openPort();
    ASSERT_EQ(w->VaComm1->DeviceName(), "COM2");
    press(w->Button34);
    // Read before the change, so it is what the window must show again after the restore.
    const ModuleSettings shownB = w->settings();
    w->CzasPol->setIndex(9); // position 140: sent before the write breaks off
    HistoryDialog *d = w->historyDialog();

    // What is done in the dialog that the box's "Historia…" opens.
    bool ran = false;
    // The press on "Programuj" does not return while the box or the dialog is open, so everything
    // done in the dialog runs from this timer, inside that press.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog is visible only once the box has been answered; until then each tick does
        // nothing. The restores below run event loops of their own, so the timer is stopped before
        // them to keep this body from being entered twice.
        if (ran || !d->isVisible()) return;
        ran = true;
        poll.stop();
        // A failed ASSERT leaves the lambda early. The guard closes the dialog on that way out as
        // well; otherwise the press would wait for ever.
        const auto closeDialog = qScopeGuard([d] { d->reject(); });
        const HistoryEntry broken = entries().at(0);
        ASSERT_EQ(broken.port, "COM2");
        // The module acknowledged 150 characters, so the character at 151 is the one that timed
        // out.
        ASSERT_EQ(broken.end, (WriteEnd{WriteEnd::CharacterTimedOut, 151}));
        ASSERT_NE(d->chosenEntry(), nullptr);
        EXPECT_EQ(d->chosenEntry()->stem, broken.stem);
        // Position 140 had already been written when the write broke off, so the module must
        // differ from its state before. Without this the restore would prove nothing.
        ASSERT_NE(second.heldFrame(), siteB); // part-way

        // Restoring it: the module is byte-identical to its state before.
        boxes.clear();
        boxes.answer = QMessageBox::Yes;
        QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
        // Only the first write of this module is faulty, so the restore goes through to the end
        // and back to site B's frame.
        EXPECT_EQ(second.heldFrame(), siteB);
        EXPECT_TRUE(zb40test::sameSettings(w->settings(), shownB));
        EXPECT_EQ(w->statusText(0), QString::fromUtf8("Przywrócono stan sprzed programowania z %1 (COM2)").arg(timeOf(broken)));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Moduł na porcie COM2 zostanie zaprogramowany stanem "
                                                               "sprzed programowania z %1 (COM2).\n\nWpis: Tel. klienta "
                                                               "+48707000002, Główny tel. progr. +48522222222.\n\n"
                                                               "Przywrócić ten stan?")
                                                 .arg(timeOf(broken))});
        const HistoryEntry restore = entries().at(0);
        EXPECT_EQ(restore.restoredStem, broken.stem);
        ASSERT_NE(d->chosenEntry(), nullptr);
        EXPECT_EQ(d->chosenEntry()->stem, restore.stem);
        EXPECT_EQ(d->Przywracanie->text(),
                  QString::fromUtf8("Przywrócono stan sprzed programowania z %1 (COM2); odczyt z modułu potwierdził, że "
                                    "moduł go zawiera. Okno pokazuje teraz te ustawienia.")
                      .arg(timeOf(broken)));

        // The other port's entry: asked again, naming the numbers; "Nie"
        // sends nothing after the read.
        ASSERT_TRUE(d->choose(siteAEntry.stem));
        boxes.clear();
        // The second module has already received several commands, so only the bytes that come
        // after this point are compared.
        const QByteArray receivedBefore = second.receivedBytes();
        const QString again = QString::fromUtf8("Moduł na porcie COM2 ma inne numery niż wpis z %1 (COM1):\n"
                                                "Tel. klienta: w module +48707000002, we wpisie +48606000001\n"
                                                "Główny tel. progr.: w module +48522222222, we wpisie +48511111111\n\n"
                                                "Może to być moduł innego obiektu. Zaprogramować go mimo to stanem "
                                                "sprzed programowania z %1 (COM1)?")
                                  .arg(timeOf(siteAEntry));
        // Two questions follow each other and need different answers. The first is accepted with
        // the Yes still set; when the second appears, its text is recognised and the answer
        // changes to No before the box is answered.
        boxes.onShown = [&] {
            if (boxes.seen().back().text == again) boxes.answer = QMessageBox::No;
        };
        QTest::mouseClick(d->ButtonPrzywroc, Qt::LeftButton);
        // The lambda refers to the local text "again", which is gone when this block ends, so it
        // must not stay installed.
        boxes.onShown = nullptr;
        EXPECT_EQ(boxes.texts(),
                  (QStringList{QString::fromUtf8("Moduł na porcie COM2 zostanie zaprogramowany stanem sprzed programowania z "
                                                 "%1 (COM1).\n\nWpis: Tel. klienta +48606000001, Główny tel. progr. "
                                                 "+48511111111.\n\nUwaga: ten wpis pochodzi z portu COM1, a nie z "
                                                 "otwartego portu COM2.\n\nPrzywrócić ten stan?")
                                   .arg(timeOf(siteAEntry)),
                               again}));
        // The second question needs the numbers in the module, hence one read. After No nothing
        // more may be sent.
        EXPECT_EQ(second.receivedBytes().mid(receivedBefore.size()), kReadRequest);
        EXPECT_EQ(second.heldFrame(), siteB);
        EXPECT_EQ(w->statusText(0), kNothingWritten);
        // The write to A, the broken write to B and its restore. The refused restore leaves no
        // entry.
        EXPECT_EQ(entries().size(), 3u);
        EXPECT_EQ(d->Przywracanie->text(),
                  QString::fromUtf8("Stanu sprzed programowania z %1 (COM1) nie przywrócono: numery w module są inne niż "
                                    "we wpisie. Do modułu nic nie wysłano.")
                      .arg(timeOf(siteAEntry)));
    });
    poll.start();
    boxes.clear();
    // Open is the standard button behind "Historia…", so this answer makes the box after the
    // failed write open the dialog. The callback sets its own answers from there on.
    boxes.answer = QMessageBox::Open; // "Historia…" beside OK in the box after the write
    press(w->Button1);
    // If the dialog never opened, none of the checks in the callback would have run and the test
    // would pass without having tested anything.
    EXPECT_TRUE(ran);
    EXPECT_EQ(sim->heldFrame(), heldA); // the first module untouched since its write
}

} // namespace

#include "HistoryWindowTest.moc"
