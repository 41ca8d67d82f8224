// The settings file commands on a real main window: "Zapisz", "Załaduj", the
// default file at start-up and shutdown, and files that are short, damaged,
// unreadable or unwritable.
#include "FailingReads.h"
#include "FifoWatchdog.h"
#include "FullDisk.h"
#include "MessageBoxWatcher.h"
#include "RootOverrideDropped.h"
#include "SmallTmpfs.h"
#include "UserFolders.h"
#include "UnwritablePath.h"
#include "app/AppTitles.h"
#include "app/SettingsControls.h"
#include "app/TForm1.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"
#include "platform/DiskReads.h"
#include "platform/DiskWrites.h"
#include "core/SettingsRecord.h"
#include "core/ModuleSettingsFields.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include "FileBytes.h"
#include "SettingsComparison.h"
#include "SettingsSamples.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace zb40;

namespace {

// The tests compare this text character for character, so the padding, the mixed "\r\n\n" breaks
// and the wording all count. EmptyFileShowsTheNotice also checks that the box text has 176
// characters.
const QString kNotice = QString::fromUtf8(
    "                                          Uwaga !!!\r\n\n"
    "Plik ustawień został utworzony wcześniejszą wersją programu...\r\n\n"
    "  Aby go uaktualnić zapisz ponownie załadowane ustawienia");
const QString kSaved = QStringLiteral("Plik zostal zapisany");
// Expected at the end of each message about a default file that could not be read at start-up.
// Failures of a file chosen in a dialog are checked without it.
const QString kKeptNote =
    QString::fromUtf8("\n\nPrzy zamknięciu programu ten plik nie zostanie nadpisany ustawieniami z okna.");
// "+48" and nine spaces, 12 characters in all. The empty-file test relies on that length to tell
// the phone fields from the two-character ones.
const QString kEmptyPhone = QStringLiteral("+48         ");


// Writes the index as four bytes, lowest first, overwriting what `r` holds at that offset. The
// cast to unsigned gives negative values a defined bit pattern: -7 is stored as f9 ff ff ff.
void putIndex(QByteArray &r, int offset, qint32 index) {
    const auto v = quint32(index);
    for (int i = 0; i < 4; ++i) r[offset + i] = char((v >> (8 * i)) & 0xff);
}

// The reverse of putIndex. Each byte goes through quint8 first, because a plain char of 0x80 or
// more may be negative and would then set all the higher bits of the sum. The bytes 3b 00 00 00
// give 59.
qint32 indexAt(const QByteArray &r, int offset) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(r[offset + i])) << (8 * i);
    return qint32(v);
}

using zb40test::readAll;
using zb40test::recordBytes;
using zb40test::unusualSettings;
using zb40test::writeAll;

// Records every message box and whether the main window was on screen then.
class BoxLog : public QObject {
public:
    // Copied out when the box is shown, so an entry stays valid after its box is closed and
    // deleted.
    struct Entry {
        QString title, text;
        QMessageBox::Icon icon;
        bool windowVisible;
    };
    // A filter on the application object sees the events of all objects in its thread, so boxes
    // created deep inside the window's code are logged without the log knowing them. It must
    // therefore exist before the action under test.
    BoxLog() { qApp->installEventFilter(this); }
    ~BoxLog() override { qApp->removeEventFilter(this); }
    std::vector<Entry> entries;

protected:
    // Only looks on: it passes the event to the base class, so the box still appears and still
    // needs an answer. A test that expects a waiting box therefore pairs this log with a
    // MessageBoxWatcher, while one that expects a box to close by itself uses the log alone.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(o)) {
                bool visible = false;
                // The state is sampled at the moment of the box's Show event. Checked later, it
                // could not tell a box shown before the window from one shown over it.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (qobject_cast<TForm1 *>(top) && top->isVisible()) visible = true;
                entries.push_back({box->windowTitle(), box->text(), box->icon(), visible});
            }
        return QObject::eventFilter(o, e);
    }
};

