// Pictures of the program for its documentation, taken on an X display
// (scripts/screenshot.sh, scripts/history-screenshot.sh run it under Xvfb):
//   zb40-screenshots window ID OUT.png   the X window ID as it is on the screen
//   zb40-screenshots history OUT.png     the dialog "Historia programowania"
//                                        with a few entries of two sites
//   zb40-screenshots boxes FOLDER        the boxes that "Programuj", a short
//                                        settings file and a port error show,
//                                        one FOLDER/NAME.png each
//   zb40-screenshots ports WINDOW.png CHOOSER.png
//                                        the window with "Porty…" and the port
//                                        chooser over a laptop's list of ports
// The history is made in a temporary data folder; nothing of the user's is
// read or written.
#include "BuiltInFrame.h"

#include "app/ErrorHandler.h"
#include "app/HistoryDialog.h"
#include "app/MessageBoxes.h"
#include "app/ModuleCommandTexts.h"
#include "app/PortChooser.h"
#include "app/TForm1.h"
#include "core/SettingsAfterRead.h"
#include "files/HistoryModel.h"
#include "link/EVaCommError.h"
#include "core/ParameterFrame.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"
#include "link/SystemPorts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Returns 2, so that a script can tell a bad call from a picture that failed, which gives 1.
int usage() {
    std::fprintf(stderr, "usage: zb40-screenshots window ID OUT.png | history OUT.png | boxes FOLDER | ports WINDOW.png CHOOSER.png\n");
    return 2;
}

// A failed grab arrives as a null pixmap and is reported in the same way as a file that cannot be
// written.
bool save(const QPixmap &picture, const QString &path) {
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot take or save %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Every frame starts from the same built-in one, so two results differ only through the settings
// encoded into them.
QByteArray frameWith(const zb40::ModuleSettings &settings) {
    return QByteArray::fromStdString(zb40::encodeFrame(zb40sim::builtInFrame(), settings));
}

// Writes one finished history entry with a chosen time and returns its stem, by which a later
// entry can name it in `restores`. The folder is looked up on each call, so XDG_DATA_HOME must
// already point to the temporary folder.
QString record(const QByteArray &before, const QByteArray &written, const QDateTime &when, const QString &port,
               zb40::WriteEnd end, const QString &restores = {}) {
    zb40::HistoryRecorder entry = zb40::HistoryRecorder::begin(zb40::moduleBackupFolder(), before, written, port, when);
    if (!restores.isEmpty()) entry.markAsRestoreOf(restores);
    entry.finish(end);
    return entry.entry().stem;
}

// Makes four entries: a verified write for the house, then for the shop a write that broke off,
// the restore that undid it and the same write done successfully. They are recorded before the
// dialog reloads its list.
int history(const QString &out) {
    using namespace zb40;
    QTemporaryDir data, program;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    ModuleSettings shop;
    shop.MaskEditKlient = "+48601234567";
    shop.MaskEdit2 = "+48512345678";
    shop.RadioPLUS = true;
    // The later settings start as a copy, so an entry's changes are just the fields assigned
    // below.
    ModuleSettings shopLater = shop;
    shopLater.LimitSms = 3;
    shopLater.CzasBlok = 29;
    shopLater.MaskEditZapas = "+48698765432";
    shopLater.RadioButton1 = true;
    shopLater.RadioButton2 = false;
    ModuleSettings house;
    house.MaskEditKlient = "+48722000111";
    house.MaskEdit2 = "+48511000222";
    house.RadioERA = true;
    ModuleSettings houseLater = house;
    houseLater.RodzTest = 2;
    houseLater.CzasTestGodz = 24;

    // A fixed day keeps the picture the same on each run. The entries fall on 10, 15 (two of them)
    // and 16 December.
    const QDate day(2026, 12, 16);
    record(frameWith(house), frameWith(houseLater), QDateTime(day.addDays(-6), QTime(8, 52, 40)), "COM1",
           {WriteEnd::Verified});
    // The stem is kept because the next entry is marked as the restore of this one.
    const QString broken = record(frameWith(shop), frameWith(shopLater), QDateTime(day.addDays(-1), QTime(14, 40, 31)),
                                  "COM3", {WriteEnd::CharacterTimedOut, 137});
    // The frames are swapped here: the shop goes back from the later settings to the earlier ones.
    record(frameWith(shopLater), frameWith(shop), QDateTime(day.addDays(-1), QTime(14, 42, 5)), "COM3",
           {WriteEnd::Verified}, broken);
    record(frameWith(shop), frameWith(shopLater), QDateTime(day, QTime(10, 15, 2)), "COM3", {WriteEnd::Verified});

    TForm1 window(program.path());
    window.show();
    HistoryDialog *dialog = window.historyDialog();
    dialog->reload();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog)) return 1;
    QTest::qWait(1500); // let it paint
    // The grab copies what the screen shows at that moment, so a dialog not yet painted would come
    // out blank or half drawn.
    return save(dialog->screen()->grabWindow(dialog->winId()), out) ? 0 : 1;
}

