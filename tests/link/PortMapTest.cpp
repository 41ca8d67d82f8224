// The port map: its lines, its file in the user's settings folder, and the
// device a port number stands for with it.
#include "ScopedEnvironment.h"
#include "link/PortMap.h"
#include "link/PortMapFile.h"
#include "link/PortNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zb40;

namespace {

using Kind = PortMapLine::Kind;

TEST(PortMapLines, EachLineIsReadOrNamedForWhatIsWrong) {
    struct Case { const char *line; Kind kind; unsigned number; const char *device; };
    const Case cases[] = {
        {"3=/dev/ttyUSB0", Kind::Entry, 3, "/dev/ttyUSB0"},
        {"  8 = /dev/serial/by-id/usb-X-port0  ", Kind::Entry, 8, "/dev/serial/by-id/usb-X-port0"},
        {"1=/dev/ttyS0\r", Kind::Entry, 1, "/dev/ttyS0"},
        {"2=/dev/a=b", Kind::Entry, 2, "/dev/a=b"},
        {"", Kind::Blank, 0, ""},
        {" \t ", Kind::Blank, 0, ""},
        {"# 3=/dev/ttyUSB1", Kind::Comment, 0, ""},
        {"   #", Kind::Comment, 0, ""},
        {"9=/dev/ttyUSB0", Kind::BadNumber, 0, "/dev/ttyUSB0"},
        {"0=/dev/ttyUSB0", Kind::BadNumber, 0, "/dev/ttyUSB0"},
        {"03=/dev/ttyUSB0", Kind::BadNumber, 0, "/dev/ttyUSB0"},
        {"COM3=/dev/ttyUSB0", Kind::BadNumber, 0, "/dev/ttyUSB0"},
        {"=/dev/ttyUSB0", Kind::BadNumber, 0, "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", Kind::NoEquals, 0, ""},
        {"3 /dev/ttyUSB0", Kind::NoEquals, 0, ""},
        {"3=", Kind::NoDevice, 3, ""},
        {"3=   ", Kind::NoDevice, 3, ""},
        {"3=ttyUSB0", Kind::NotAPath, 3, "ttyUSB0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const PortMapLine line = parsePortMapLine(QString::fromUtf8(c.line));
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(line.device, QString::fromUtf8(c.device));
    }
}

TEST(PortMapLines, AMapSkipsWhatItCannotUseAndSaysWhy) {
    const ParsedPortMap map = parsePortMap(QString::fromUtf8("# ZB40\n"
                                                             "3=/dev/ttyUSB0\n"
                                                             "\n"
                                                             "9=/dev/ttyUSB1\n"
                                                             "3=/dev/ttyUSB2\n"
                                                             "4\n"
                                                             "5=\n"
                                                             "6=ttyUSB3\n"
                                                             "2=/dev/ttyACM0\n"));
    for (unsigned n = 0; n <= kLastPortNumber; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(map.devices[n], n == 3 ? "/dev/ttyUSB0" : n == 2 ? "/dev/ttyACM0" : "");
    }
    ASSERT_EQ(map.problems.size(), 5u);
    const std::pair<int, const char *> expected[] = {
        {4, "przed \"=\" ma być numer portu od 1 do 8, a jest \"9\""},
        {5, "port 3 jest już przypisany w wierszu 2"},
        {6, "brak znaku \"=\" (wiersz ma mieć postać N=/dev/urządzenie)"},
        {7, "brak urządzenia po \"=\""},
        {8, "urządzenie \"ttyUSB3\" nie jest pełną ścieżką (ma się zaczynać od \"/\")"},
    };
    for (std::size_t i = 0; i < map.problems.size(); ++i) {
        EXPECT_EQ(map.problems[i].line, expected[i].first);
        EXPECT_EQ(map.problems[i].reason, QString::fromUtf8(expected[i].second));
    }
}

TEST(PortMapLines, SettingALineReplacesThatNumbersFirstLineAndKeepsTheRest) {
    struct Case { const char *before; const char *after; };
    const Case cases[] = {
        {"", "3=/dev/x\n"},
        {"# porty\n3=/dev/a\n4=/dev/b\n", "# porty\n3=/dev/x\n4=/dev/b\n"},
        {"# porty\n4=/dev/b", "# porty\n4=/dev/b\n3=/dev/x\n"},
        {"3=\n3=/dev/a\n", "3=/dev/x\n3=/dev/a\n"},
        {"  3 = /dev/a  \n\n# koniec\n", "3=/dev/x\n\n# koniec\n"},
        {"9=/dev/z\n# 3=/dev/a\n", "9=/dev/z\n# 3=/dev/a\n3=/dev/x\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(withPortMapLine(QString::fromUtf8(c.before), 3, "/dev/x"), QString::fromUtf8(c.after));
    }
}

// A private settings folder (XDG_CONFIG_HOME) and the window's program name,
// without ZB40_PORT_DIR; everything is put back afterwards.
class PortMapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("zb40-programator");
        mapPath = config.path() + "/zb40-programator/porty.txt";
    }
    void TearDown() override {
        QCoreApplication::setApplicationName(savedName);
    }
    void writeMap(const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mapPath).path()));
        QFile file(mapPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir config;
    QString mapPath;
    QString savedName;
    const ScopedEnvironment settingsFolder{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};
    const ScopedEnvironment noPortDir{"ZB40_PORT_DIR", std::nullopt};
};

