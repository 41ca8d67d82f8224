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

#include <algorithm>
#include <cstdint>
#include <iterator>

using namespace zb40;

namespace {

using Kind = PortMapLine::Kind;

// Runs one line at a time through parsePortMapLine and compares all three results, so a row also
// fixes what a refused line still reports: "9=/dev/ttyUSB0" gives number 0 but keeps its device,
// "3=" keeps its number 3 with an empty device.
TEST(PortMapLines, EachLineIsReadOrNamedForWhatIsWrong) {
    struct Case { const char *line; Kind kind; unsigned number; const char *device; };
    // Spaces around the number and the device, and a trailing carriage return, are dropped. The
    // split is at the first "=", so "2=/dev/a=b" names "/dev/a=b". A number is one digit from 1 to
    // 8, which is why "03" is refused like "9".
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
        // No system is passed here, so the rows hold for the default rules, under which a device
        // is a path from the root.
        const PortMapLine line = parsePortMapLine(QString::fromUtf8(c.line));
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(line.device, QString::fromUtf8(c.device));
    }
}

// A bad line costs only itself: the good line for port 2 comes last, after five refused ones, and
// must still be taken. Where two lines name port 3 the first one wins and the later one becomes a
// problem.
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
    // Slot 0 stands for no port but is checked too: the line "9=/dev/ttyUSB1" parses to number 0
    // with a device, and that device must not end up in devices[0].
    for (unsigned n = 0; n <= kLastPortNumber; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(map.devices[n], n == 3 ? "/dev/ttyUSB0" : n == 2 ? "/dev/ttyACM0" : "");
    }
    // The size has to be asserted before the loop below, which uses the same index for the
    // problems and the expected table.
    ASSERT_EQ(map.problems.size(), 5u);
    const std::pair<int, const char *> expected[] = {
        {4, "przed „=” ma być numer portu od 1 do 8, a jest „9”"},
        {5, "port 3 jest już przypisany w wierszu 2"},
        {6, "brak znaku „=” (wiersz ma mieć postać N=/dev/urządzenie)"},
        {7, "brak urządzenia po „=”"},
        {8, "urządzenie „ttyUSB3” nie jest pełną ścieżką (ma się zaczynać od „/”)"},
    };
    for (std::size_t i = 0; i < map.problems.size(); ++i) {
        EXPECT_EQ(map.problems[i].line, expected[i].first);
        EXPECT_EQ(map.problems[i].reason, QString::fromUtf8(expected[i].second));
    }
}

