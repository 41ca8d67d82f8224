// zb40ctl at a module: read, program and restore against the module simulator
// on a pseudo-terminal, compared with what the window itself does with the same
// module, and the failures that each give their message and exit status.
#include "FileBytes.h"
#include "FrameText.h"
#include "CliFixture.h"

#include "CanonicalFrame.h"
#include "MessageBoxWatcher.h"

#include "app/TForm1.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "link/TVaComm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

using zb40test::SimulatorProcess;

// Runs zb40ctl as a separate process at a simulated module and checks its exit status, its texts,
// the memory the module then holds and the files of the backup history. Where the window is the
// reference, WindowAtModule does the same work first at a simulator of its own that starts with
// the same frame. The fixture keeps the simulator for zb40ctl; startModule has to come before
// runAtModule, and starting again replaces the module along with its event counts. For the Ctrl+C
// tests RunningProgram follows standard error while the process works, so that a signal is sent at
// a known stage of the write.
const QByteArray kCanonical = QByteArray::fromStdString(zb40::testing_support::canonicalFrame());

using zb40test::withText;

using zb40test::readAll;

// The main window of the program at a module that starts with `frame`, on its
// own simulator (COM1 of a folder that ZB40_PORT_DIR shows only to this
// process) and in its own program folder, the port open.
class WindowAtModule {
public:
    // Builds up in a fixed order: folder, simulator, window, open port. When one of the first two
    // fails the window stays null, so a test has to assert started() before it uses the object.
    explicit WindowAtModule(const QByteArray &frame) : sim_(SimulatorProcess::Options{1, {}, frame}) {
        QString error;
        // The simulator is not started when the folder is invalid; the error text is then empty.
        started_ = folder_.isValid() && sim_.start(&error);
        EXPECT_TRUE(started_) << error.toStdString();
        if (!started_) return;
        // "Tak" to the window's questions: a file's settings go into another site's module.
        boxes_.answer = QMessageBox::Yes;
        // Created only after the simulator has started, because the window finds its port through
        // the folder that the simulator announces to this process.
        window = std::make_unique<zb40::TForm1>(folder_.path());
        window->ButtonInitClick();
        EXPECT_TRUE(window->VaComm1->PortIsOpen());
    }
    // Members are destroyed in reverse order of declaration, which would leave the window,
    // declared first, until last. The reset destroys it while the simulator, its folder and the
    // box watcher still exist.
    ~WindowAtModule() { window.reset(); }

    // "Odczytaj", then "Zapisz" to `path`.
    void readAndSave(const QString &path) {
        // The port is already open from the constructor; the file then saved holds what this read
        // laid into the fields.
        window->Button34Click();
        window->SaveDialog1FileName = path;
        window->Zapis();
    }
    // "Załaduj" of `path`, then "Programuj".
    void loadAndProgram(const QString &path) {
        // The file name has to be set before Odczyt, which takes it from this member. Button1Click
        // then programs the fields as they stand, including PIN boxes that a test filled
        // beforehand.
        window->OpenDialog1FileName = path;
        window->Odczyt();
        window->Button1Click();
    }
    // The memory as the simulator holds it, not what the window believes it has written.
    QByteArray heldFrame() const { return sim_.heldFrame(); }
    bool started() const { return started_; }

    std::unique_ptr<zb40::TForm1> window;

private:
    MessageBoxWatcher boxes_;
    QTemporaryDir folder_;
    SimulatorProcess sim_;
    bool started_ = false;
};

// Adds a module to the private surroundings of CliTest. A test may call startModule several times;
// the tests' event counts always refer to the module started last.
class CliModuleTest : public CliTest {
protected:
    // A module for zb40ctl on COM1 of its own folder.
    void startModule(const QStringList &options = {}, const QByteArray &frame = {}) {
        // The assignment destroys the previous simulator before the new one is started, so two
        // modules never compete for the fixture.
        sim = std::make_unique<SimulatorProcess>(simulatorOptions(options, frame));
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }
    // Needs a module started earlier: sim is null until the first startModule.
    Outcome runAtModule(const QStringList &arguments) { return run(arguments, sim->portDir()); }