// While alive, what the program writes to standard error goes to a file of
// its own; text() gives it.
class StandardErrorCapture {
public:
    // Keeps a duplicate of descriptor 2 so that the destructor can put it back. The flush comes
    // before the switch, otherwise text buffered earlier would land in the capture file.
    StandardErrorCapture() : saved_(::dup(2)) {
        std::fflush(stderr);
        file_.open();
        ::dup2(file_.handle(), 2);
    }
    // The order matters: the flush sends what is still buffered to the capture file, then
    // descriptor 2 returns to its old target. This runs before the member file_ is destroyed, so
    // standard error is restored while the file still exists.
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    // Opens the file a second time by name. Reading through file_ itself would move the position
    // that descriptor 2 shares with it, and later output would go to the wrong place. Gives an
    // empty string when the file cannot be opened.
    QString text() {
        std::fflush(stderr);
        QFile f(file_.fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    int saved_;
    QTemporaryFile file_;
};

// What the dialog looked like before it was answered. `shown` stays false when no file dialog came
// up, which pressAnswering reports as a failure.
struct DialogSeen {
    bool shown = false;
    QString folder;   // the folder it opened in
    QString proposed; // the text of its file name box
    QString filter;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

// Answers the file dialog that the next action opens, as the installer would:
// types `typed` into its file name box and confirms, or cancels it when
// `typed` is empty.
void answerFileDialog(const QString &typed, DialogSeen *seen) {
    // Must be queued before the click: the modal dialog runs its own event loop inside click(),
    // and the zero timer fires there. `typed` is copied into the lambda, but `seen` is only a
    // pointer and has to live until the timer has fired.
    QTimer::singleShot(0, [typed, seen] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no file dialog";
            // Some other modal window, such as a message box, came up instead. Closing it lets the
            // click return, so the test fails instead of hanging.
            if (QWidget *m = QApplication::activeModalWidget()) m->close();
            return;
        }
        // The object name that Qt's own file dialog gives its name box. It is looked up, and its
        // text read, before anything is typed, so `proposed` is the program's suggestion and not
        // the test's answer.
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->shown = true;
        seen->folder = d->directory().absolutePath();
        seen->proposed = edit ? edit->text() : QString();
        seen->filter = d->nameFilters().join(';');
        seen->mode = d->acceptMode();
        if (typed.isEmpty()) {
            d->reject();
            return;
        }
        if (edit) edit->setText(typed);
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object. The dialog lives in this thread, so the call has finished when invokeMethod
        // returns.
        QMetaObject::invokeMethod(d, "accept"); // what Enter in the name box does
    });
}

// Gives each test a temporary program folder, a window that is opened only on request, and a timer
// that ends forgotten message boxes. Tests call open() themselves because many must first put a
// default file in place or install a box watcher.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A box nobody answers would hang the test: fail it and close the box.
        stuckBoxes.setInterval(3000);
        // Fails only a box that is on top at two ticks in a row, so a box has between 3 and 6
        // seconds to go away. The timer keeps ticking during a modal box because the box runs an
        // event loop of its own.
        QObject::connect(&stuckBoxes, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box == lastBox) {
                ADD_FAILURE() << "message box left waiting: " << box->text().toStdString();
                box->done(QMessageBox::Ok);
                // The box was just dealt with, so it is forgotten. Otherwise the next tick could
                // count it as waiting a second time.
                box = nullptr;
            }
            lastBox = box;
        });
        stuckBoxes.start();
    }
    // The window goes here, before the members are destroyed, so the timer still guards any box
    // its shutdown shows. Objects local to the test body, such as watchers and disk overrides, are
    // already gone by now; a test that needs them during the shutdown calls close() itself.
    void TearDown() override { w.reset(); }

    QString path(const QString &file) const { return folder.filePath(file); }
    QString defaultFile() const { return path("default.dan"); }
    // An empty argument means the test's own folder. The default file is read during construction,
    // so it must be in place before this call. If a window is already open, the new one is built
    // before the old one is destroyed; call close() first when the new window must see what the
    // old one saves.
    void open(const QString &programFolder = {}) {
        w = std::make_unique<TForm1>(programFolder.isEmpty() ? folder.path() : programFolder);
    }
    // Shows the window and lets the events that follow run.
    void showWindow() {
        w->show();
        QTest::qWait(200);
    }
    void expectInstalledProgram(const QString &programFolder);
    // Destroying the window is the shutdown as these tests see it: the default file is saved, or
    // the failure reported, before this returns.
    void close() { w.reset(); }

    // "Załaduj" / "Zapisz" with the installer's answer in the dialog.
    DialogSeen load(const QString &typed) { return pressAnswering(w->Button29, typed); }
    DialogSeen save(const QString &typed) { return pressAnswering(w->Button30, typed); }
    // The answer is queued first, then click() blocks until the dialog and everything that follows
    // it, message boxes included, is done. When this returns, the file has been handled and the
    // window's state can be checked. An empty `typed` cancels.
    DialogSeen pressAnswering(QPushButton *button, const QString &typed) {
        DialogSeen seen;
        answerFileDialog(typed, &seen);
        button->click();
        EXPECT_TRUE(seen.shown);
        return seen;
    }

    // Puts `s` into the controls through the field operations (the radio
    // buttons first: the network buttons' reactions write MaskEdit1).
    void putIntoControls(const ModuleSettings &s) {
        // A generic lambda, because the tables hold descriptions of different member types. Within
        // a table the controls are written in the table's order.
        const auto put = [this, &s](const auto &table) {
            for (const auto &f : table) writeControl(*w, f, s);
        };
        put(kRelayPk1Buttons);
        put(kRelayPk2Buttons);
        put(kNetworkButtons);
        put(kTextControls);
        put(kListControls);
        put(kFlagControls);
    }

    // `file` is the bare name without its folder. The closing bracket is added here, after the
    // prefix and the name.
    QString caption(const QString &file) const { return kCaptionPrefix + file + ")"; }

    // Declared before the window so that it is destroyed after it: the window's shutdown still
    // writes its default file into this folder.
    QTemporaryDir folder;
    QTimer stuckBoxes;
    QPointer<QMessageBox> lastBox;
    std::unique_ptr<TForm1> w;
};