// On Windows a map may name a port as Windows does ("COM14": USB adapters get
// numbers above 8) or by its device path; a path from the root means nothing
// there. Elsewhere only a path from the root names a device.
TEST(PortMapLines, WhatNamesADeviceDependsOnTheSystem) {
    struct Case { const char *line; Kind posix; Kind windows; };
    // The Windows rows mark the edges of a port name: COM1 to COM256, in either case, with no
    // leading zero and nothing after the digits. Behind "\\.\" there must be a name, and it may
    // hold neither a space nor a slash. The last row shows that a bad number is reported before
    // the device is judged.
    const Case cases[] = {
        {"1=COM14", Kind::NotAPath, Kind::Entry},
        {"1=com3", Kind::NotAPath, Kind::Entry},
        {"1=COM1", Kind::NotAPath, Kind::Entry},
        {"1=COM256", Kind::NotAPath, Kind::Entry},
        {"1=\\\\.\\COM20", Kind::NotAPath, Kind::Entry},
        {"1=COM0", Kind::NotAPath, Kind::NotAPath},
        {"1=COM257", Kind::NotAPath, Kind::NotAPath},
        {"1=COM014", Kind::NotAPath, Kind::NotAPath},
        {"1=COM", Kind::NotAPath, Kind::NotAPath},
        {"1=COM1a", Kind::NotAPath, Kind::NotAPath},
        {"1=COM 3", Kind::NotAPath, Kind::NotAPath},
        {"1=\\\\.\\", Kind::NotAPath, Kind::NotAPath},
        {"1=\\\\.\\COM 3", Kind::NotAPath, Kind::NotAPath},
        {"1=\\\\.\\COM3/x", Kind::NotAPath, Kind::NotAPath},
        {"1=C:\\porty\\COM3", Kind::NotAPath, Kind::NotAPath},
        {"1=/dev/ttyUSB0", Kind::Entry, Kind::NotAPath},
        {"9=COM14", Kind::BadNumber, Kind::BadNumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Passing the system explicitly lets one run check both sets of rules, whatever system the
        // test is built on.
        EXPECT_EQ(parsePortMapLine(QString::fromUtf8(c.line), PortMapSystem::Posix).kind, c.posix);
        EXPECT_EQ(parsePortMapLine(QString::fromUtf8(c.line), PortMapSystem::Windows).kind, c.windows);
    }
    // The system also decides the wording of the problems: the hint for a missing "=" shows N=COMn
    // here and N=/dev/urządzenie under the POSIX rules.
    const ParsedPortMap windows = parsePortMap(QString::fromUtf8("1=COM14\n2=/dev/ttyS1\n3\n"), PortMapSystem::Windows);
    EXPECT_EQ(windows.devices[1], "COM14");
    ASSERT_EQ(windows.problems.size(), 2u);
    EXPECT_EQ(windows.problems[0].reason,
              QString::fromUtf8("urządzenie „/dev/ttyS1” nie jest nazwą portu (COM1 do COM256) ani ścieżką "
                                "urządzenia (\\\\.\\…)"));
    EXPECT_EQ(windows.problems[1].reason, QString::fromUtf8("brak znaku „=” (wiersz ma mieć postać N=COMn)"));
}

// A NUL byte or another control character cannot be part of a device's name:
// the line is refused, and the message shows "�" in its place.
TEST(PortMapLines, AControlCharacterInTheDeviceRefusesTheLine) {
    // The line is a QString because a NUL inside a plain C string would end it, and the rest of
    // the device would never reach the parser.
    struct Case { QString line; const char *reason; };
    // The bytes EF BF BD are U+FFFD in UTF-8. The literal is split before "b" because a hex escape
    // takes in every hex digit that follows: "\xBDb" would be read as one escape too large for a
    // char.
    const Case cases[] = {
        {QStringLiteral("3=/dev/a") + QChar(0) + QStringLiteral("b"),
         "urządzenie „/dev/a\xEF\xBF\xBD" "b” zawiera znak sterujący (U+0000)"},
        {QStringLiteral("3=/dev/ttyUSB0") + QChar(0), "urządzenie „/dev/ttyUSB0\xEF\xBF\xBD” zawiera znak sterujący (U+0000)"},
        {QStringLiteral("3=/dev/a\tb"), "urządzenie „/dev/a\xEF\xBF\xBD" "b” zawiera znak sterujący (U+0009)"},
        {QStringLiteral("3=/dev/a\x1b[2Jb"), "urządzenie „/dev/a\xEF\xBF\xBD[2Jb” zawiera znak sterujący (U+001B)"},
        {QStringLiteral("3=/dev/a") + QChar(0x7F), "urządzenie „/dev/a\xEF\xBF\xBD” zawiera znak sterujący (U+007F)"},
        {QStringLiteral("3=/dev/a") + QChar(0x85) + QStringLiteral("b"),
         "urządzenie „/dev/a\xEF\xBF\xBD" "b” zawiera znak sterujący (U+0085)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(parsePortMapLine(c.line).kind, Kind::ControlCharacter);
        // mid(2) cuts off "3=", since portMapDeviceProblem takes the device alone. It must give
        // the same text that parsePortMap reports for the whole line further down.
        EXPECT_EQ(portMapDeviceProblem(c.line.mid(2)), QString::fromUtf8(c.reason));
        const ParsedPortMap map = parsePortMap(c.line + QStringLiteral("\n"));
        EXPECT_TRUE(map.devices[3].isEmpty());
        ASSERT_EQ(map.problems.size(), 1u);
        EXPECT_EQ(map.problems[0].reason, QString::fromUtf8(c.reason));
    }
    // Letters beyond ASCII are no control characters.
    EXPECT_EQ(parsePortMapLine(QString::fromUtf8("3=/dev/serial/by-id/usb-Łódź_żółć")).kind, Kind::Entry);
    // An empty string is the answer for a device with nothing wrong.
    EXPECT_EQ(portMapDeviceProblem(QString::fromUtf8("/dev/ttyUSB0")), QString());
}

// What a message quotes from the file is cut short: a line of a megabyte
// gives a message of a line.
TEST(PortMapLines, AMessageQuotesAtMostFortyCharactersOfTheFile) {
    // A number of 100,000 digits is refused as a bad number; it must not wrap round into the range
    // 1 to 8. The second line is one long device name and has no line end, so the last line of a
    // map is read without one too.
    const QString longNumber(100000, QLatin1Char('7'));
    const ParsedPortMap map = parsePortMap(longNumber + QStringLiteral("=/dev/x\n3=") + QString(5000, QLatin1Char('y')));
    ASSERT_EQ(map.problems.size(), 2u);
    // The quote is 40 characters of the file followed by "…", so the ellipsis shows that something
    // was cut.
    EXPECT_EQ(map.problems[0].reason, QString::fromUtf8("przed „=” ma być numer portu od 1 do 8, a jest „") +
                                          QString(40, QLatin1Char('7')) + QString::fromUtf8("…”"));
    EXPECT_EQ(map.problems[1].reason, QString::fromUtf8("urządzenie „") + QString(40, QLatin1Char('y')) +
                                          QString::fromUtf8("…” nie jest pełną ścieżką (ma się zaczynać od „/”)"));
}

// Generated lines, most of them broken: a line is taken only with a device
// that names one on its system and holds no control character, and no
// message carries a control character or grows with the line.
TEST(PortMapLines, NoGeneratedLineSlipsADeviceThroughOrAControlCharacterIntoAMessage) {
    // The pieces mix the parts of good lines with what must be refused: NUL, tab, carriage return,
    // U+007F and U+009F. The run of 300 "x" would push a message past its limit if it were quoted
    // in full. No piece holds a line feed, so each text stays a single line of a map.
    const QString pieces[] = {QStringLiteral("="), QStringLiteral("3"), QStringLiteral("/"), QStringLiteral("dev"),
                              QStringLiteral("COM"), QStringLiteral("14"), QStringLiteral(" "), QStringLiteral("#"),
                              QStringLiteral("\\\\.\\"), QString::fromUtf8("ł"), QString(QChar(0)), QStringLiteral("\t"),
                              QStringLiteral("\r"), QString(QChar(0x7F)), QString(QChar(0x9F)), QString(300, QLatin1Char('x'))};
    // The start value is fixed, so every run makes the same 20,000 lines and a failure can be
    // repeated.
    std::uint32_t state = 2024;
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The low 8 bits are
    // shifted out because they repeat with a short period. The first call gives state 87935527,
    // shifted 343498, and with bound 4 the result is 2, so the first text starts with "3=/dev/".
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    // Other_Control is the Unicode category Cc: U+0000 to U+001F and U+007F to U+009F. Letters
    // such as "ł" are outside it.
    auto hasControl = [](const QString &text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    };
    int entries = 0;
    for (int i = 0; i < 20000; ++i) {
        // Half of them start like a good line, to reach the device's rules.
        const QString starts[] = {QString(), QStringLiteral("3="), QStringLiteral("3=/dev/"), QStringLiteral("3=COM")};
        QString text = starts[next(std::size(starts))];
        // Adds none to four random pieces, so a start can also stand alone.
        for (std::uint32_t n = next(5); n > 0; --n) text += pieces[next(std::size(pieces))];
        for (const PortMapSystem system : {PortMapSystem::Posix, PortMapSystem::Windows}) {
            SCOPED_TRACE(text.toStdString());
            const PortMapLine line = parsePortMapLine(text, system);
            // The same text is read as a line and as a whole map, so that the two readings can be
            // compared below.
            const ParsedPortMap map = parsePortMap(text, system);
            if (line.kind == Kind::Entry) {
                ++entries;
                EXPECT_FALSE(hasControl(line.device));
                // On POSIX an accepted device must start at the root; on Windows it may hold
                // neither a slash nor a space anywhere.
                EXPECT_TRUE(system == PortMapSystem::Posix ? line.device.startsWith(QLatin1Char('/'))
                                                           : !line.device.contains(QLatin1Char('/')) &&
                                                                 !line.device.contains(QLatin1Char(' ')));
                EXPECT_EQ(map.devices[line.number], line.device);
            }
            for (const PortMapProblem &p : map.problems) {
                // Checked for refused lines as well, since their text is what a message quotes.
                EXPECT_FALSE(hasControl(p.reason)) << p.reason.toStdString();
                // The fixed wording plus a quote of 40 characters fits in 140; one uncut piece of
                // 300 "x" would not.
                EXPECT_LE(p.reason.size(), 140) << p.reason.toStdString();
            }
        }
    }
    // The checks on a device run only for accepted lines, so without this count they could pass by
    // never running. Both systems add to it, which makes 40,000 parses in all.
    EXPECT_GT(entries, 1000) << "the generator makes good lines too";
}

TEST(PortMapLines, SettingALineReplacesThatNumbersFirstLineAndKeepsTheRest) {
    struct Case { const char *before; const char *after; };
    // The new line takes the place of the first line with number 3, even one without a device
    // ("3="). A later duplicate stays, and does no harm because the first line wins when the map
    // is read. A comment such as "# 3=/dev/a" is no match. With no match the line goes to the end,
    // after a line feed is added if the last line lacks one.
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
    // The members are built before SetUp runs, so XDG_CONFIG_HOME already points to the temporary
    // folder here. The program name is set because it is part of the map's path. No file is made:
    // a test that needs one calls writeMap.
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("zb40-programator");
        mapPath = config.path() + "/zb40-programator/porty.txt";
    }
    void TearDown() override {
        QCoreApplication::setApplicationName(savedName);
    }
    // The folder is made first because QFile::open does not create missing folders. WriteOnly
    // empties an existing file, so a second call replaces the map, and without the Text flag the
    // bytes, "\r\n" included, are stored as given. The file is closed when the function returns,
    // before a test reads it.
    void writeMap(const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mapPath).path()));
        QFile file(mapPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // config has to stay declared before settingsFolder, whose initialiser uses its path: members
    // are initialised in the order of declaration.
    QTemporaryDir config;
    QString mapPath;
    QString savedName;
    const ScopedEnvironment settingsFolder{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};
    // Some tests set ZB40_PORT_DIR with qputenv and do not unset it themselves; they rely on this
    // member to put the variable back.
    const ScopedEnvironment noPortDir{"ZB40_PORT_DIR", std::nullopt};
};