    QStringList backups(const QString &suffix) const {
        // Matches by ending, for example ".frame". The names begin with date and time, so sorting
        // by name gives the entries in order of time.
        return QDir(backupFolder()).entryList({"*" + suffix}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<SimulatorProcess> sim;
};

TEST_F(CliModuleTest, ReadGivesTheFileThatTheWindowSavesAfterOdczytaj) {
    // Each case gives the module's frame and the first three lines that zb40ctl has to print for
    // it.
    struct Case {
        const char *what;
        QByteArray frame;
        QString printed; // the state, version and network lines
    };
    // The positions given to withText count from 1: position 6 holds the state, 8 the firmware
    // version and 24 the flag byte with the network. The second case therefore changes three
    // separate places of the same canonical frame.
    const Case cases[] = {
        {"IDEA, state 55", kCanonical,
         QString::fromUtf8("Stan modułu: INIT\nWersja oprogramowania: 25\nSieć: IDEA\n")},
        // Network bits "11" select no network: the file selects none, as a fresh window's would.
        {"no network, old firmware", withText(withText(withText(kCanonical, 24, "EF"), 8, "24"), 6, "03"),
         QString::fromUtf8("Stan modułu: Z_PIN\nWersja oprogramowania: 24\nSieć: (brak wyboru)\n")},
        {"the simulator's own frame", SimulatorProcess::builtInFrame(),
         QString::fromUtf8("Stan modułu: 00\nWersja oprogramowania: 25\nSieć: PLUS\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString windowFile = folder.path() + "/okno.dan";
        {
            // The scope ends the window and its simulator before zb40ctl gets a module of its own
            // with the same frame.
            WindowAtModule window(c.frame);
            ASSERT_TRUE(window.started());
            window.readAndSave(windowFile);
        }
        startModule({}, c.frame);
        const QString file = folder.path() + "/modul.dan";
        const QString frameFile = folder.path() + "/modul.frame";
        const Outcome o = runAtModule({"read", "-p", "1", "-o", file, "--frame", frameFile});
        EXPECT_EQ(o.exit, 0) << o.err.toStdString();
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, c.printed + QString::fromUtf8("Ustawienia zapisane w %1\nPamięć modułu zapisana w %2\n").arg(file, frameFile));
        // The size is checked by itself, because the comparison below would also hold for two
        // files that are both empty.
        EXPECT_EQ(readAll(file).size(), 404);
        // The two files come from separate programs and separate simulators, so equality to the
        // byte shows that both decode a frame and encode a record alike.
        EXPECT_EQ(readAll(file), readAll(windowFile));
        // The --frame file is the memory exactly as received, without passing through the
        // settings.
        EXPECT_EQ(readAll(frameFile), c.frame);
        EXPECT_EQ(sim->eventCount("write request"), 0); // a read changes nothing in the module
    }
}

TEST_F(CliModuleTest, ProgramLeavesTheModuleHoldingWhatTheWindowsProgramujWrites) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    struct Case {
        const char *what;
        QStringList changePin; // zb40ctl's --change-pin; the window's CheckBox1 with OperPIN and NewPIN
    };
    for (const Case &c : {Case{"settings only", {}}, Case{"with a PIN change", {"4321", "8765"}}}) {
        SCOPED_TRACE(c.what);
        // The backup folder outlives a case. Without this the second case would find two entries
        // and fail the check for exactly one.
        QDir(backupFolder()).removeRecursively();
        QByteArray byWindow;
        {
            WindowAtModule window(kCanonical);
            ASSERT_TRUE(window.started());
            if (!c.changePin.isEmpty()) {
                // Set before the file is loaded, and the values have to survive the load: the
                // frame the window writes is compared below with one that holds "43218765".
                window.window->CheckBox1->setValue(true);
                window.window->OperPIN->setValue(c.changePin.at(0));
                window.window->NewPIN->setValue(c.changePin.at(1));
            }
            window.loadAndProgram(file);
            byWindow = window.heldFrame();
        }
        startModule({}, kCanonical);
        // The template's "Tel. klienta" is +48606000000 and the module's is +48605000000. --force
        // keeps the site check, which has tests of its own, out of this one.
        QStringList arguments{"program", "--force", "-p", "1", file};
        if (!c.changePin.isEmpty()) arguments << "--change-pin" << c.changePin;
        const Outcome o = runAtModule(arguments);
        EXPECT_EQ(o.exit, 0) << o.err.toStdString();
        // After a PIN change, which PIN reads the module now.
        EXPECT_TRUE(o.out.endsWith(c.changePin.isEmpty()
                                       ? QString::fromUtf8("Programowanie zakończone !\n")
                                       : QString::fromUtf8("Programowanie zakończone !\n"
                                                           "Zmianę PIN-u moduł wykona przy następnym uruchomieniu; do "
                                                           "tego czasu\nodczytuje go dotychczasowy PIN modułu (5826), "
                                                           "potem PIN 8765.\n")))
            << o.out.toStdString();
        // Without this the next comparison would also pass if neither program had written
        // anything.
        EXPECT_NE(byWindow, kCanonical);
        EXPECT_EQ(sim->heldFrame(), byWindow);
        // What neither writes: the tag, 5, the carried 20-23 and 260-261; the PIN
        // change only when asked for.
        const QByteArray held = sim->heldFrame();
        // QByteArray offsets count from 0 and frame positions from 1, so mid(19, 4) reads
        // positions 20-23 and mid(5, 2) reads positions 6-7.
        EXPECT_EQ(held.left(5), "DANEQ");
        EXPECT_EQ(held.mid(19, 4), "ABCD");
        EXPECT_EQ(held.right(2), "ZZ");
        // A PIN change is requested through the state field: 55 stays when none is asked for, 03
        // is written when one is.
        EXPECT_EQ(held.mid(5, 2), c.changePin.isEmpty() ? "55" : "03");
        // Positions 240-247 hold the present PIN followed by the new one, so 4321 and 8765 appear
        // as "43218765". Without a request the canonical digits stay.
        EXPECT_EQ(held.mid(239, 8), c.changePin.isEmpty() ? "11112222" : "43218765");

        // The backup holds the module's memory before the write, as a frame and as settings.
        const QStringList frames = backups(".frame");
        // Exactly one entry: a single program command makes a single backup.
        ASSERT_EQ(frames.size(), 1);
        EXPECT_TRUE(o.out.startsWith(QString::fromUtf8("Stan modułu sprzed programowania: %1/%2\n")
                                         .arg(backupFolder(), frames.front())));
        // The name carries date, time and port, as in 2026-12-16_101502_COM1.frame. The other
        // files of an entry share everything before the ending.
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_COM1\\.frame$").match(frames.front()).hasMatch())
            << frames.front().toStdString();
        EXPECT_EQ(readAll(backupFolder() + '/' + frames.front()), kCanonical);
        const QByteArray dan = readAll(backupFolder() + '/' + QString(frames.front()).replace(".frame", ".dan"));
        ASSERT_EQ(dan.size(), 404);
        // Thirteen bytes: the length byte 0x0C, which is 12, and then the twelve characters. The
        // frame holds only the nine digits 601000310; the "+48" is added when it is turned into
        // settings.
        EXPECT_EQ(dan.mid(0, 13), QByteArray("\x0c+48601000310")); // MaskEdit2 from positions 159-167
    }
}

TEST_F(CliModuleTest, TheWindowsProgramujBacksUpTheModuleToo) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    // The window runs inside the test process, so its backups go to this process's own data
    // location and not to the private folder that zb40ctl is given.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/kopie";
    // This location is not a temporary folder, so entries from an earlier run have to go before
    // one new entry can be expected.
    QDir(folder).removeRecursively();
    WindowAtModule window(kCanonical);
    ASSERT_TRUE(window.started());
    window.loadAndProgram(file);
    const QStringList frames = QDir(folder).entryList({"*_COM1.frame"}, QDir::Files);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(readAll(folder + '/' + frames.front()), kCanonical);
    EXPECT_TRUE(QFileInfo::exists(folder + '/' + QString(frames.front()).replace(".frame", ".dan")));
    // Shows that the write took place, so the backup compared above really is the state from
    // before it.
    EXPECT_NE(window.heldFrame(), kCanonical);
}

TEST_F(CliModuleTest, DryRunShowsWhatWouldChangeAndWritesNothing) {
    startModule({}, kCanonical);
    // The module's own settings: nothing would change.
    const QString own = folder.path() + "/modul.dan";
    // The file read here is also the input of the first dry run, so a failed read has to end the
    // test.
    ASSERT_EQ(runAtModule({"read", "-p", "1", "-o", own}).exit, 0);
    const Outcome same = runAtModule({"program", "--dry-run", "-p", "1", own});
    // With --dry-run the exit status tells the result: 0 when nothing would change, 1 when
    // something would.
    EXPECT_EQ(same.exit, 0);
    EXPECT_EQ(same.out, QString::fromUtf8("Programowanie niczego by nie zmieniło; nic nie wysłano.\n"));

    // The options stand after the file name here, unlike in the first dry run, so both orders are
    // tried. The site check does not stop a dry run either, although the template carries another
    // "Tel. klienta".
    const Outcome o = runAtModule({"program", "-p", "1", write("szablon.dan", templateRecord().bytes()), "--dry-run",
                                   "--change-pin", "4321", "8765"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_TRUE(o.out.contains(QString::fromUtf8("Sieć: IDEA → ERA\n"))) << o.out.toStdString();
    EXPECT_TRUE(o.out.endsWith(QString::fromUtf8("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z 4321 na 8765\n"
                                                 "Nic nie wysłano (--dry-run).\n")))
        << o.out.toStdString();
    // One simulator served the read and both dry runs, so this count covers all three commands.
    EXPECT_EQ(sim->eventCount("write request"), 0);
    EXPECT_EQ(sim->heldFrame(), kCanonical);
    // No write means no backup: even the folder is not created.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
}

TEST_F(CliModuleTest, ProgramRefusesAnotherSitesModuleUnlessForced) {
    startModule({}, kCanonical); // "Tel. klienta" +48605000000, "Główny tel. progr." +48601000310
    // Offset 0 is the record's MaskEdit2, shown as "Główny tel. progr.", and offset 137 is
    // MaskEditKlient, shown as "Tel. klienta". Both differ from the module, so the refusal has to
    // list two numbers.
    const QString siteA =
        write("obiekt-a.dan", templateRecord().text(0, "+48511111111").text(137, "+48606000001").bytes());
    const Outcome refused = runAtModule({"program", "-p", "1", siteA});
    // Status 3 means that the file was refused for this module. Standard output stays empty and
    // the whole explanation goes to standard error.
    EXPECT_EQ(refused.exit, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, QString::fromUtf8("zb40ctl: Moduł na porcie COM1 ma inne numery niż plik %1:\n"
                                             "  Tel. klienta: w module +48605000000, w pliku +48606000001\n"
                                             "  Główny tel. progr.: w module +48601000310, w pliku +48511111111\n"
                                             "To może być moduł innego obiektu; do modułu nic nie wysłano.\n"
                                             "Aby mimo to zaprogramować ten moduł ustawieniami z pliku, dodaj --force.\n")
                               .arg(siteA));
    EXPECT_EQ(sim->eventCount("write request"), 0);
    EXPECT_EQ(sim->heldFrame(), kCanonical);
    // The refusal comes before the backup is made, so a refused command leaves no history entry.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    const Outcome forced = runAtModule({"program", "-p", "1", siteA, "--force"});
    EXPECT_EQ(forced.exit, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.endsWith(QString::fromUtf8("Programowanie zakończone !\n"))) << forced.out.toStdString();
    // Offset 230 is position 231. The frame keeps nine digits without "+48", so +48606000001 is
    // found as "606000001".
    EXPECT_EQ(sim->heldFrame().mid(230, 9), "606000001");
    EXPECT_EQ(sim->heldFrame().mid(158, 9), "511111111");

    // A module not yet programmed for a site (both numbers at the default), and
    // a file that keeps the module's numbers, go in without --force.
    for (const QByteArray &frame : {withText(withText(kCanonical, 159, "000000000"), 231, "000000000"),
                                    withText(kCanonical, 231, "606000000")}) {
        // Each frame gets a fresh module, since the forced write above has already changed the
        // previous one.
        startModule({}, frame);
        const Outcome o = runAtModule({"program", "-p", "1", write("szablon.dan", templateRecord().bytes())});
        EXPECT_EQ(o.exit, 0) << o.err.toStdString();
        EXPECT_EQ(sim->heldFrame().mid(230, 9), "606000000");
    }
}

TEST_F(CliModuleTest, RestoreOntoAnotherSitesModuleIsRefusedUnlessForced) {
    // Differs from the canonical frame only in the two phone numbers. The parts that programming
    // carries over are equal, so the site check is what refuses the restore and not the check for
    // another module's backup.
    const QByteArray otherSite = withText(withText(kCanonical, 231, "707000002"), 159, "522222222");
    startModule({}, otherSite);
    const QString backup = write("obiekt.frame", kCanonical);
    // The backup is a copy written by the test and not an entry of the history, so restore has to
    // accept any path.
    const Outcome refused = runAtModule({"restore", backup, "-p", "1"});
    EXPECT_EQ(refused.exit, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, QString::fromUtf8("zb40ctl: Moduł na porcie COM1 ma inne numery niż wpis %1:\n"
                                             "  Tel. klienta: w module +48707000002, we wpisie +48605000000\n"
                                             "  Główny tel. progr.: w module +48522222222, we wpisie +48601000310\n"
                                             "To może być moduł innego obiektu; do modułu nic nie wysłano.\n"
                                             "Aby mimo to przywrócić ten stan, dodaj --force.\n")
                               .arg(backup));
    EXPECT_EQ(sim->eventCount("write request"), 0);
    // The refused restore must leave the other site's memory untouched, including the two numbers
    // that differ.
    EXPECT_EQ(sim->heldFrame(), otherSite);

    const Outcome forced = runAtModule({"restore", backup, "-p", "1", "--force"});
    EXPECT_EQ(forced.exit, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.endsWith(QString::fromUtf8("Programowanie zakończone !\n"))) << forced.out.toStdString();
    // A restore writes the backup as it is, so the whole frame can be compared and not just the
    // fields the window shows.
    EXPECT_EQ(sim->heldFrame(), kCanonical);
}

TEST_F(CliModuleTest, RestoreAfterABrokenWriteLeavesTheModuleAsItsBackup) {
    // The first write stops being acknowledged after position 100; later writes go well.
    startModule({"--stop-ack-after", "100", "--faulty-writes", "1", "--write-idle", "300"}, kCanonical);
    // The write covers positions 6 to 259, which is 254 characters. With acknowledgements up to
    // position 100 the program gets 95 of them confirmed and fails waiting for position 101.
    const Outcome broken = runAtModule({"program", "--force", "-p", "1", write("szablon.dan", templateRecord().bytes())});
    // Status 7 marks a write that began but did not end in a verified state, so the module may
    // hold a mixture of old and new settings.
    EXPECT_EQ(broken.exit, 7);
    const QStringList frames = backups(".frame");
    ASSERT_EQ(frames.size(), 1);
    const QString backup = backupFolder() + '/' + frames.front();
    // Three tenths of the write went by, then the message.
    EXPECT_TRUE(broken.err.startsWith("Programowanie: 10% (26/254, ")) << broken.err.toStdString();
    // Progress comes in tenths. The 95 confirmed characters are 37% of 254, so 10%, 20% and 30%
    // are printed. The first line says 26/254 because 25 characters are still below 10%.
    EXPECT_EQ(broken.err.count("Programowanie: "), 3);
    // Drops the three progress lines and keeps the rest, which has to match the message to the
    // last character.
    EXPECT_EQ(broken.err.section("\n", 3),
              QString::fromUtf8("zb40ctl: Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!\n"
                                "Moduł nie potwierdził znaku nr 101 w ciągu 2 s.\n"
                                "Moduł może mieć część nowych ustawień i jeszcze czekać na dalszą część\n"
                                "programowania. Przed następnym poleceniem odczekaj kilka sekund albo wyłącz\n"
                                "i włącz moduł.\n"
                                "Potem stan modułu sprzed programowania przywróci polecenie:\n"
                                "  zb40ctl restore %1 -p 1\n")
                  .arg(backup));

    // The module holds part of the write now.
    const QString partial = folder.path() + "/czesc.frame";
    // Saves the half-written memory, which is later the reference for the backup that the restore
    // makes.
    ASSERT_EQ(runAtModule({"read", "-p", "1", "-o", folder.path() + "/czesc.dan", "--frame", partial}).exit, 0);
    EXPECT_NE(readAll(partial), kCanonical);
    // Offset 101 is position 102. Position 101 itself was sent, although no acknowledgement came,
    // so it is left out of this comparison.
    EXPECT_EQ(readAll(partial).mid(101), kCanonical.mid(101)); // past position 101 nothing was sent

    const Outcome restored = runAtModule({"restore", backup, "-p", "1"});
    EXPECT_EQ(restored.exit, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.endsWith(QString::fromUtf8("Programowanie zakończone !\n"))) << restored.out.toStdString();
    EXPECT_EQ(sim->heldFrame(), kCanonical);
    EXPECT_EQ(readAll(backup), kCanonical);
    // The restore backed up what it overwrote: the partly written memory.
    QStringList after = backups(".frame");
    // With the first entry removed, the one that remains must be the entry made by the restore.
    after.removeOne(frames.front());
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(readAll(backupFolder() + '/' + after.front()), readAll(partial));
    // Both writes are in the history with what they wrote and how they ended.
    const QString brokenStem = backupFolder() + '/' + QString(frames.front()).chopped(6);
    const QString restoreStem = backupFolder() + '/' + QString(after.front()).chopped(6);
    EXPECT_EQ(readAll(brokenStem + ".wynik"), "przerwany na pozycji 101\n");
    // Ninety-six characters from offset 5 are positions 6 to 101. What the entry says was written
    // agrees there with what the module took in.
    EXPECT_EQ(readAll(brokenStem + ".zapis").mid(5, 96), readAll(partial).mid(5, 96)); // 6-101 reached the module
    EXPECT_EQ(readAll(restoreStem + ".zapis"), kCanonical);
    EXPECT_EQ(readAll(restoreStem + ".wynik"), "zweryfikowany\n");
    // The restore's entry names the entry it restored.
    EXPECT_EQ(readAll(restoreStem + ".przywraca"), QString(frames.front()).chopped(6).toUtf8() + "\n");

    // Restoring what the module holds writes nothing.
    const Outcome again = runAtModule({"restore", backup, "-p", "1"});
    // Status 0, as after a successful restore: the wanted state is there, even though nothing was
    // sent.
    EXPECT_EQ(again.exit, 0);
    EXPECT_EQ(again.out, QString::fromUtf8("Moduł zawiera już ten stan; nic nie wysłano.\n"));
    // One request came from the broken program command and one from the restore. The last restore
    // and the reads add none.
    EXPECT_EQ(sim->eventCount("write request"), 2);
}

// The lock files the serial port leaves while it is open ("LCK.." and the
// device's path with "_" for "/"), wherever the system keeps them.
QStringList lockFilesOf(const QString &device) {
    // The path /dev/pts/3, for example, gives the name "LCK.._dev_pts_3".
    const QString name = "LCK.." + QString(device).replace('/', '_');
    QStringList found;
    for (const QString &dir : {QString("/var/lock"), QString("/run/lock"), QDir::tempPath()}) {
        const QFileInfo file(dir + '/' + name);
        // On many systems /var/lock is a link to /run/lock. Comparing canonical paths counts a
        // lock file reached through both only once, which the checks for exactly one file need.
        if (file.exists() && !found.contains(file.canonicalFilePath())) found << file.canonicalFilePath();
    }
    return found;
}

// zb40ctl program running at the module, its standard error read as it comes.
class RunningProgram {
public:
    // The read channel is set to standard error because waitForReadyRead wakes only for the
    // current channel; with the default, progress lines would not end the wait.
    RunningProgram(const QProcessEnvironment &env, const QStringList &arguments) {
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        zb40test::startTestProgram(process, QStringLiteral(ZB40CTL_EXECUTABLE), arguments);
    }
    // Waits until standard error holds `text`.
    bool waitFor(const QByteArray &text) {
        while (!err.contains(text) && process.waitForReadyRead(15000)) err += process.readAllStandardError();
        // False means that the process ended or sent nothing new for 15 s. The collected text is
        // never cleared, so a text that arrived earlier is found at once without waiting.
        return err.contains(text);
    }
#ifdef _WIN32
    void interrupt() { ADD_FAILURE() << "Ctrl+C from outside: POSIX only (Windows: the platform tests' console cases)"; }
#else
    // The signal goes to this one process, and the test program itself is not interrupted.
    void interrupt() { ::kill(pid_t(process.processId()), SIGINT); }
#endif
    // Waits for the end; the exit status, or -1 when it did not end by itself.
    int finish() {
        // Has to be called before out is read, since standard output is collected only here. A
        // crash and a timeout both give -1, which none of the expected exit statuses equals.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return -1;
        // Adds what arrived after the last waitFor, so err then holds the complete standard error.
        err = consoleLines(err + process.readAllStandardError());
        out = consoleLines(process.readAllStandardOutput());
        return process.exitCode();
    }
    QProcess process;
    QByteArray err;
    QByteArray out;
};

TEST_F(CliModuleTest, EveryWayAWriteEndsIsRecordedInItsHistoryEntry) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    struct Case {
        const char *what;
        QStringList module; // the simulator's fault
        int exit;
        QByteArray outcome; // the entry's .wynik
        bool advice;        // the message tells to wait or switch the module off and on
    };
    const Case cases[] = {
        {"verified", {}, 0, "zweryfikowany\n", false},
        {"no \"O\"", {"--write-answer", ""}, 5, "brak „O”\n", false},
        {"read-back differs", {"--readback-diff", "200"}, 7, "odczyt po zapisie różny\n", true},
        {"line lost", {"--hangup-after", "50"}, 4, "utracone połączenie\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case counts on finding exactly one entry, so those of the case before have to go.
        QDir(backupFolder()).removeRecursively();
        startModule(c.module, kCanonical);
        const Outcome o = runAtModule({"program", "--force", "-p", "1", file});
        EXPECT_EQ(o.exit, c.exit) << o.err.toStdString();
        const QStringList frames = backups(".frame");
        ASSERT_EQ(frames.size(), 1);
        const QString stem = backupFolder() + '/' + QString(frames.front()).chopped(6);
        EXPECT_EQ(readAll(stem + ".frame"), kCanonical);
        // The frame to be written is on record even when the module never accepted the write
        // request, as in the case without "O".
        EXPECT_EQ(readAll(stem + ".zapis").left(5), "DANEQ");
        // The two frames of an entry must differ: .frame is the memory before the write, .zapis is
        // what was to replace it.
        EXPECT_NE(readAll(stem + ".zapis"), kCanonical);
        // The outcome file tells the endings apart more finely than the exit status does: a broken
        // write and a differing read-back both exit with 7.
        EXPECT_EQ(readAll(stem + ".wynik"), c.outcome);
        EXPECT_EQ(o.err.contains(QString::fromUtf8("Przed następnym poleceniem odczekaj kilka sekund albo wyłącz\n"
                                                   "i włącz moduł.\n")),
                  c.advice)
            << o.err.toStdString();
        // The restore command is offered in the same cases as the advice to wait. After a verified
        // write or a missing "O" there is no half-written module to bring back.
        EXPECT_EQ(o.err.contains(QStringLiteral("zb40ctl restore %1.frame -p 1").arg(stem)), c.advice);
    }
}

TEST_F(CliModuleTest, CtrlCDuringAWriteLetsItFinishSoThatAnImmediateRestoreBringsTheModuleBack) {
    // The module keeps a write broken off open until 3 s of silence (the simulator's default).
    startModule({"--ack-delay", "20"}, kCanonical); // about 5 s for the whole write
    // The delay of 20 ms for each of 254 characters gives the test time to interrupt a write that
    // is still going on.
    RunningProgram program(environment(sim->portDir()), {"program", "--force", "-p", "1", write("szablon.dan", templateRecord().bytes())});
    // The first tenth is reported at 26 of 254 characters, so the signal comes in the middle of
    // the write.
    ASSERT_TRUE(program.waitFor("Programowanie: 10%")) << program.err.toStdString();
    EXPECT_EQ(lockFilesOf(sim->linkPath()).size(), 1); // the port is open: the check below can see a release
    program.interrupt();
    // 130 is the usual shell status for an end by Ctrl+C, 128 plus signal number 2. It is given
    // here although the write was completed and verified.
    EXPECT_EQ(program.finish(), 130);

    const QStringList frames = backups(".frame");
    ASSERT_EQ(frames.size(), 1);
    const QString before = backupFolder() + '/' + frames.front();
    const QString stem = QString(frames.front()).chopped(6);
    const QString undo = QStringLiteral("zb40ctl restore %1 -p 1").arg(before);
    const QString err = QString::fromUtf8(program.err);
    EXPECT_TRUE(err.contains(QString::fromUtf8(
        "zb40ctl: Ctrl+C: programowanie trwa do końca i jest sprawdzane odczytem,\n"
        "potem program się zakończy. Drugie Ctrl+C przerywa je od razu,\n"
        "ale moduł zostaje wtedy w połowie programowania i może potraktować\n"
        "następne zapytanie jako dalszą część danych.\n"
        "Stan sprzed programowania przywraca polecenie:\n"
        "  %1\n").arg(undo)))
        << err.toStdString();
    EXPECT_TRUE(err.contains("Programowanie: 100% (254/254, ")) << err.toStdString();
    EXPECT_TRUE(err.endsWith(QString::fromUtf8("zb40ctl: Przerwano (Ctrl+C): programowanie dokończono i sprawdzono "
                                               "odczytem;\nmoduł ma nowe ustawienia.\nStan modułu sprzed programowania "
                                               "przywraca polecenie:\n  %1\n")
                                 .arg(undo)))
        << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(program.out).endsWith(QString::fromUtf8("Programowanie zakończone !\n")));
    // The module's own view: the write reached its last character despite the interrupt.
    EXPECT_EQ(sim->eventCount("write complete"), 1);
    // An empty list shows that the port was released. It proves something only because the same
    // function found one lock file while the port was open.
    EXPECT_EQ(lockFilesOf(sim->linkPath()), QStringList());
    // The entry: the module before, the frame written, verified.
    EXPECT_EQ(readAll(before), kCanonical);
    // After an interrupt that lets the write finish, the recorded frame and the module's memory
    // have to be the same.
    EXPECT_EQ(readAll(backupFolder() + '/' + stem + ".zapis"), sim->heldFrame());
    EXPECT_EQ(readAll(backupFolder() + '/' + stem + ".wynik"), "zweryfikowany\n");

    // At once, as the message says: the module is byte for byte as before.
    const Outcome restored = runAtModule({"restore", before, "-p", "1"});
    EXPECT_EQ(restored.exit, 0) << restored.err.toStdString();
    EXPECT_EQ(sim->heldFrame(), kCanonical);
    EXPECT_EQ(sim->eventCount("write abandoned at position 6"), 0);
}

TEST_F(CliModuleTest, ASecondCtrlCStopsTheWriteAfterTheCurrentCharacterWithAWarning) {
    startModule({"--ack-delay", "20"}, kCanonical);
    RunningProgram program(environment(sim->portDir()), {"program", "--force", "-p", "1", write("szablon.dan", templateRecord().bytes())});
    ASSERT_TRUE(program.waitFor("Programowanie: 10%")) << program.err.toStdString();
    program.interrupt();
    // The second signal waits for the answer to the first. Pending signals of the same kind are
    // not queued, so two sent in quick succession could arrive as one.
    ASSERT_TRUE(program.waitFor("Drugie Ctrl+C przerywa je od razu")) << program.err.toStdString();
    program.interrupt();
    // Status 7 and not 130: an unfinished write counts for more than the interruption that caused
    // it.
    EXPECT_EQ(program.finish(), 7);

    const QStringList frames = backups(".frame");
    ASSERT_EQ(frames.size(), 1);
    const QString before = backupFolder() + '/' + frames.front();
    const QString stem = QString(frames.front()).chopped(6);
    const QString err = QString::fromUtf8(program.err);
    EXPECT_TRUE(err.contains(QString::fromUtf8("zb40ctl: Drugie Ctrl+C: programowanie zostanie przerwane po bieżącym znaku.\n"
                                               "Moduł zostanie w połowie programowania i może potraktować następne\n"
                                               "zapytanie (także odczyt) jako dalszą część danych.\n")))
        << err.toStdString();
    // Takes what follows the last "zb40ctl: ". The restore command inside the message has no colon
    // after the name and so does not split it.
    const QString message = err.section("zb40ctl: ", -1);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Przerwano (Ctrl+C po raz drugi) po znaku nr "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromUtf8(
        " z 254 znaków).\n"
        "Moduł może mieć część nowych ustawień i jeszcze czekać na dalszą część\n"
        "programowania. Przed następnym poleceniem odczekaj kilka sekund albo wyłącz\n"
        "i włącz moduł.\n"
        "Potem stan modułu sprzed programowania przywróci polecenie:\n"
        "  zb40ctl restore %1 -p 1\n").arg(before)))
        << message.toStdString();
    EXPECT_EQ(sim->eventCount("write complete"), 0);
    EXPECT_EQ(lockFilesOf(sim->linkPath()), QStringList());
    // The write stopped where the message and the entry say: one character past the last acknowledged.
    const int position = message.section(' ', 8, 8).toInt();
    // The signal was sent after at least 26 characters. The first goes to position 6, so the 26th
    // is at position 31; stopping at 259 or later would mean that the write had finished.
    EXPECT_GE(position, 31);
    EXPECT_LT(position, 259);
    const QByteArray received = sim->receivedBytes();
    // Counts the bytes received after the five characters of the write request. Writing starts at
    // position 6, so a stop after position 31 means 31 - 5 = 26 characters.
    EXPECT_EQ(received.size() - (received.indexOf("#*ZP#") + 5), position - 5);
    EXPECT_EQ(readAll(backupFolder() + '/' + stem + ".wynik"),
              QStringLiteral("przerwany Ctrl+C po pozycji %1\n").arg(position).toUtf8());

    // As the message advises: a few seconds' wait, then the restore brings the module back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->log().contains("event write abandoned"); }, 10000));
    const Outcome restored = runAtModule({"restore", before, "-p", "1"});
    EXPECT_EQ(restored.exit, 0) << restored.err.toStdString();
    EXPECT_EQ(sim->heldFrame(), kCanonical);
}