// Takes the next message box that `show` opens, as the screen shows it, and
// closes it with its Escape answer.
bool shootBox(const QString &out, const std::function<void()> &show) {
    bool saved = false;
    // Armed before show(), which is expected to block while its box is open. The timer then fires
    // inside the box's own event loop, takes the picture and closes the box, and that lets show()
    // return.
    QTimer::singleShot(800, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            // The program's main window is a top-level widget too, so anything but a visible
            // message box is passed over.
            if (!box || !box->isVisible()) continue;
            saved = save(box->screen()->grabWindow(box->winId()), out);
            box->done(QMessageBox::No);
            return;
        }
    });
    show();
    // Still false when no visible box was found or its picture could not be saved.
    return saved;
}

// Opens the boxes one after another over a real main window. The result is 0 only when every
// picture was saved.
int boxes(const QString &folder) {
    using namespace zb40;
    QTemporaryDir data, program;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    TForm1 window(program.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    ModuleSettings siteA;
    siteA.MaskEditKlient = "+48606000001";
    siteA.MaskEdit2 = "+48511111111";
    const QByteArray moduleFrame = QByteArray::fromStdString(zb40sim::builtInFrame());
    // Plays the part of the settings just read from a module, against which the site's numbers and
    // changes are compared.
    const ModuleSettings module = settingsAfterRead(decodeFrame(moduleFrame.toStdString()));
    const QStringList changed = HistoryModel::changesMade(moduleFrame, frameWith(siteA));
    bool ok = shootBox(folder + "/inny-obiekt.png", [&] {
        // The full list of changes goes along as an extra text only when it has more than
        // kListedChanges entries; otherwise that text is empty.
        askYesNo(&window, text::otherSiteQuestion("COM1", otherSiteNumbers(module, siteA), text::kFromDefaultFile, changed),
                 changed.size() > text::kListedChanges ? changed.join('\n') : QString());
    });
    // shootBox stands before `&& ok`, so this box is still taken after an earlier one failed,
    // while the failure is kept for the exit code.
    ok = shootBox(folder + "/zmiana-pin.png", [&] { askYesNo(&window, text::pinChangeQuestion("1234", "4321")); }) && ok;

    // The history's own failure, as a folder under a file gives it.
    QFile blocker(data.filePath("plik"));
    blocker.open(QIODevice::WriteOnly);
    // "plik" is a regular file, so no folder can be made below it and begin() fails with a genuine
    // system error. The variable keeps this value for the remaining boxes.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath("plik/dane")));
    QString failure;
    try {
        // Both frames are the same because only the failure's message is wanted.
        HistoryRecorder::begin(moduleBackupFolder(), moduleFrame, moduleFrame, "COM1");
    } catch (const BackupError &e) {
        failure = e.message();
    }
    ok = shootBox(folder + "/bez-historii.png",
                  [&] { askYesNo(&window, text::programWithoutHistoryQuestion(failure)); }) && ok;

    QFile shortFile(program.filePath("stary.dan"));
    shortFile.open(QIODevice::WriteOnly);
    // 100 bytes fall short of the 404-byte settings record. The file is closed before it is read,
    // so that all of them are on disk.
    shortFile.write(QByteArray(100, '\0'));
    shortFile.close();
    // The name is set directly, so no file dialog has to be operated.
    window.OpenDialog1FileName = shortFile.fileName();
    ok = shootBox(folder + "/krotki-plik.png", [&] { window.Odczyt(); }) && ok;

    ok = shootBox(folder + "/blad-portu.png", [&] {
        // The exception is made by hand and given straight to the handler, so the box needs no
        // port that really fails.
        handleError(std::make_exception_ptr(EVaCommError(QStringLiteral("Read error (5), Input/output error"))));
    }) && ok;
    return ok ? 0 : 1;
}

// A service laptop's ports as Windows lists them.
class LaptopPorts : public zb40::SystemPorts {
public:
    // Gives one port of each kind, built-in, USB and Bluetooth. Only the USB one sets vendor and
    // product numbers.
    QList<zb40::SystemPort> list() override {
        zb40::SystemPort builtIn;
        builtIn.device = builtIn.portName = "COM1";
        builtIn.description = "Communications Port";
        builtIn.manufacturer = "(Standard port types)";
        zb40::SystemPort usb;
        usb.device = usb.portName = "COM14";
        usb.description = "USB Serial Port";
        usb.manufacturer = "FTDI";
        usb.usb = true;
        usb.vendorId = 0x0403;
        usb.productId = 0x6001;
        zb40::SystemPort bluetooth;
        bluetooth.device = bluetooth.portName = "COM5";
        bluetooth.description = "Standard Serial over Bluetooth link";
        bluetooth.manufacturer = "Microsoft";
        bluetooth.bluetooth = true;
        return {builtIn, usb, bluetooth};
    }
};

// Takes the window first and the chooser second, since an open chooser could cover part of the
// window in a grab from the screen.
int ports(const QString &windowOut, const QString &chooserOut) {
    using namespace zb40;
    QTemporaryDir data, config, program;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // A value inherited from the caller's environment must not influence the ports in the picture.
    qunsetenv("ZB40_PORT_DIR");
    LaptopPorts laptop;
    // Installed before the window is created, so that the window already meets this list. `laptop`
    // is declared earlier and therefore outlives the override that refers to it.
    SystemPortsOverride listed(laptop);
    TForm1 window(program.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(1500);
    if (!save(window.screen()->grabWindow(window.winId()), windowOut)) return 1;
    // Declared after its parent window, so it is destroyed first; the window must not be left to
    // delete a child that lives on the stack.
    PortChooser chooser(1, &window);
    chooser.show();
    if (!QTest::qWaitForWindowExposed(&chooser)) return 1;
    QTest::qWait(1500);
    return save(chooser.screen()->grabWindow(chooser.winId()), chooserOut) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Read from the application object, because QApplication has by then removed the options meant
    // for Qt itself, such as -platform.
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "window") {
        bool ok = false;
        // Base 0 takes the ID in either common notation: 0x1a00007 and 27262983 are the same
        // window.
        const WId id = WId(args[1].toULongLong(&ok, 0));
        if (!ok) return usage();
        return save(QGuiApplication::primaryScreen()->grabWindow(id), args[2]) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "history") return history(args[1]);
    if (args.size() == 2 && args[0] == "boxes") return boxes(args[1]);
    if (args.size() == 3 && args[0] == "ports") return ports(args[1], args[2]);
    // An unknown word, or a known one with the wrong number of arguments, ends up here.
    return usage();
}