TEST_F(PortMapFileTest, TheMapLivesInTheProgramsSettingsFolder) {
    EXPECT_EQ(portMapPath(), mapPath);
    // No file exists yet, and that is no problem to report: the map is empty but still says where
    // its file would be.
    const PortMap none = readPortMap();
    EXPECT_EQ(none.path, mapPath);
    EXPECT_TRUE(none.problems.isEmpty());
    for (const QString &device : none.devices) EXPECT_TRUE(device.isEmpty());
}

TEST_F(PortMapFileTest, ProblemsNameTheFileAndTheLine) {
    writeMap("3=/dev/ttyUSB0\n7=\n");
    const PortMap map = readPortMap();
    EXPECT_EQ(map.devices[3], "/dev/ttyUSB0");
    // The first entry is a heading with the path of the file; the refused lines follow, one entry
    // each.
    EXPECT_EQ(map.problems, (QStringList{QString::fromUtf8("W mapie portów %1 pominięto wiersze z błędami:").arg(mapPath),
                                         QString::fromUtf8("wiersz 2: brak urządzenia po „=”")}));
}

TEST_F(PortMapFileTest, AMapThatIsNoPlainFileIsSkippedWhole) {
    // Makes a folder named porty.txt where the file should be, so the path exists but cannot be
    // read as a map.
    ASSERT_TRUE(QDir().mkpath(mapPath));
    const PortMap map = readPortMap();
    for (const QString &device : map.devices) EXPECT_TRUE(device.isEmpty());
    EXPECT_EQ(map.problems, QStringList{QString::fromUtf8("Nie można odczytać mapy portów ") + mapPath +
                                        QString::fromUtf8(": to nie jest zwykły plik.\n"
                                                          "Mapa nie jest używana: popraw albo usuń ten plik.")});
}