TEST_F(CliModuleTest, ASecondCtrlCAfterEveryCharacterWasSentEndsTheReadBack) {
    startModule({"--ack-delay", "5"}, kCanonical);
    // With 5 ms for each character the write takes somewhat more than a second, since the
    // interrupt is wanted only after it.
    RunningProgram program(environment(sim->portDir()), {"program", "--force", "-p", "1", write("szablon.dan", templateRecord().bytes())});
    // The read-back waits about 1 s for the module's answer: both Ctrl+C come within it.
    ASSERT_TRUE(program.waitFor("Programowanie: 100% (254/254")) << program.err.toStdString();
    program.interrupt();
    // The first Ctrl+C is answered with a different text at this stage, which shows that the
    // program knows all characters are confirmed.
    ASSERT_TRUE(program.waitFor("Drugie Ctrl+C przerywa sprawdzanie.")) << program.err.toStdString();
    program.interrupt();
    // Status 7 again: the characters were accepted, but the result was not verified.
    EXPECT_EQ(program.finish(), 7);

    const QStringList frames = backups(".frame");
    ASSERT_EQ(frames.size(), 1);
    const QString before = backupFolder() + '/' + frames.front();
    const QString err = QString::fromUtf8(program.err);
    EXPECT_TRUE(err.contains(QString::fromUtf8("zb40ctl: Ctrl+C: wszystkie znaki są już wysłane i potwierdzone; trwa\n"
                                               "sprawdzanie odczytem, potem program się zakończy.\n"
                                               "Drugie Ctrl+C przerywa sprawdzanie.\n")))
        << err.toStdString();
    // Every character was acknowledged: no claim that the frame was cut short.
    EXPECT_TRUE(err.endsWith(QString::fromUtf8(
        "zb40ctl: Przerwano (Ctrl+C) sprawdzanie odczytem: moduł potwierdził wszystkie znaki,\n"
        "ale nie sprawdzono, co zawiera.\n"
        "Moduł mógł jeszcze odpowiadać na odczyt: odczekaj kilka sekund, potem sprawdź\n"
        "jego ustawienia poleceniem zb40ctl read.\n"
        "Stan modułu sprzed programowania przywraca polecenie:\n"
        "  zb40ctl restore %1 -p 1\n").arg(before)))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromUtf8("dalszą część"))) << err.toStdString();
    // Recorded as its own outcome: not checked, rather than a difference found.
    EXPECT_EQ(readAll(QString(before).replace(".frame", ".wynik")), "niesprawdzony\n");
    // Runs without a port folder, since the history is read from files alone. The command line and
    // the .wynik file have to tell the same outcome.
    const Outcome listed = run({"history", "--json"});
    // Index 0 is the only entry, as the check for one backup above has established.
    const QJsonObject entry = QJsonDocument::fromJson(listed.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(entry.value("outcome").toString(), "Unverified");
    EXPECT_EQ(entry.value("outcomeText").toString(), QString::fromUtf8("sprawdzanie przerwane klawiszami Ctrl+C"));
    EXPECT_EQ(sim->eventCount("write complete"), 1); // the module holds the whole frame written
    EXPECT_EQ(lockFilesOf(sim->linkPath()), QStringList());
}

