// "Porty…", the port chooser: the ports the system lists (through the same
// list as `zb40ctl ports`, here one of the test's own), a number of the port
// box given to one of them in the port map, and a Bluetooth port that "Otwórz"
// asks about before it opens it.
#include "LinkedWindowFixture.h"
#include "ScopedEnvironment.h"

#include "app/PortChooser.h"
#include "app/fields/MaskedEdit.h"
#include "link/SystemPorts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace zb40;

namespace {

// The system's port list as a test gives it.
class ListedPorts : public SystemPorts {
public:
    explicit ListedPorts(QList<SystemPort> ports) : ports_(std::move(ports)) {}
    QList<SystemPort> list() override { return ports_; }

private:
    QList<SystemPort> ports_;
};

SystemPort usbAdapter() {
    SystemPort p;
    p.device = "/dev/ttyUSB7";
    p.portName = "ttyUSB7";
    p.description = "USB Serial Port";
    p.manufacturer = "FTDI";
    p.serialNumber = "A50285BI";
    p.usb = true;
    p.vendorId = 0x0403;
    p.productId = 0x6001;
    return p;
}

SystemPort bluetoothPort(const QString &device) {
    SystemPort p;
    p.device = device;
    p.portName = QFileInfo(device).fileName();
    p.description = "Standard Serial over Bluetooth link";
    p.manufacturer = "Microsoft";
    p.bluetooth = true;
    return p;
}

class PortChooserTest : public LinkedWindowTest {
protected:
    // A settings folder of the test's own without ZB40_PORT_DIR, so the
    // port map is read and written there.
    void useOwnPortMap() {
        ASSERT_TRUE(config.isValid());
        // The map's folder is named after the program.
        QCoreApplication::setApplicationName("zb40-programator");
        mapPath = config.path() + "/zb40-programator/porty.txt";
        configHome.emplace("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        noPortDir.emplace("ZB40_PORT_DIR", std::nullopt);
    }

    QByteArray mapFile() const {
        QFile file(mapPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // Opens the chooser with "Porty…" and runs `inside` on it while it is up.
    void withChooser(const std::function<void(PortChooser &)> &inside) {
        bool seen = false;
        QTimer::singleShot(0, w.get(), [&] {
            auto *chooser = qobject_cast<PortChooser *>(QApplication::activeModalWidget());
            if (!chooser) return;
            seen = true;
            inside(*chooser);
            if (chooser->isVisible()) chooser->ButtonZamknij->click();
        });
        QTest::mouseClick(w->ButtonPorty, Qt::LeftButton);
        EXPECT_TRUE(seen) << "no port chooser came up";
    }

    static QStringList listed(const PortChooser &chooser) {
        QStringList lines;
        for (int i = 0; i < chooser.ListaPortow->count(); ++i) lines << chooser.ListaPortow->item(i)->text();
        return lines;
    }

    void TearDown() override {
        LinkedWindowTest::TearDown();
        QCoreApplication::setApplicationName(oldName);
    }

    const QString oldName = QCoreApplication::applicationName();
    QTemporaryDir config;
    QString mapPath;
    std::optional<ScopedEnvironment> configHome;
    std::optional<ScopedEnvironment> noPortDir;
};

TEST_F(PortChooserTest, TheButtonSitsInTheConnectionGroupsCaptionRowAfterOtworzInTheTabOrder) {
    start();
    ASSERT_NE(w->ButtonPorty, nullptr);
    EXPECT_EQ(w->ButtonPorty->text(), QString::fromUtf8("Porty…"));
    EXPECT_EQ(w->ButtonPorty->parentWidget(), w->Port->parentWidget());
    const QRect group = w->ButtonPorty->parentWidget()->rect();
    EXPECT_TRUE(group.contains(w->ButtonPorty->geometry())) << "inside the group";
    // In the caption row, clear of the port box and "Otwórz".
    EXPECT_LT(w->ButtonPorty->geometry().bottom(), w->Port->geometry().top());
    EXPECT_LT(w->ButtonPorty->geometry().bottom(), w->ButtonInit->geometry().top());
    // Tab from "Otwórz" reaches it, and the next Tab the first box of "Dane modułu ZB40".
    w->ButtonInit->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->ButtonPorty);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->MaskEdit2);
}

// The list names each port by the driver's description and name, a USB
// adapter's maker and ids, a Bluetooth port as such and the number that
// reaches a port now; the number given goes into the map in the line of that
// number, every other line kept, and the port box takes it.
TEST_F(PortChooserTest, APortGetsANumberOfThePortBoxInThePortMap) {
    start();
    useOwnPortMap();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mapPath).path()));
    {
        QFile map(mapPath);
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("# stanowisko serwisowe\n2=/dev/ttyACM0\n3=/dev/ttyUSB1\n");
    }
    SystemPort mapped;
    mapped.device = "/dev/ttyACM0";
    mapped.portName = "ttyACM0";
    ListedPorts ports({usbAdapter(), bluetoothPort("/dev/rfcomm0"), mapped});
    SystemPortsOverride listedHere(ports);
    chooseEntry(0);

    withChooser([&](PortChooser &chooser) {
        EXPECT_EQ(listed(chooser), (QStringList{QString::fromUtf8("USB Serial Port (ttyUSB7), FTDI, USB 0403:6001"),
                                                QString::fromUtf8("Standard Serial over Bluetooth link (rfcomm0), "
                                                                  "Microsoft, port Bluetooth"),
                                                QString::fromUtf8("ttyACM0 — numer 2")}));
        EXPECT_EQ(chooser.Numer->currentText(), "1"); // the port box's number first
        EXPECT_TRUE(chooser.Uwagi->text().contains(QDir::toNativeSeparators(mapPath)));
        chooser.ListaPortow->setCurrentRow(0);
        chooser.Numer->setCurrentIndex(2); // "3"
        chooser.ButtonPrzypisz->click();
    });

    EXPECT_EQ(mapFile(), "# stanowisko serwisowe\n2=/dev/ttyACM0\n3=/dev/ttyUSB7\n");
    EXPECT_EQ(w->Port->currentText(), "3");
    EXPECT_EQ(w->VaComm1->PortNum(), 3u);
    EXPECT_EQ(w->statusText(0), QStringLiteral("Rozłączony...!"));
    EXPECT_EQ(w->focusWidget(), w->ButtonInit); // where the focus is once the window is active again
    EXPECT_EQ(boxes.count(), 0);

    // The list, opened again, shows the number it now has.
    withChooser([&](PortChooser &chooser) {
        EXPECT_EQ(listed(chooser).value(0), QString::fromUtf8("USB Serial Port (ttyUSB7), FTDI, USB 0403:6001 — numer 3"));
        EXPECT_EQ(chooser.Numer->currentText(), "3");
    });
}