TEST_F(PortMapFileTest, TheMapLivesInTheProgramsSettingsFolder) {
    EXPECT_EQ(portMapPath(), mapPath);
    const PortMap none = readPortMap();
    EXPECT_EQ(none.path, mapPath);
    EXPECT_TRUE(none.problems.isEmpty());
    for (const QString &device : none.devices) EXPECT_TRUE(device.isEmpty());
}

TEST_F(PortMapFileTest, ProblemsNameTheFileAndTheLine) {
    writeMap("3=/dev/ttyUSB0\n7=\n");
    const PortMap map = readPortMap();
    EXPECT_EQ(map.devices[3], "/dev/ttyUSB0");
    EXPECT_EQ(map.problems, QStringList{mapPath + QString::fromUtf8(", wiersz 2: brak urządzenia po \"=\"; wiersz pominięty")});
}

TEST_F(PortMapFileTest, AMapThatIsNoPlainFileIsSkippedWhole) {
    ASSERT_TRUE(QDir().mkpath(mapPath));
    const PortMap map = readPortMap();
    for (const QString &device : map.devices) EXPECT_TRUE(device.isEmpty());
    EXPECT_EQ(map.problems, QStringList{QString::fromUtf8("Nie można odczytać pliku mapy portów ") + mapPath +
                                        QString::fromUtf8(": to nie jest zwykły plik; mapa pominięta")});
}

TEST_F(PortMapFileTest, TheMapComesBeforeTheBuiltInRuleAndThePortDirBeforeTheMap) {
    writeMap("# adapter\n3 = /dev/serial/by-id/usb-Prolific-port0\n4=\n");
    EXPECT_EQ(deviceForPort(3), "/dev/serial/by-id/usb-Prolific-port0");
    EXPECT_EQ(deviceForPort(4), QFileInfo::exists("/dev/COM4") ? "/dev/COM4" : "/dev/ttyS3");
    EXPECT_EQ(deviceForPort(0), "");
    const PortDevice mapped = portDevice(3, readPortMap());
    EXPECT_EQ(mapped.rule, PortRule::Map);

    qputenv("ZB40_PORT_DIR", "/tmp/ports");
    EXPECT_EQ(deviceForPort(3), "/tmp/ports/COM3");
    EXPECT_EQ(portDevice(3, readPortMap()).rule, PortRule::PortDir);
}

TEST_F(PortMapFileTest, WritingALineCreatesTheFileOrKeepsWhatElseItHolds) {
    QString error;
    ASSERT_TRUE(writePortMapLine(2, "/dev/ttyUSB1", &error)) << error.toStdString();
    EXPECT_EQ(readPortMap().devices[2], "/dev/ttyUSB1");

    writeMap("# mój komentarz\n2=/dev/ttyUSB1\n5=/dev/ttyACM0\n");
    ASSERT_TRUE(writePortMapLine(2, "/dev/ttyUSB7", &error)) << error.toStdString();
    QFile file(mapPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8("# mój komentarz\n2=/dev/ttyUSB7\n5=/dev/ttyACM0\n"));
}

TEST_F(PortMapFileTest, AMapThatCannotBeReadIsNotOverwritten) {
    ASSERT_TRUE(QDir().mkpath(mapPath));
    QString error;
    EXPECT_FALSE(writePortMapLine(2, "/dev/ttyUSB1", &error));
    EXPECT_EQ(error, QString::fromUtf8("Nie można zapisać pliku mapy portów ") + mapPath +
                         QString::fromUtf8(": to nie jest zwykły plik"));
    EXPECT_TRUE(QFileInfo(mapPath).isDir());
}

} // namespace