TEST_F(CliModuleTest, CtrlCBeforeTheWriteEndsAtOnceWithThePortClosedAndNothingSent) {
    startModule({"--silent"}, kCanonical); // the read waits for an answer that never comes
    RunningProgram program(environment(sim->portDir()), {"program", "--force", "-p", "1", write("szablon.dan", templateRecord().bytes())});
    // Waits for the simulator's report and not for program output, because zb40ctl prints nothing
    // while it waits for an answer. qWaitFor keeps the event loop running in the meantime.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->eventCount("read request") >= 1; }, 10000));
    EXPECT_EQ(lockFilesOf(sim->linkPath()).size(), 1);
    program.interrupt();
    // The same status as an interrupted write that was completed: in both cases nothing is left
    // half done.
    EXPECT_EQ(program.finish(), 130);
    EXPECT_EQ(QString::fromUtf8(program.err), QString::fromUtf8("zb40ctl: Przerwano (Ctrl+C); do modułu nic nie wysłano.\n"));
    EXPECT_EQ(program.out, "");
    EXPECT_EQ(lockFilesOf(sim->linkPath()), QStringList());
    // A silent module is normally asked 12 times, so a single request shows that the interrupt
    // also ended the repetitions.
    EXPECT_EQ(sim->eventCount("read request"), 1); // the read ended there
    EXPECT_EQ(sim->eventCount("write request"), 0);
    // The backup is made from the memory that was read; with no answer there is nothing to keep
    // and no folder appears.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
}