// The name is typed without an extension, and the saved file is expected to have ".dan" added.
TEST_F(FileCommandsTest, ZapiszWithEveryDefaultWritesTheDesignRecordUnderTheTypedNamePlusDan) {
    open();
    MessageBoxWatcher boxes;
    const DialogSeen seen = save("ustawienia");

    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.filter, "Danych (*.dan)");
    EXPECT_EQ(seen.folder, QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(seen.proposed, ""); // nothing saved yet
    const QString file = path("ustawienia.dan");
    EXPECT_EQ(w->SaveDialog1FileName, file);
    EXPECT_EQ(w->windowTitle(), caption("ustawienia.dan"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.seen()[0].text, kSaved);
    EXPECT_EQ(boxes.seen()[0].title, kApplicationTitle);
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);

    const QByteArray r = readAll(file);
    ASSERT_EQ(r.size(), 404);
    // Compares the whole record with the helper's bytes. The checks below then spell out offsets
    // and values by hand, so the layout is also pinned down independently of recordBytes.
    EXPECT_EQ(r, recordBytes(ModuleSettings{}));
    // The design defaults as the file shows them.
    EXPECT_EQ(r[0], 12);
    // The byte at 0 is the length, 12, and the text follows in bytes 1 to 12.
    EXPECT_EQ(r.mid(1, 12), "+48000000000");
    EXPECT_EQ(r.mid(13, 8), QByteArray(8, '\0'));
    EXPECT_EQ(r.mid(21, 11), QByteArray(11, '\0'));
    // Pairs of byte offset and expected list index. Each index takes four bytes, lowest first, so
    // {184, 3} stands for the bytes 03 00 00 00 at 184 to 187.
    const std::pair<int, int> indexes[] = {{184, 3},  {192, 14}, {196, 59}, {208, 29}, {216, 19}, {220, 19},
                                           {204, 2},  {176, 1},  {212, 1},  {160, 0},  {164, 0},  {180, 0},
                                           {188, 0},  {200, 0}};
    for (auto [offset, value] : indexes) EXPECT_EQ(indexAt(r, offset), value) << offset;
    for (int i = 329; i <= 339; ++i) EXPECT_EQ(r[i], 1) << i;   // b1 … b11
    for (int i = 340; i <= 350; ++i) EXPECT_EQ(r[i], 0) << i;   // a1 … a11
    for (int i = 351; i <= 360; ++i) EXPECT_EQ(r[i], 1) << i;   // c2 … c11
    for (int i = 361; i <= 370; ++i) EXPECT_EQ(r[i], 0) << i;   // d2 … d11
    // The length has to be given, since the first zero byte would end an ordinary string. The
    // bytes at 372 and 374 are 1, which sets RadioButton2 and RadioButton4; the last three, for
    // the networks, are 0.
    EXPECT_EQ(r.mid(371, 7), QByteArray::fromRawData("\0\1\0\1\0\0\0", 7)); // Pk1 open, Pk2 open, no network
    // A length byte of 2 and then the two characters. The hex escape stops after 02 because N is
    // not a hex digit.
    EXPECT_EQ(r.mid(224, 3), "\x02NB");
    EXPECT_EQ(r.mid(399, 5), QByteArray(5, '\0'));

    // The next "Zapisz" proposes the file just saved.
    EXPECT_EQ(save("").proposed, "ustawienia.dan");
}

TEST_F(FileCommandsTest, ClosingSavesTheDefaultFileAndItsBoxClosesByItself) {
    open();
    // Any value other than the default index 3 would do. It shows that the file holds the window's
    // state and not just the defaults.
    w->LimitSms->setIndex(41);
    // No MessageBoxWatcher here, on purpose: it would answer the box and hide whether the box
    // closes by itself. The limit of 2000 ms below is shorter than the 3 seconds the stuck-box
    // timer needs at the least.
    BoxLog log; // answers nothing: a box that waited fails the test
    QElapsedTimer clock;
    clock.start();
    close();
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, kSaved);
    ModuleSettings expected;
    expected.LimitSms = 41;
    EXPECT_EQ(readAll(defaultFile()), recordBytes(expected));

    // The next start opens with it, silently.
    open();
    EXPECT_EQ(w->LimitSms->index(), 41);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(FileCommandsTest, EveryFieldSurvivesZapiszAndZaladujWhilePinsPortAndPinChangeStay) {
    open();
    MessageBoxWatcher boxes;
    const ModuleSettings saved = unusualSettings();
    putIntoControls(saved);
    save("wszystko.dan");

    // Every control is moved back to its default, so a field that the load fails to restore shows
    // up as a difference.
    putIntoControls(ModuleSettings{});
    w->RadioPLUS->setValue(true);
    // These values are set after the save and must still be there after the load, as must the
    // port: a settings file does not overwrite them. That is why `expected` takes them from here
    // and everything else from `saved`.
    w->OldPIN->setValue("1234");
    w->OperPIN->setValue("2345");
    w->NewPIN->setValue("3456");
    w->CheckBox1->setValue(true);
    w->Port->setIndex(4);
    const DialogSeen seen = load("wszystko.dan");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.filter, "Danych (*.dan)");

    ModuleSettings expected = saved;
    expected.OldPIN = "1234";
    expected.OperPIN = "2345";
    expected.NewPIN = "3456";
    expected.CheckBox1 = true;
    EXPECT_TRUE(zb40test::sameSettings(w->settings(), expected));
    EXPECT_EQ(w->Port->index(), 4);
    // The rules that follow the loaded values.
    EXPECT_TRUE(w->CheckBox3->isEnabled());      // RodzTest "CLIP"
    EXPECT_FALSE(w->RadioButton3->isEnabled()); // CheckBox2 ticked
    EXPECT_FALSE(w->RadioButton4->isEnabled());
    // Follows from CheckBox1, which was ticked before the load and is kept by it.
    EXPECT_TRUE(w->OperPIN->isEnabled());
    EXPECT_EQ(w->windowTitle(), caption("wszystko.dan"));
    EXPECT_EQ(w->OpenDialog1FileName, path("wszystko.dan"));
    EXPECT_EQ(boxes.texts(), QStringList{kSaved}); // the load shows nothing
}