TEST_F(PortChooserTest, ClosingTheChooserWritesNothingAndLeavesThePortBoxAlone) {
    start();
    useOwnPortMap();
    ListedPorts ports({usbAdapter()});
    SystemPortsOverride listedHere(ports);
    openPort();
    withChooser([&](PortChooser &chooser) { chooser.ListaPortow->setCurrentRow(0); });
    EXPECT_FALSE(QFileInfo::exists(mapPath));
    EXPECT_TRUE(w->VaComm1->PortIsOpen());
    EXPECT_EQ(w->Port->currentText(), "1");
}

TEST_F(PortChooserTest, WithNoPortsTheListSaysSoAndNothingCanBeAssigned) {
    start();
    ListedPorts none({});
    SystemPortsOverride listedHere(none);
    withChooser([&](PortChooser &chooser) {
        ASSERT_EQ(chooser.ListaPortow->count(), 1);
        EXPECT_EQ(chooser.ListaPortow->item(0)->flags(), Qt::NoItemFlags);
        EXPECT_FALSE(chooser.ButtonPrzypisz->isEnabled());
        // The simulator's folder stands in for every port here.
        EXPECT_TRUE(chooser.Uwagi->text().contains("ZB40_PORT_DIR"));
    });
}

// The port that "Otwórz" would open is a Bluetooth port: the installer is
// asked first; "Nie" opens nothing and changes nothing, "Tak" opens it.
TEST_F(PortChooserTest, ABluetoothPortIsOpenedOnlyAfterTheInstallerSaysSo) {
    start();
    ListedPorts ports({bluetoothPort(sim->slavePath())});
    SystemPortsOverride listedHere(ports);
    const QString question = QString::fromUtf8(
        "COM1 to port Bluetooth, a moduł ZB40 łączy się kablem. Otwieranie portu Bluetooth może zatrzymać okno na "
        "kilkadziesiąt sekund, zanim system znajdzie sparowane urządzenie.\nOtworzyć go mimo to?");
    const QString panel0 = w->statusText(0);
    const QString panel1 = w->statusText(1);

    boxes.answer = QMessageBox::No;
    QTest::mouseClick(w->ButtonInit, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_FALSE(w->VaComm1->PortIsOpen());
    EXPECT_TRUE(w->ButtonInit->isEnabled());
    EXPECT_FALSE(w->Button34->isEnabled());
    EXPECT_EQ(w->statusText(0), panel0);
    EXPECT_EQ(w->statusText(1), panel1);
    // The module's end is free: nothing held it.
    TVaComm other;
    EXPECT_NO_THROW(other.OpenPort());
    other.ClosePort();

    boxes.clear();
    boxes.answer = QMessageBox::Yes;
    openPort();
    EXPECT_EQ(boxes.texts(), QStringList{question});
}

} // namespace