TEST_F(CliModuleTest, BadInputGivesItsMessageAndExitStatus) {
    startModule({}, kCanonical);
    const QString dir = sim->portDir();
    const QString good = write("szablon.dan", templateRecord().bytes());
    Record unencodable = templateRecord();
    unencodable.index(176, 99); // test period hours: no entry
    // Index 99 can be stored in the file but has no entry in the list, so the file loads and is
    // refused only when it has to become a frame.
    const QString bad = write("zly.dan", unencodable.bytes());
    const QString shortBackup = write("krotka.frame", kCanonical.left(200));
    const QString foreign = write("obca.frame", withText(kCanonical, 1, "INNE"));
    // "G" is not a hexadecimal digit, so the field at position 10 cannot be decoded although tag
    // and length are right.
    const QString damaged = write("zepsuta.frame", withText(kCanonical, 10, "G1"));
    // Positions 260-261 are carried over by programming and hold "ZZ" in this module. "YY" there
    // marks the backup as another module's.
    const QString otherModule = write("inny.frame", withText(kCanonical, 260, "YY"));
    // Another wrong length for the sake of the grammar: Polish says "22 znaki" but "200 znaków".
    const QString tinyBackup = write("mala.frame", kCanonical.left(22));
    // Shares its stem with the settings file below, so the message for the .dan file can name this
    // .frame as the one to restore.
    const QString entryFrame = write("2026-12-16_101502_COM1.frame", kCanonical);
    const QString entrySettings = write("2026-12-16_101502_COM1.dan", QByteArray(404, '\0'));
    // Has no .frame beside it, so the advice stays general. The capital letters check that the
    // ending is recognised in either case.
    const QString settingsOnly = write("ustawienia.DAN", QByteArray(404, '\0'));
    // Builds the text shared by the backups that are refused as unreadable; only the path and the
    // reason differ.
    const auto notABackup = [](const QString &path, const char *why) {
        return QString::fromUtf8("zb40ctl: Plik %1 nie jest zapisaną pamięcią modułu ZB40: %2;\n"
                                 "do modułu nic nie wysłano.\n")
            .arg(path, QString::fromUtf8(why));
    };
    struct Case {
        const char *what;
        QStringList arguments;
        int exit;
        QString err;
    };
    // The statuses group the causes: 2 for a wrong command line, 3 for a file that cannot be used,
    // 4 for a port that does not open and 6 for a wrong PIN.
    const Case cases[] = {
        {"no device", {"read", "-p", "5", "-o", folder.path() + "/x.dan"}, 4,
         QString::fromUtf8("zb40ctl: Nie można otworzyć portu COM5: Invalid port number (COM5)\n"
                           "Urządzenie portu COM5: %1/COM5\n"
                           "Sprawdź kabel modułu; porty i ich urządzenia pokazuje zb40ctl ports.\n").arg(dir)},
        {"wrong PIN", {"show", "com:1", "--pin", "1234"}, 6,
         QString::fromUtf8("zb40ctl: Błędny kod PIN... popraw i spróbuj ponownie !\n"
                           "PIN modułu na porcie COM1 jest inny niż 1234: podaj właściwy w opcji --pin.\n")},
        {"wrong PIN of letters", {"show", "com:1", "--pin", "Ab-ż"}, 6,
         QString::fromUtf8("zb40ctl: Błędny kod PIN... popraw i spróbuj ponownie !\n"
                           "PIN modułu na porcie COM1 jest inny niż Ab-ż: podaj właściwy w opcji --pin.\n")},
        {"settings that cannot be written", {"program", "-p", "1", bad}, 3,
         QString::fromUtf8("zb40ctl: Nie można zaprogramować ustawień z pliku %1; do modułu nic nie wysłano.\n"
                           "Wczytaj plik w oknie („Załaduj”), wybierz wartość w polu „Okres testu”\n"
                           "i zapisz go („Zapisz”).\n")
             .arg(bad)},
        {"short backup", {"restore", shortBackup, "-p", "1"}, 3, notABackup(shortBackup, "ma 200 znaków zamiast 261")},
        {"tiny backup", {"restore", tinyBackup, "-p", "1"}, 3, notABackup(tinyBackup, "ma 22 znaki zamiast 261")},
        {"an entry's settings file", {"restore", entrySettings, "-p", "1"}, 3,
         QString::fromUtf8("zb40ctl: Plik %1 to plik ustawień,\na zb40ctl restore przywraca całą pamięć modułu; do "
                           "modułu nic nie wysłano.\nPodaj plik .frame tego wpisu:\n  %2\n")
             .arg(entrySettings, entryFrame)},
        {"a settings file", {"restore", settingsOnly, "-p", "1"}, 3,
         QString::fromUtf8("zb40ctl: Plik %1 to plik ustawień,\na zb40ctl restore przywraca całą pamięć modułu; do "
                           "modułu nic nie wysłano.\nPodaj plik .frame wpisu historii (zb40ctl history --long) albo "
                           "zaprogramuj\nustawienia poleceniem zb40ctl program.\n")
             .arg(settingsOnly)},
        {"foreign backup", {"restore", foreign, "-p", "1"}, 3, notABackup(foreign, "nie zaczyna się od „DANE”")},
        {"damaged backup", {"restore", damaged, "-p", "1"}, 3, notABackup(damaged, "nieczytelne ustawienie „Czas przełączenia na numer dodatkowy”")},
        {"another module's backup", {"restore", otherModule, "-p", "1"}, 3,
         QString::fromUtf8("zb40ctl: Plik %1 nie pochodzi z tego modułu: początek albo koniec\n"
                           "pamięci modułu, których programowanie nie zmienia, są w module inne;\n"
                           "do modułu nic nie wysłano.\n")
             .arg(otherModule)},
        {"PIN change without digits", {"program", "-p", "1", good, "--change-pin", "12", "3456"}, 2,
         QString::fromUtf8("zb40ctl: program: dotychczasowy PIN karty SIM ma mieć cztery cyfry, a jest „12”\n"
                           "Pomoc: zb40ctl program --help\n")},
        {"PIN change without its values", {"program", "-p", "1", good, "--change-pin", "1234"}, 2,
         QString::fromUtf8("zb40ctl: program: --change-pin wymaga dwóch PIN-ów: dotychczasowego PIN-u karty SIM\n"
                           "i docelowego PIN-u modułu i karty SIM\n"
                           "Pomoc: zb40ctl program --help\n")},
        {"no port", {"read", "-o", folder.path() + "/x.dan"}, 2,
         QString::fromUtf8("zb40ctl: read: podaj port modułu: -p N\nPomoc: zb40ctl read --help\n")},
        {"short PIN", {"read", "-p", "1", "--pin", "58", "-o", "x.dan"}, 2,
         QString::fromUtf8("zb40ctl: read: PIN modułu ma mieć cztery znaki, a jest „58”\nPomoc: zb40ctl read --help\n")},
        {"PIN outside code page 1250", {"read", "-p", "1", "--pin", "12жж", "-o", "x.dan"}, 2,
         QString::fromUtf8("zb40ctl: read: PIN modułu ma mieć cztery znaki, a jest „12жж”\nPomoc: zb40ctl read --help\n")},
    };
    // All cases run at the same module, so the checks after the loop hold for every one of them
    // together.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.arguments, dir);
        EXPECT_EQ(o.exit, c.exit);
        EXPECT_EQ(o.err, c.err);
        // Errors go to standard error alone, so that redirected output never contains a message.
        EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(sim->eventCount("write request"), 0);
    EXPECT_EQ(sim->heldFrame(), kCanonical);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/x.dan"));
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    // A port that another program holds.
    QProcess holder;
    holder.setProcessEnvironment(environment(dir));
    zb40test::startTestProgram(holder, QStringLiteral(ZB40_PORT_HOLDER), {"vacomm", "1"});
    // The holder's first output is taken as the sign that it has the port. Starting zb40ctl
    // earlier would leave open which of the two gets it.
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    const Outcome held = run({"program", "-p", "1", good}, dir);
    EXPECT_EQ(held.exit, 4);
    EXPECT_EQ(held.err, QString::fromUtf8("zb40ctl: Nie można otworzyć portu COM1: Can't open device COM1\n"
                                          "Urządzenie portu COM1: %1/COM1\n"
                                          "Sprawdź kabel modułu; porty i ich urządzenia pokazuje zb40ctl ports.\n").arg(dir));
    // The holder ends when its standard input is closed, and this releases the port for the
    // command below.
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(5000));

    // A short settings file is programmed as far as it goes, with the notice naming it.
    const QString shortFile = write("stary.dan", templateRecord().bytes().left(378));
    // Uses --force because the template's "Tel. klienta" differs from the module's; only the
    // notice about the length is of interest here.
    const Outcome shortOne = run({"program", "--force", "-p", "1", shortFile}, dir);
    EXPECT_EQ(shortOne.exit, 0);
    EXPECT_TRUE(shortOne.err.startsWith(QString::fromUtf8("zb40ctl: uwaga: plik ustawień %1 jest niepełny\n(378 z 404 "
                                                          "bajtów)")
                                            .arg(shortFile)))
        << shortOne.err.toStdString();
}