TEST_F(PortMapFileTest, TheMapComesBeforeTheBuiltInRuleAndThePortDirBeforeTheMap) {
    // The line "4=" names no device, so port 4 is left to the built-in rule.
    writeMap("# adapter\n3 = /dev/serial/by-id/usb-Prolific-port0\n4=\n");
    EXPECT_EQ(deviceForPort(3), "/dev/serial/by-id/usb-Prolific-port0");
    // The built-in rule takes /dev/COM4 if it exists, otherwise the serial port numbered one
    // lower, as ttyS counts from 0: port 4 is /dev/ttyS3. The expected value asks the same
    // question, so the test does not depend on the machine.
    EXPECT_EQ(deviceForPort(4), QFileInfo::exists("/dev/COM4") ? "/dev/COM4" : "/dev/ttyS3");
    EXPECT_EQ(deviceForPort(0), "");
    const PortDevice mapped = portDevice(3, readPortMap());
    EXPECT_EQ(mapped.rule, PortRule::Map);

    // The variable is looked up at each call, so setting it now changes the answers below although
    // the map file still names a device for port 3.
    qputenv("ZB40_PORT_DIR", "/tmp/ports");
    EXPECT_EQ(deviceForPort(3), "/tmp/ports/COM3");
    EXPECT_EQ(portDevice(3, readPortMap()).rule, PortRule::PortDir);
}