TEST_F(FileCommandsTest, AShortFilesNoticeSaysUnderItHowManyBytesWereReadAndToCheckEverySetting) {
    open();
    MessageBoxWatcher boxes;
    // From nothing at all to one byte too few. The loaded bytes are the same zeros in each case,
    // so only the size changes the message: for 100 it says that 100 of 404 bytes were read.
    for (const int size : {0, 100, 378, 403}) {
        SCOPED_TRACE(size);
        boxes.clear();
        writeAll(path("krotki.dan"), QByteArray(size, '\0'));
        load("krotki.dan");
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.seen()[0].text, kNotice); // the notice itself as it always was
        EXPECT_EQ(boxes.seen()[0].informative,
                  QString::fromUtf8("Wczytano tylko %1 z 404 bajtów ustawień: jeśli plik nie pochodzi ze starszej "
                                    "wersji programu, może być uszkodzony. Sprawdź wszystkie ustawienia przed "
                                    "programowaniem.")
                      .arg(size));
    }
    boxes.clear();
    // The counterpart: a full 404 bytes, also all zero, gives no notice. The length alone decides,
    // not the content.
    writeAll(path("caly.dan"), QByteArray(404, '\0'));
    load("caly.dan");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FileCommandsTest, EmptyFileShowsTheNoticeAndLeavesFirstItemsAndNothingTicked) {
    open();
    MessageBoxWatcher boxes;
    writeAll(path("pusty.dan"), {});
    // A state the file must undo, reactions included.
    w->RodzTest->setIndex(1);
    w->RodzTestChange();
    w->CheckBox3->setValue(true);
    w->CheckBox2->setValue(true);
    w->RadioPLUS->setValue(true);
    w->KodTest->setValue("77");

    load("pusty.dan");

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.seen()[0].text, kNotice);
    EXPECT_EQ(boxes.seen()[0].text.size(), 176);
    EXPECT_EQ(boxes.seen()[0].title, kApplicationTitle);
    const ModuleSettings s = w->settings();
    for (const auto &f : kTextFields) {
        // The PINs are not part of what a file load writes, so the empty file does not blank them.
        if (f.name.ends_with("PIN")) continue;
        const std::string &v = s.*f.member;
        // The length tells the two kinds of text field apart: a phone field keeps its "+48" with
        // nine blanks, and the others come out as two blanks.
        if (v.size() == 12) EXPECT_EQ(v, kEmptyPhone.toStdString()) << f.name;
        else EXPECT_EQ(v, "  ") << f.name;
    }
    for (const auto &f : kListFields) EXPECT_EQ(s.*f.member, 0) << f.name;
    for (const auto &f : kFlagFields) EXPECT_FALSE(s.*f.member) << f.name;
    for (const auto &f : kChoiceFields) EXPECT_FALSE(s.*f.member) << f.name;
    EXPECT_FALSE(w->CheckBox3->isEnabled());
    EXPECT_TRUE(w->RadioButton3->isEnabled());
    EXPECT_TRUE(w->RadioButton4->isEnabled());
}

TEST_F(FileCommandsTest, ShortDefaultFileShowsTheNoticeBeforeTheWindowAndLoadsWhatItHolds) {
    ModuleSettings s = unusualSettings(); // RadioERA with another number, CheckBox2 and 3 ticked
    // Bytes 0 to 377: the cut falls right after the seven radio button bytes. The flags CheckBox2
    // at 399 and CheckBox3 at 400 are lost, so they are expected to come up unticked although `s`
    // has them ticked.
    writeAll(defaultFile(), recordBytes(s).left(378));
    // The log and the watcher both have to exist before open(), since the notice is shown while
    // the window is being constructed. The log records that no window was visible yet; the watcher
    // answers the box.
    BoxLog log;
    MessageBoxWatcher boxes;
    open();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, kNotice);
    EXPECT_FALSE(log.entries[0].windowVisible);

    ModuleSettings expected = s;
    expected.MaskEdit1 = kEmptyPhone.toStdString(); // ERA's number is not left there
    expected.CheckBox2 = false;
    expected.CheckBox3 = false;
    EXPECT_TRUE(w->settings() == expected);
    EXPECT_TRUE(w->RadioERA->value());
    EXPECT_TRUE(w->CheckBox3->isEnabled()); // RodzTest "CLIP"
    EXPECT_TRUE(w->RadioButton3->isEnabled());
    EXPECT_EQ(w->windowTitle(), caption("default.dan"));
}