TEST_F(CliModuleTest, ASilentModuleAndAFrameThatIsNoSettingsEndWithNoAnswer) {
    startModule({"--silent"});
    // A diff also has to read the module, so a silent one stops it in the same way as any read.
    const Outcome silent = runAtModule({"diff", write("szablon.dan", templateRecord().bytes()), "com:1"});
    EXPECT_EQ(silent.exit, 5);
    EXPECT_EQ(silent.err, QString::fromUtf8("zb40ctl: Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz\n"
                                            "Moduł na porcie COM1 nie odpowiedział na 12 zapytań.\n"
                                            "Sprawdź kabel i zasilanie modułu.\n"));
    // The number of requests the simulator saw has to agree with the 12 that the message names.
    EXPECT_EQ(sim->eventCount("read request"), 12);

    startModule({}, withText(kCanonical, 1, "DANA"));
    // The module answers this time, but the tag reads "DANA". The status is 5 as for silence,
    // while the text tells the two apart.
    const Outcome untagged = runAtModule({"read", "-p", "1", "-o", folder.path() + "/x.dan"});
    EXPECT_EQ(untagged.exit, 5);
    EXPECT_EQ(untagged.err, QString::fromUtf8("zb40ctl: Błędne dane z modułu ! Spróbuj jeszcze raz\n"
                                              "Odpowiedź modułu nie zaczyna się od znacznika „DANE”.\n"));
    // The output file is not created before the answer has proved usable, so a failed read leaves
    // no empty or partial file.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/x.dan"));

    // A field that does not decode is named by the window's label.
    startModule({}, withText(kCanonical, 140, "G1"));
    // "G1" at position 140 damages only the CLIP lists; the rest of the frame still decodes, so
    // the message can name the one field.
    const Outcome unreadable = runAtModule({"read", "-p", "1", "-o", folder.path() + "/x.dan"});
    EXPECT_EQ(unreadable.exit, 5);
    EXPECT_EQ(unreadable.err, QString::fromUtf8("zb40ctl: Błędne dane z modułu ! Spróbuj jeszcze raz\n"
                                                "Nieczytelne ustawienia w odpowiedzi modułu:\n"
                                                "„Czas trwania CLIP”.\n"));
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/x.dan"));
}