// On Windows port n is "COMn" unless the map names another port for it
// ("3=COM14" for a USB adapter), opened as "\\.\COMn"; ZB40_PORT_DIR comes
// first there too.
TEST_F(PortMapFileTest, OnWindowsAPortIsItsComNameUnlessTheMapSaysOtherwise) {
    // The map is filled by hand, without a file, so its devices are in the form the user may type:
    // with and without the "\\.\" prefix. The prefix is added to COM14 and must not be doubled for
    // COM21.
    PortMap map;
    map.devices[3] = "COM14";
    map.devices[5] = "\\\\.\\COM21";
    struct Case { unsigned n; const char *device; PortRule rule; };
    const Case cases[] = {
        {1, "\\\\.\\COM1", PortRule::Standard},
        {3, "\\\\.\\COM14", PortRule::Map},
        {5, "\\\\.\\COM21", PortRule::Map},
        {8, "\\\\.\\COM8", PortRule::Standard},
        {0, "", PortRule::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        const PortDevice port = portDevice(c.n, map, PortMapSystem::Windows);
        EXPECT_EQ(port.device, QString::fromUtf8(c.device));
        EXPECT_EQ(port.rule, c.rule);
    }
    qputenv("ZB40_PORT_DIR", "C:/porty");
    // Under ZB40_PORT_DIR the name comes from the port's own number: COM3 in that folder, not the
    // map's COM14, and without the "\\.\" prefix.
    EXPECT_EQ(portDevice(3, map, PortMapSystem::Windows).device, "C:/porty/COM3");
}

// What a line of the map file makes the program open on Windows: the name
// QSerialPort opens as a port whatever case the installer typed, a byte order
// mark (Notepad's "UTF-8 with BOM") costing no line.
TEST_F(PortMapFileTest, EachMapLineOpensTheDeviceWindowsKnowsByThatName) {
    struct Case {
        const char *file;
        unsigned port;
        const char *opened;
        PortMapSystem system;
    };
    // The byte order mark stands in a literal of its own because the "1" after it is a hex digit
    // and would be read as part of the escape "\xBF".
    const Case cases[] = {
        {"\xEF\xBB\xBF" "1=COM14\r\n", 1, "\\\\.\\COM14", PortMapSystem::Windows},  // BOM
        {"\xEF\xBB\xBF" "1=/dev/ttyUSB0\n", 1, "/dev/ttyUSB0", PortMapSystem::Posix},   // BOM
        {"3=com14\n", 3, "\\\\.\\COM14", PortMapSystem::Windows},                    // lower case
        {"3 = cOm7 \n", 3, "\\\\.\\COM7", PortMapSystem::Windows},                   // mixed case
        {"5=\\\\.\\com21\n", 5, "\\\\.\\COM21", PortMapSystem::Windows},           // \\.\ in lower case
        {"5=\\\\.\\COM3\n", 5, "\\\\.\\COM3", PortMapSystem::Windows},             // \\.\ as it should be
        {"8=COM256\n", 8, "\\\\.\\COM256", PortMapSystem::Windows},
        {"2=\\\\.\\BthModem0\n", 2, "\\\\.\\BthModem0", PortMapSystem::Windows},   // no port name: as written
        {"# none for 4\n", 4, "\\\\.\\COM4", PortMapSystem::Windows},                // the standard rule
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        writeMap(c.file);
        // The same system goes to the reading and to portDevice: the first decides which lines are
        // accepted, the second how the name is written for opening.
        const PortMap map = readPortMap(c.system);
        EXPECT_TRUE(map.problems.isEmpty()) << map.problems.join('\n').toStdString();
        EXPECT_EQ(portDevice(c.port, map, c.system).device, QString::fromUtf8(c.opened));
    }
}

TEST_F(PortMapFileTest, WritingALineCreatesTheFileOrKeepsWhatElseItHolds) {
    QString error;
    // Neither the file nor its folder exists at this point, so writing has to create both.
    ASSERT_TRUE(writePortMapLine(2, "/dev/ttyUSB1", &error)) << error.toStdString();
    EXPECT_EQ(readPortMap().devices[2], "/dev/ttyUSB1");

    writeMap("# mój komentarz\n2=/dev/ttyUSB1\n5=/dev/ttyACM0\n");
    ASSERT_TRUE(writePortMapLine(2, "/dev/ttyUSB7", &error)) << error.toStdString();
    QFile file(mapPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file, so that the comment with its Polish letters, the line for port 5
    // and the order of the lines are all seen to be kept.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8("# mój komentarz\n2=/dev/ttyUSB7\n5=/dev/ttyACM0\n"));
}

TEST_F(PortMapFileTest, AMapThatCannotBeReadIsNotOverwritten) {
    ASSERT_TRUE(QDir().mkpath(mapPath));
    QString error;
    EXPECT_FALSE(writePortMapLine(2, "/dev/ttyUSB1", &error));
    EXPECT_EQ(error, QString::fromUtf8("Nie można zapisać pliku mapy portów ") + mapPath +
                         QString::fromUtf8(": to nie jest zwykły plik"));
    // The refusal must leave what stands at the path as it was, not replace it with a new file.
    EXPECT_TRUE(QFileInfo(mapPath).isDir());
}

// A file of 20,000 broken lines (as a new user made one) is read, and its
// messages name ten lines and count the rest; a good line after them counts.
TEST_F(PortMapFileTest, TwentyThousandBrokenLinesGiveTenMessagesAndACount) {
    // The text is 20,000 times 2 bytes plus 15, that is 40,015 bytes. It has to stay under the
    // size limit, or the file would be refused whole and no line would be reported.
    QByteArray text;
    for (int i = 0; i < 20000; ++i) text += "x\n";
    text += "3=/dev/ttyUSB0\n";
    ASSERT_LT(text.size(), kPortMapMaxBytes);
    writeMap(text);
    const PortMap map = readPortMap();
    EXPECT_EQ(map.devices[3], "/dev/ttyUSB0");
    // Twelve entries: the heading, ten named lines and the count of the rest, 20,000 - 10 =
    // 19,990.
    ASSERT_EQ(map.problems.size(), 12);
    EXPECT_EQ(map.problems[0], QString::fromUtf8("W mapie portów %1 pominięto wiersze z błędami:").arg(mapPath));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(map.problems[i], QString::fromUtf8("wiersz %1: brak znaku „=” (wiersz ma mieć postać "
                                                     "N=/dev/urządzenie)").arg(i));
    EXPECT_EQ(map.problems[11], QString::fromUtf8("… i 19990 innych pominiętych wierszy"));
}

TEST_F(PortMapFileTest, TenBrokenLinesAreNamedWithoutACountAndElevenWithOne) {
    writeMap(QByteArray("x\n").repeated(10));
    const PortMap ten = readPortMap();
    // Eleven entries are the heading and ten lines; with nothing left over there must be no
    // closing count.
    ASSERT_EQ(ten.problems.size(), 11);
    EXPECT_TRUE(ten.problems.back().startsWith("wiersz 10: "));
    writeMap(QByteArray("x\n").repeated(11));
    // value(11) gives an empty string when the list is shorter, so a missing count fails the
    // comparison instead of reading past the end. The Polish wording changes with the number: one
    // form for 1, another for 3, and a third for 19,990 in the test above.
    EXPECT_EQ(readPortMap().problems.value(11), QString::fromUtf8("… i 1 inny pominięty wiersz"));
    writeMap(QByteArray("x\n").repeated(13));
    EXPECT_EQ(readPortMap().problems.value(11), QString::fromUtf8("… i 3 inne pominięte wiersze"));
}

// 64 KiB is as large as a map may be: one byte more and the file is refused
// whole with one message, its good lines too; it is not rewritten either.
TEST_F(PortMapFileTest, AMapOverSixtyFourKibibytesIsRefusedWhole) {
    const QByteArray good = "3=/dev/ttyUSB0\n";
    // The good line has 15 bytes, so 65,536 - 15 - 1 = 65,520 "#" and a line feed fill the file to
    // exactly the limit. The padding is a comment and adds no problem of its own.
    const QByteArray atLimit = good + QByteArray("#").repeated(64 * 1024 - good.size() - 1) + "\n";
    ASSERT_EQ(atLimit.size(), 65536);
    writeMap(atLimit);
    PortMap map = readPortMap();
    EXPECT_EQ(map.devices[3], "/dev/ttyUSB0");
    EXPECT_TRUE(map.problems.isEmpty());

    const QByteArray overLimit = good + QByteArray("#").repeated(64 * 1024 - good.size()) + "\n";
    ASSERT_EQ(overLimit.size(), 65537);
    writeMap(overLimit);
    map = readPortMap();
    EXPECT_TRUE(map.devices[3].isEmpty());
    EXPECT_EQ(map.problems, QStringList{QString::fromUtf8("Nie można odczytać mapy portów ") + mapPath +
                                        QString::fromUtf8(": plik jest większy niż 64 KiB.\n"
                                                          "Mapa nie jest używana: popraw albo usuń ten plik.")});

    // Writing keeps the other lines of the file, so it must be able to read them first; a map too
    // large to read is therefore refused for writing too.
    QString error;
    EXPECT_FALSE(writePortMapLine(2, "/dev/ttyUSB1", &error));
    EXPECT_EQ(error, QString::fromUtf8("Nie można zapisać pliku mapy portów ") + mapPath +
                         QString::fromUtf8(": plik jest większy niż 64 KiB"));
    QFile file(mapPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte the same file: the refused write has neither cut it nor added to it.
    EXPECT_EQ(file.readAll(), overLimit);
}

} // namespace