TEST_F(FileCommandsTest, NetworkFromTheFileKeepsTheFilesSmsCentreNumber) {
    open();
    MessageBoxWatcher boxes;
    for (auto network : {&ModuleSettings::RadioIDEA, &ModuleSettings::RadioERA}) {
        ModuleSettings s;
        s.*network = true;
        s.MaskEdit1 = "+48123456789";
        writeAll(path("siec.dan"), recordBytes(s));
        // Selecting a network writes its own number into MaskEdit1. Starting from another network
        // makes sure the loaded number replaces that one, and that the reaction to the loaded
        // network does not replace it afterwards.
        w->RadioPLUS->setValue(true);
        load("siec.dan");
        EXPECT_TRUE(w->settings() == s);
        EXPECT_EQ(w->MaskEdit1->value(), "+48123456789");
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FileCommandsTest, RadioGroupsEndWithTheLastSetButtonOrNone) {
    open();
    MessageBoxWatcher boxes;
    struct Case {
        QByteArray bytes371to377; // RadioButton1 … 4, PLUS, IDEA, ERA
        std::vector<ChoiceButton *> selected;
    };
    // In the pairs the later button wins. For the networks the winner does not follow the byte
    // order: with all three set PLUS is selected, with IDEA and ERA set it is ERA. The third case
    // shows that a byte of 2 counts as set, and the fourth that all zeros clear every group.
    const Case cases[] = {
        {QByteArray("\1\1\1\1\1\1\1", 7), {w->RadioButton2, w->RadioButton4, w->RadioPLUS}},
        {QByteArray("\0\0\0\0\0\1\1", 7), {w->RadioERA}},
        {QByteArray("\2\0\0\2\0\0\0", 7), {w->RadioButton1, w->RadioButton4}},
        {QByteArray(7, '\0'), {}},
    };
    const std::vector<ChoiceButton *> all{w->RadioButton1, w->RadioButton2, w->RadioButton3, w->RadioButton4,
                                          w->RadioPLUS,    w->RadioIDEA,    w->RadioERA};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes371to377.toHex().toStdString());
        QByteArray r = recordBytes(ModuleSettings{});
        r.replace(371, 7, c.bytes371to377);
        writeAll(path("grupy.dan"), r);
        // One button in each group is selected beforehand, so the case of all zeros has something
        // to clear.
        w->RadioButton1->setValue(true);
        w->RadioButton3->setValue(true);
        w->RadioIDEA->setValue(true);
        load("grupy.dan");
        for (ChoiceButton *b : all) {
            const bool on = std::find(c.selected.begin(), c.selected.end(), b) != c.selected.end();
            EXPECT_EQ(b->value(), on) << b->objectName().toStdString();
        }
        EXPECT_EQ(w->MaskEdit1->value(), "+48000000000"); // the file's number, whatever the network
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FileCommandsTest, IndexesOutsideTheirListsLeaveNoSelectionAndOtherFlagBytesCountAsSet) {
    open();
    MessageBoxWatcher boxes;
    QByteArray r = recordBytes(ModuleSettings{});
    // An index counts from 0, so 4 is the first one past a list of 4 items, just as 99 is past the
    // 99 items of LimitSms. The others try -1, another negative number and the largest positive
    // one.
    putIndex(r, 160, 4);          // RodzTest: 4 items
    putIndex(r, 164, -1);         // TypTest
    putIndex(r, 184, 99);         // LimitSms: 99 items
    putIndex(r, 200, -7);         // CzasZas
    putIndex(r, 176, 0x7fffffff); // CzasTestGodz
    r[340] = 2;                   // a1
    // A char may be signed, so 0xff can read back as -1. It has to count as set like any other
    // byte that is not zero.
    r[376] = char(0xff);          // RadioIDEA
    r[399] = 2;                   // CheckBox2
    r[400] = 2;                   // CheckBox3
    writeAll(path("obce.dan"), r);

    load("obce.dan");

    EXPECT_EQ(boxes.count(), 0);
    for (ListChoice *l : {w->RodzTest, w->TypTest, w->LimitSms, w->CzasZas, w->CzasTestGodz})
        EXPECT_EQ(l->index(), -1) << l->objectName().toStdString();
    // Still the default from the record: one bad index does not disturb the neighbouring lists.
    EXPECT_EQ(w->CzasBlok->index(), 14);
    EXPECT_TRUE(w->CheckBox3->isEnabled()); // no test kind selected
    EXPECT_TRUE(w->CheckBox3->value());
    EXPECT_TRUE(w->a1->value());
    EXPECT_TRUE(w->RadioIDEA->value());
    EXPECT_EQ(w->MaskEdit1->value(), "+48000000000"); // the file's own number
    EXPECT_TRUE(w->CheckBox2->value());
    EXPECT_FALSE(w->RadioButton3->isEnabled());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(FileCommandsTest, CancelledDialogsDoNothing) {
    ModuleSettings onDisk;
    onDisk.LimitSms = 10;
    writeAll(defaultFile(), recordBytes(onDisk));
    open();
    MessageBoxWatcher boxes;
    // Differs from the 10 in the default file, so a load that ran in spite of the cancel would be
    // seen.
    w->LimitSms->setIndex(20);
    const QString before = w->windowTitle();

    const DialogSeen opened = load("");
    EXPECT_EQ(opened.folder, QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(opened.proposed, "default.dan");
    EXPECT_EQ(w->LimitSms->index(), 20); // the default file was not loaded again
    EXPECT_EQ(w->OpenDialog1FileName, defaultFile());

    save("");
    EXPECT_TRUE(w->SaveDialog1FileName.isEmpty());
    EXPECT_EQ(readAll(defaultFile()), recordBytes(onDisk));
    // Lists the whole folder: the cancelled save must not have created a file under any name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"default.dan"});

    EXPECT_EQ(w->windowTitle(), before);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FileCommandsTest, ReadOnlyFileLoads) {
    open();
    MessageBoxWatcher boxes;
    ModuleSettings s;
    s.CzasPol = 77;
    writeAll(path("archiwum.dan"), recordBytes(s));
    UnwritablePath readOnly(path("archiwum.dan"));
    // The helper may be unable to take the write permission away, depending on the user and the
    // file system. The test is then skipped, because a pass would prove nothing.
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file unwritable here";
    load("archiwum.dan");
    EXPECT_EQ(w->CzasPol->index(), 77);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FileCommandsTest, ChosenFileThatCannotBeWrittenOrReadIsReportedAndLeftAsItWas) {
    open();
    MessageBoxWatcher boxes;
    ASSERT_TRUE(QDir(folder.path()).mkdir("archiwum"));
    const QString file = path("archiwum/stary.dan");
    // A 404-byte record with four more bytes behind it. Saving over it must replace the record and
    // keep that tail.
    const QByteArray old = recordBytes(ModuleSettings{}) + "ogon";
    writeAll(file, old);
    {
        // A shared folder: no new file there, but its writable files are saved in place.
        UnwritablePath readOnly(path("archiwum"));
        if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
        const QString fresh = path("archiwum/nowy.dan");
        save(fresh);
        EXPECT_FALSE(QFileInfo::exists(fresh));
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.seen()[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Nie można zapisać pliku ") + fresh + ": ")) << text.toStdString();
        // The text must be longer than its fixed beginning, so a reason follows. The wording of
        // the reason comes from the system and is not compared.
        EXPECT_GT(text.size(), (QString::fromUtf8("Nie można zapisać pliku ") + fresh + ": ").size());
        EXPECT_EQ(boxes.seen()[0].title, kApplicationTitle);
        // The window names the chosen file even though saving it failed.
        EXPECT_EQ(w->windowTitle(), caption("nowy.dan"));
        EXPECT_TRUE(w->isEnabled());

        boxes.clear();
        w->LimitSms->setIndex(42);
        save(file);
        EXPECT_EQ(boxes.texts(), QStringList{kSaved});
        ModuleSettings expected;
        expected.LimitSms = 42;
        EXPECT_EQ(readAll(file), recordBytes(expected) + "ogon");
        // Hidden files are listed too, so a temporary file left behind by either save would be
        // noticed.
        EXPECT_EQ(QDir(path("archiwum")).entryList(QDir::Files | QDir::Hidden), QStringList{"stary.dan"});
    }

    // A file that exists but cannot be opened: a socket named like a settings file.
    boxes.clear();
    const QString socketFile = path("gniazdo.dan");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketFile);
    // The path has to fit the fixed array of a socket address. The strict comparison leaves room
    // for the terminating zero, which the zero-initialised address already holds.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Binding creates the socket's entry in the folder, and it remains after the descriptor is
    // closed. open() fails on such an entry, even for the superuser.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    w->LimitSms->setIndex(33);
    load(socketFile);
    ::close(fd);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QString::fromUtf8("Nie można odczytać pliku ") + socketFile + ": "))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(w->LimitSms->index(), 33);
    EXPECT_EQ(w->windowTitle(), caption("gniazdo.dan"));
}