TEST_F(CliModuleTest, APortIsOpenedWithThePortMapsProblemsTold) {
    startModule({}, kCanonical);
    // Port 1 through the map (no ZB40_PORT_DIR), after a line the map skips.
    writeMap("9=/dev/ttyS0\n1=" + sim->linkPath().toUtf8() + "\n");
    const QString skipped = QString::fromUtf8("zb40ctl: uwaga: w mapie portów %1 pominięto wiersze z błędami:\n"
                                              "zb40ctl: uwaga: wiersz 1: przed „=” ma być numer portu od 1 do 8, "
                                              "a jest „9”\n")
                                .arg(mapPath);
    const QString file = folder.path() + "/modul.dan";
    // The order matters: the first command writes the file that the last one compares with the
    // module. Those are the module's own settings, so the dry run changes nothing and ends with 0.
    for (const QStringList &arguments : {QStringList{"read", "-p", "1", "-o", file}, QStringList{"show", "com:1"},
                                         QStringList{"program", "-p", "1", "--dry-run", file}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Given no port folder, run removes ZB40_PORT_DIR from the surroundings, and port 1 can be
        // found only through the map.
        const Outcome o = run(arguments);
        EXPECT_EQ(o.exit, 0) << o.err.toStdString();
        EXPECT_EQ(o.err, skipped);
    }
    // Two modules in one command: told once.
    const Outcome twice = run({"diff", "com:1", "com:1"});
    EXPECT_EQ(twice.exit, 0);
    EXPECT_EQ(twice.err, skipped);
    // Nothing to report: nothing said.
    writeMap("1=" + sim->linkPath().toUtf8() + "\n");
    EXPECT_EQ(run({"show", "com:1"}).err, "");

    // A map that cannot be read: said before what opening the port then gives.
    QFile::setPermissions(mapPath, {});
    // Taking away all permissions does not stop the superuser, so in that case zb40ctl runs under
    // another user ID for which the file really is unreadable.
    const Outcome unreadable = run({"read", "-p", "1", "-o", file}, {}, runningAsSuperuser()); // the superuser reads it
    EXPECT_NE(unreadable.exit, 0);
    // Only the beginning is compared, since the reason after the colon comes from the system and
    // can differ.
    EXPECT_TRUE(unreadable.err.startsWith(QString::fromUtf8("zb40ctl: uwaga: nie można odczytać mapy portów %1: ")
                                              .arg(mapPath)))
        << unreadable.err.toStdString();
    // The last part, "zb40ctl: " on a new line, shows that the error from opening the port follows
    // the notice about the map.
    EXPECT_TRUE(unreadable.err.contains(QString::fromUtf8(".\nMapa nie jest używana: popraw albo usuń ten plik.\nzb40ctl: ")))
        << unreadable.err.toStdString();
}

} // namespace