// A program with a window has no console on Windows: what the shutdown could
// not save is said in a box that waits, before the window goes.
TEST_F(FileCommandsTest, MissingDefaultFileIsSilentAndAFailedSaveAtShutdownIsShownBeforeTheWindowGoes) {
    BoxLog log;
    MessageBoxWatcher boxes;
    open(); // no default file
    showWindow();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(w->settings() == ModuleSettings{});

    const QByteArray old = QByteArray(404, '\0') + "ogon";
    // Written only after the window has started without a default file. Start-up therefore had no
    // read failure, and the shutdown does try to save.
    writeAll(defaultFile(), old);
    UnwritablePath readOnly(defaultFile());
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file unwritable here";
    // Begins just before the shutdown so that only its output is captured. The box must carry the
    // message, and standard error must not repeat it.
    StandardErrorCapture errors;
    close();
    EXPECT_EQ(readAll(defaultFile()), old);
    ASSERT_EQ(log.entries.size(), 1u); // the failure, and no "saved"
    const QString lead = QString::fromUtf8("Nie można zapisać pliku ") + defaultFile() + ": ";
    EXPECT_TRUE(log.entries[0].text.startsWith(lead)) << log.entries[0].text.toStdString();
    EXPECT_GT(log.entries[0].text.size(), lead.size()) << "no reason";
    EXPECT_EQ(log.entries[0].title, kApplicationTitle);
    EXPECT_TRUE(log.entries[0].windowVisible); // before the window went
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_FALSE(errors.text().contains(lead)) << "no longer on standard error";
}

TEST_F(FileCommandsTest, DefaultFileThatCannotBeReadIsReportedOnceTheWindowIsShown) {
    // `make` puts an obstacle at the default file's path and returns whether that worked; `reason`
    // is the text the message must give for it.
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        QString reason;
    };
    const Case cases[] = {
        {"no permission",
         [](const QString &p) {
             writeAll(p, recordBytes(unusualSettings()));
             return QFile::setPermissions(p, {});
         },
         QString::fromLocal8Bit(std::strerror(EACCES))},
        {"fifo", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; },
         QString::fromUtf8("to nie jest zwykły plik, tylko kolejka FIFO")},
        {"folder", [](const QString &p) { return QDir().mkdir(p); },
         QString::fromUtf8("to nie jest zwykły plik, tylko katalog")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir programFolder;
        const QString file = programFolder.filePath("default.dan");
        ASSERT_TRUE(c.make(file));
        BoxLog log;
        MessageBoxWatcher boxes;
        {
            const RootOverrideDropped asAnyUser; // root reads a file without permissions too
            ASSERT_TRUE(asAnyUser.ok());
            // Opening a FIFO for reading normally blocks until somebody opens it for writing. The
            // watchdog tells whether start-up ran into that wait.
            const FifoWatchdog watchdog(file);
            open(programFolder.path());
            EXPECT_FALSE(watchdog.fired()) << "start-up waited on opening it";
        }
        EXPECT_TRUE(log.entries.empty()); // not before the window is there
        EXPECT_TRUE(w->settings() == ModuleSettings{});
        EXPECT_EQ(w->windowTitle(), caption("default.dan"));
        showWindow();
        // A failure here does not stop the test, so the window is still closed and the permissions
        // restored for this case. The check for an empty log below keeps entries[0] from being
        // read when nothing was logged.
        EXPECT_EQ(log.entries.size(), 1u);
        if (!log.entries.empty()) {
            EXPECT_EQ(log.entries[0].text.toStdString(),
                      (QString::fromUtf8("Nie można odczytać pliku ") + file + ": " + c.reason + kKeptNote).toStdString());
            EXPECT_EQ(log.entries[0].title, kApplicationTitle);
            EXPECT_TRUE(log.entries[0].windowVisible);
        }
        w->hide();
        showWindow();
        EXPECT_EQ(log.entries.size(), 1u); // once
        close(); // no save is tried: nothing more is said
        EXPECT_EQ(log.entries.size(), 1u);
        // Gives the permissions back so that the content can be compared. Only a regular file is
        // then read, as reading the FIFO would block.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFileInfo(file).isFile()) EXPECT_EQ(readAll(file), recordBytes(unusualSettings())); // untouched
    }
}

// A default file whose read fails part-way (a dying disk, a dropped share) is
// no short file of blank fields: it is reported, and the shutdown, when the
// disk reads again, does not save the window's blank fields over it.
TEST_F(FileCommandsTest, AFailedStartUpLoadLeavesTheDefaultFileUntouchedAtExit) {
    const QByteArray old = recordBytes(unusualSettings()) + "ogon";
    writeAll(defaultFile(), old);
    BoxLog log;
    MessageBoxWatcher boxes;
    {
        // The override ends with this block, so only the start-up load meets the read error. By
        // the time of the shutdown the disk reads normally again.
        FailingReads disk(120, EIO);
        const platform::DiskReadsOverride failing(disk);
        open();
    }
    // The bytes read before the error are not applied: the window shows its defaults, not half a
    // record.
    EXPECT_TRUE(w->settings() == ModuleSettings{});
    showWindow();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, QString::fromUtf8("Nie można odczytać pliku ") + defaultFile() + ": " +
                                       QString::fromLocal8Bit(std::strerror(EIO)) + kKeptNote);
    putIntoControls(unusualSettings());
    close();
    // A save would have shown a box of its own, whether it succeeded or failed. The unchanged
    // count says that none was tried.
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(readAll(defaultFile()), old);
}

TEST_F(FileCommandsTest, OnAFullDiskZapiszSaysWhyAndTheShutdownSaveSaysItInABox) {
    const QString older = path("starszy.dan");
    writeAll(older, QByteArray(100, 'x'));
    writeAll(defaultFile(), QByteArray(100, 'y'));
    MessageBoxWatcher boxes;
    open();
    ASSERT_EQ(boxes.texts(), QStringList{kNotice}); // a short default file
    boxes.clear();
    // Set up only after the window has started. `full` is declared before the override that uses
    // it, so it is destroyed after it.
    FullDisk full(0);
    platform::DiskWritesOverride onFullDisk(full);
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

    save(older);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Nie można zapisać pliku ") + older + ": " + noSpace});
    EXPECT_EQ(readAll(older), QByteArray(100, 'x'));

    boxes.clear();
    // Closed inside the test because the full-disk override ends with the test body. Leaving it to
    // TearDown would let the shutdown save reach the real disk.
    close();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Nie można zapisać pliku ") + defaultFile() + ": " + noSpace});
    EXPECT_EQ(readAll(defaultFile()), QByteArray(100, 'y'));
}

TEST_F(FileCommandsTest, OnARealFullFilesystemOnlyWhatFitsIsSavedAndTheRestIsReported) {
    const QString programFolder = path("disk");
    ASSERT_TRUE(QDir().mkdir(programFolder));
    SmallTmpfs disk(programFolder);
    if (!disk.ok()) GTEST_SKIP() << disk.why().toStdString();
    const QString defaults = programFolder + "/default.dan";
    const QString longer = programFolder + "/ustawienia.dan";
    const QString fresh = programFolder + "/nowy.dan";
    writeAll(defaults, QByteArray(100, 'y'));
    // 404 bytes for a record and 800 more. Saving replaces the first part without making the file
    // longer, and the 800 bytes of 'z' must still follow it.
    writeAll(longer, QByteArray(1204, 'z'));
    MessageBoxWatcher boxes;
    open(programFolder);
    ASSERT_EQ(boxes.texts(), QStringList{kNotice}); // a short default file
    boxes.clear();
    // Filled only now, after the two files are written and the window has started, so that the
    // saves below are what runs out of space.
    ASSERT_TRUE(disk.fill());
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

    // A file that holds the record has room for a new one.
    putIntoControls(unusualSettings());
    save(longer);
    EXPECT_EQ(boxes.texts(), QStringList{kSaved});
    EXPECT_EQ(readAll(longer), recordBytes(unusualSettings()) + QByteArray(800, 'z'));

    boxes.clear();
    save(fresh);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Nie można zapisać pliku ") + fresh + ": " + noSpace});
    EXPECT_FALSE(QFileInfo::exists(fresh));

    boxes.clear();
    // Must happen while `disk` exists, as the shutdown writes into that folder. The 100-byte
    // default file is shorter than a record, and the failed save must leave it as it was.
    close();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Nie można zapisać pliku ") + defaults + ": " + noSpace});
    EXPECT_EQ(readAll(defaults), QByteArray(100, 'y'));
    // The complete content, hidden entries included: neither the new file that did not fit nor a
    // temporary one may remain.
    EXPECT_EQ(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"default.dan", "filler", "ustawienia.dan"}));
}

// A program in `programFolder` keeps its default file in the user's
// configuration folder, opens its dialogs in the user's documents folder, and
// puts no settings file into `programFolder`.
void FileCommandsTest::expectInstalledProgram(const QString &programFolder) {
    QTemporaryDir userRoot;
    ASSERT_TRUE(userRoot.isValid());
    const UserFolders user(userRoot.path());
    const QString config = user.config(QCoreApplication::applicationName());
    ASSERT_TRUE(QDir().mkpath(config));
    ModuleSettings s;
    s.IloscProb = 12;
    writeAll(config + "/default.dan", recordBytes(s));
    // The wildcards on both sides also catch names built from default.dan, such as a temporary or
    // backup copy. Directories, hidden and system entries are included.
    const auto defaultFilesIn = [](const QString &f) {
        return QDir(f).entryList({"*default.dan*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    // Checked before the start, so that anything found afterwards must have come from the program.
    ASSERT_EQ(defaultFilesIn(programFolder), QStringList{});

    MessageBoxWatcher boxes;
    open(programFolder);
    EXPECT_EQ(w->IloscProb->index(), 12);
    EXPECT_EQ(w->OpenDialog1FileName, config + "/default.dan");
    EXPECT_EQ(w->windowTitle(), caption("default.dan"));
    const DialogSeen opened = load("");
    // The dialog proposes the name of the default file but opens in the documents folder, not in
    // the configuration folder where that file lies.
    EXPECT_EQ(opened.folder, user.documents());
    EXPECT_EQ(opened.proposed, "default.dan");
    EXPECT_EQ(save("").folder, user.documents());

    w->IloscProb->setIndex(13);
    // The shutdown save has to run while `user` is alive, since the expected place of the default
    // file depends on the user folders it sets up.
    close();
    s.IloscProb = 13;
    EXPECT_EQ(readAll(config + "/default.dan"), recordBytes(s));
    EXPECT_EQ(defaultFilesIn(programFolder), QStringList{});
}

TEST_F(FileCommandsTest, InstalledProgramKeepsTheDefaultFileInTheUsersConfigurationAndOpensDialogsInDocuments) {
    // A copy outside the install folder, in a folder its user cannot write.
    UnwritablePath installed(folder.path());
    if (!installed.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    expectInstalledProgram(folder.path());
}

TEST_F(FileCommandsTest, ProgramInTheInstallFolderIsInstalledForTheSuperuserToo) {
    // A folder set by the build. The test runs only where it exists and holds no default.dan yet,
    // so a file that was there before is neither used nor removed.
    const QString installFolder = ZB40_TEST_INSTALL_BINDIR;
    if (!QFileInfo(installFolder).isDir()) GTEST_SKIP() << installFolder.toStdString() << " does not exist here";
    const QString stray = installFolder + "/default.dan";
    if (QFileInfo::exists(stray)) GTEST_SKIP() << stray.toStdString() << " exists already; it is not touched";
    // Written into the test report, so that a result can be matched with the kind of user it was
    // obtained for.
    RecordProperty("superuser", ::geteuid() == 0 ? "yes" : "no");
    expectInstalledProgram(installFolder);
    QFile::remove(stray); // had the program written one, the test has failed already

}

} // namespace
