// zb40ctl set and make run as a user runs them: settings files made from
// another source or from JSON, and every refusal leaving OUT as it was.
#include "CliFixture.h"

#include <random>

namespace {

class SettingsEditTest : public CliTest {
protected:
    // A file that cannot be opened gives "(missing)" and not an empty array, so a missing file and
    // an empty one look different in a failed comparison.
    QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

// Records of random bytes in each slot's domain, laid out by the format's table.
Record randomRecord(std::mt19937 &random) {
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    Record r;
    for (int offset : {0, 32, 53, 74, 95, 116, 137, 378}) {
        QByteArray phone = "+48";
        // About one place in six is a space. With "+48" each number has 12 characters, within the
        // slot's 20.
        for (int i = 0; i < 9; ++i) phone += pick(6) ? char('0' + pick(10)) : ' ';
        r.text(offset, phone);
    }
    // sizeof counts the closing zero byte too, hence the - 1 below: of 13 bytes, pick(12) reaches
    // just the 12 real ones. A zero byte would end the text early for a reader, and the file could
    // not come back the same.
    const char codeBytes[] = "AZ09 #*\xB9\xAF\xB3\x9C\xD3"; // CP1250: ą Ż ł ś Ó
    auto code = [&] {
        QByteArray c;
        // The length, 0 to 2, is drawn once in the loop's head. Drawing it in the condition would
        // give a new bound at each step.
        for (int i = 0, n = pick(3); i < n; ++i) c += codeBytes[pick(int(sizeof codeBytes) - 1)];
        return c;
    };
    r.text(168, code());
    // Slots of five bytes, a length and four characters: the first at 224, the last at 224 + 5 *
    // 20 = 324.
    for (int i = 0; i < 21; ++i) r.text(224 + 5 * i, code());
    // Each pair is a slot's offset and the number of items in its list.
    const std::pair<int, int> lists[] = {{160, 4},  {164, 2},  {176, 25}, {180, 4},  {184, 99}, {188, 99}, {192, 99},
                                         {196, 99}, {200, 4},  {204, 25}, {208, 99}, {212, 99}, {216, 99}, {220, 99}};
    // Shifted down by one so that -1, no choice, turns up as well: for the list of 4 items at 160,
    // pick(5) - 1 gives -1 to 3.
    for (const auto &[offset, count] : lists) r.index(offset, pick(count + 1) - 1);
    for (int offset = 329; offset <= 377; ++offset) r.flag(offset, pick(2));
    r.flag(399, pick(2)).flag(400, pick(2));
    return r;
}

TEST_F(SettingsEditTest, ShowJsonThroughMakeGivesTheSameFile) {
    // A fixed seed, so a failing round can be run again with the same records.
    std::mt19937 random(404);
    for (int round = 0; round < 3; ++round) {
        const QByteArray x = randomRecord(random).bytes();
        const QString xPath = write(QStringLiteral("x%1.dan").arg(round), x);
        const Outcome shown = run({"show", "--json", xPath});
        ASSERT_EQ(shown.exit, 0) << shown.err.toStdString();
        const QString yPath = folder.path() + QStringLiteral("/y%1.dan").arg(round);
        const Outcome made = runWithInput({"make", "-", "-o", yPath}, shown.out.toUtf8());
        EXPECT_EQ(made.exit, 0) << made.err.toStdString();
        EXPECT_EQ(made.out, QString::fromUtf8("Ustawienia zapisane w %1\n").arg(yPath));
        // Whole files are compared, not just the defined slots. That can hold because randomRecord
        // keeps each value inside its slot's domain; an index past its list's end would come back
        // as -1.
        EXPECT_EQ(read(yPath), x) << "round " << round;
    }
}

TEST_F(SettingsEditTest, SetChangesTheNamedSettingsAndShowPrintsThem) {
    const QString source = write("szablon.dan", templateRecord().bytes());
    const QString out = folder.path() + "/klient.dan";
    // The arguments mix the ways to name and give a setting: labels as "show" prints them, a field
    // name (LimitSms), an item's text (SMS) and an item's position. "#9" counts from 0, so it is
    // the tenth item, "10 szt.".
    const Outcome set = run({"set", source, "-o", out, "Tel. klienta=601000310", "Sieć=PLUS", "Okres testu=12:30",
                             "Kody rozwarcia wejść, wejście 1=W1", "bez potw.=nie", "LimitSms=#9",
                             "Rodzaj sygnału=SMS"});
    ASSERT_EQ(set.exit, 0) << set.err.toStdString();
    EXPECT_EQ(set.err, "");
    const QString shown = run({"show", out}).out;
    for (const char *line : {"  Tel. klienta: +48601000310\n", "  Sieć: PLUS\n", "  Okres testu: 12 h. 30 min.\n",
                             "  bez potw.: nie\n", "  Limit SMS: 10 szt.\n", "  Rodzaj sygnału: SMS\n",
                             // untouched
                             "  Główny tel. progr.: +48601000310\n", "  Pk2: Zw.\n"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();
    // Input 1's code is the third column, after the slots at 224 and 229, which keep the
    // template's NB and AZ.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("  Kody rozwarcia wejść                 NB  AZ  W1  A2")))
        << shown.toStdString();

    // Only the named slots differ from the template: customer phone, network, test period, first code, CheckBox3,
    // SMS limit, test kind.
    Record expected = templateRecord(); // PLUS chosen: its SMS centre, as a click in the window
    // Choosing PLUS changes three slots: flag 375 goes on, 377 goes off, and the number at 378 is
    // replaced though no argument names it.
    expected.text(137, "+48601000310").flag(375, true).flag(377, false).text(378, "+48601000310");
    // One argument, "Okres testu=12:30", fills two list slots: item 12 for the hours at 176 and
    // item 2 for the minutes at 180.
    expected.index(176, 12).index(180, 2);
    expected.text(234, "W1").flag(400, false).index(184, 9).index(160, 2);
    // Comparing the bytes also catches a change in a slot that the lines checked above don't
    // cover.
    EXPECT_EQ(read(out), expected.bytes());

    // An SMS centre given is kept, before or after the network.
    for (const QStringList &order : {QStringList{"Sieć=IDEA", "Numer centrum SMS=600000001"},
                                     QStringList{"Numer centrum SMS=600000001", "Sieć=IDEA"}}) {
        // Both runs start from the same source and write over the same OUT. The second order is
        // the harder one: the network comes last and must not replace the number already given.
        ASSERT_EQ(run(QStringList{"set", source, "-o", out} + order).exit, 0);
        EXPECT_TRUE(run({"show", out}).out.contains(QString::fromUtf8("  Numer centrum SMS: +48600000001\n  Sieć: IDEA\n")))
            << order.join(' ').toStdString();
    }

    // The design defaults as the source.
    const QString fresh = folder.path() + "/nowy.dan";
    // "Limit SMS=10" names the item by its text without the unit and prints the same "10 szt." as
    // "#9" did above.
    ASSERT_EQ(run({"set", "defaults", "-o", fresh, "Limit SMS=10"}).exit, 0);
    EXPECT_TRUE(run({"show", fresh}).out.contains(QString::fromUtf8("  Limit SMS: 10 szt.\n  Czas ograniczenia: 2 min.\n")));
}

TEST_F(SettingsEditTest, ALongerOutKeepsItsBytesAfterTheRecord) {
    const QByteArray tail = "ogon pliku, którego program nie rusza";
    // The first 404 bytes, the length of a record, are filled with 'x', so a byte of the record
    // that "set" failed to write would show in the last comparison.
    const QString out = write("dlugi.dan", QByteArray(404, 'x') + tail);
    ASSERT_EQ(run({"set", "defaults", "-o", out, "Pk1=Zw."}).exit, 0);
    const QByteArray after = read(out);
    EXPECT_EQ(after.mid(404), tail);
    Record expected; // the design defaults, relay Pk1 on
    expected.text(0, "+48000000000").text(32, "+48000000000").text(53, "+48000000000").text(74, "+48000000000");
    expected.text(95, "+48000000000").text(116, "+48000000000").text(137, "+48000000000").text(378, "+48000000000");
    // These are positions counted from 0, not the values shown: item 3 at 184 is "4 szt." if item
    // 9 is "10 szt.".
    expected.text(168, "00").index(176, 1).index(184, 3).index(192, 14).index(196, 59).index(204, 2);
    expected.index(208, 29).index(212, 1).index(216, 19).index(220, 19);
    const char *codes[] = {"NB", "AZ", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "OB",
                           "PZ", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "CB"};
    // The names stand in the order of the slots: "NB" goes to 224, "A1" to 234 and "CB", the last
    // of the 21, to 324.
    for (int i = 0; i < 21; ++i) expected.text(224 + 5 * i, codes[i]);
    for (int offset = 329; offset <= 339; ++offset) expected.flag(offset, true);
    for (int offset = 351; offset <= 360; ++offset) expected.flag(offset, true);
    expected.flag(371, true).flag(374, true);
    EXPECT_EQ(after.left(404), expected.bytes());
}

// Each refusal: one message, a non-zero exit, OUT as it was (here a file of
// 500 bytes; in the last cases a folder and a device).
TEST_F(SettingsEditTest, RefusalsLeaveOutAsItWas) {
    const QByteArray outBefore = QByteArray(404, 'o') + QByteArray(96, 't');
    const QString out = write("out.dan", outBefore);
    const QString source = write("szablon.dan", templateRecord().bytes());
    const QString json = run({"show", "--json", source}).out;
    // The JSON inputs below, apart from the array, are cut or altered from this text, so going on
    // with an empty one would make no sense.
    ASSERT_FALSE(json.isEmpty());
    auto jsonFile = [&](const QString &name, const QByteArray &bytes) { return write(name, bytes); };
    // Two endings for the messages: this one follows a wrong command line, the other a JSON text
    // that is refused as a whole. A refused single value has neither, since its message says
    // itself what to give.
    const QString usage = QString::fromUtf8("\nPomoc: zb40ctl set --help\n");
    const QString fix = QString::fromUtf8("; podaj obiekt, jaki wypisuje „zb40ctl show --json”.\n");

    // Cut after 100 characters, inside the object, so the message puts the error at character 101,
    // just past the end.
    const QString malformed = jsonFile("zly.json", json.left(100).toUtf8());
    const QString array = jsonFile("tablica.json", "[1, 2]");
    // The template's JSON with one member replaced.
    auto replaced = [&](const char *from, const char *to) {
        // If the template's JSON lacked the text, the replacement would change nothing and the
        // case would feed valid input to "make".
        EXPECT_TRUE(json.contains(QString::fromUtf8(from))) << from;
        return QString(json).replace(QString::fromUtf8(from), QString::fromUtf8(to)).toUtf8();
    };
    const QString unknown = jsonFile("nieznane.json", replaced("\"b2\": true", "\"b2\": true, \"b12\": true"));
    // 2147483648 is one more than a signed 32-bit number holds, and the slot has four bytes. A
    // number merely past the list's end won't do here: OutsideTextTest expects "make" to keep 150.
    const QString domain = jsonFile("poza.json", replaced("\"CzasBlok\": 14", "\"CzasBlok\": 2147483648"));
    // The doubled backslash leaves an escape in the JSON, so the text parses and the zero
    // character appears only in the value, where it is refused.
    const QString nul = jsonFile("nul.json", replaced("\"SB\": \"OB\"", "\"SB\": \"O\\u0000\""));
    // Trailing spaces are allowed in JSON, so nothing but the length is wrong with this input.
    const QString huge = jsonFile("duzy.json", json.toUtf8() + QByteArray(1024 * 1024, ' '));

    struct Case {
        const char *what;
        QStringList arguments;
        int exit;
        QString message;
    };
    // The cases share one OUT and differ in where they fail: reading the JSON, fitting a value
    // into its slot, or parsing the arguments. "31 min." is refused because the list has even
    // numbers only, 2 to 198. The duplicates use different names for the same setting: "Tel.
    // klienta" and MaskEditKlient are one field, and "Okres testu" already covers CzasTestKwad.
    // "T-Mobile" and the file errors are tested after the loop.
    const Case cases[] = {
        {"malformed JSON", {"make", malformed, "-o", out}, 2,
         "zb40ctl: make: " + malformed + QString::fromUtf8(": to nie jest poprawny JSON (niezakończony obiekt, znak 101)") + fix},
        {"another shape", {"make", array, "-o", out}, 2,
         "zb40ctl: make: " + array + QString::fromUtf8(": JSON nie jest obiektem") + fix},
        {"unknown field", {"make", unknown, "-o", out}, 2,
         "zb40ctl: make: " + unknown + QString::fromUtf8(": nieznane pole „b12”") + fix},
        {"value out of domain (JSON)", {"make", domain, "-o", out}, 2,
         "zb40ctl: make: " + domain +
             QString::fromUtf8(": CzasBlok: plik ustawień nie pomieści wartości 2147483648; podaj numer pozycji listy "
                               "od 0 do 98 albo -1 (brak wyboru).\n")},
        {"NUL inside a value", {"make", nul, "-o", out}, 2,
         "zb40ctl: make: " + nul +
             QString::fromUtf8(": SB: plik ustawień nie pomieści wartości „O�”; podaj najwyżej 4 znaki ze strony "
                               "kodowej 1250, bez znaku o kodzie 0.\n")},
        {"JSON over 1 MiB", {"make", huge, "-o", out}, 2,
         "zb40ctl: make: " + huge + QString::fromUtf8(": JSON jest dłuższy niż 1 MiB, nie został odczytany") + fix},
        {"value out of domain (set)", {"set", source, "-o", out, "Czas blokady wejść=31 min."}, 2,
         QString::fromUtf8("zb40ctl: set: Czas blokady wejść: okno nie przyjmie wartości „31 min.”; podaj pozycję listy "
                           "(2, 4, …, 198), z jednostką „min.” albo bez, „#N” (numer pozycji od 0) albo „(brak "
                           "wyboru)”.\n")},
        {"phone with letters", {"set", source, "-o", out, "Tel. klienta=+48 6010OO310"}, 2,
         QString::fromUtf8("zb40ctl: set: Tel. klienta: okno nie przyjmie wartości „+48 6010OO310”; podaj 9 cyfr numeru "
                           "telefonu, z „+48” na początku albo bez.\n")},
        {"duplicate NAME", {"set", source, "-o", out, "Tel. klienta=601000310", "MaskEditKlient=601000311"}, 2,
         QString::fromUtf8("zb40ctl: set: ustawienie „MaskEditKlient” podano więcej niż raz") + usage},
        {"duplicate NAME in a line", {"set", source, "-o", out, "Okres testu=1:00", "CzasTestKwad=15"}, 2,
         QString::fromUtf8("zb40ctl: set: ustawienie „CzasTestKwad” podano więcej niż raz") + usage},
        {"unknown NAME", {"set", source, "-o", out, "Tel. sąsiada=601000310"}, 2,
         QString::fromUtf8("zb40ctl: set: nie ma ustawienia „Tel. sąsiada”; podaj etykietę, którą pokazuje „zb40ctl "
                           "show”, albo nazwę pola z „zb40ctl show --json”.\n")},
        {"no NAME=VALUE", {"set", source, "-o", out, "Tel. klienta"}, 2,
         QString::fromUtf8("zb40ctl: set: „Tel. klienta” nie ma postaci NAZWA=WARTOŚĆ") + usage},
        {"no OUT", {"set", source, "Pk1=Zw."}, 2, QString::fromUtf8("zb40ctl: set: podaj plik do zapisania: -o WYNIK.dan") + usage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.exit, c.exit);
        EXPECT_EQ(o.out, "");
        // The whole message is compared, so rewording one in the program means changing it here
        // too.
        EXPECT_EQ(o.err.toStdString(), c.message.toStdString());
        // OUT is read again after each case, so the trace names the first command that touched it.
        EXPECT_EQ(read(out), outBefore);
    }

    // OUT a folder or a device: a file error, and the folder stays a folder.
    const QString folderOut = folder.path() + "/folder.dan";
    ASSERT_TRUE(QDir().mkpath(folderOut));
    const Outcome toFolder = run({"set", source, "-o", folderOut, "Pk1=Zw."});
    EXPECT_EQ(toFolder.exit, 3);
    EXPECT_EQ(toFolder.err.toStdString(),
              QString::fromUtf8("zb40ctl: Nie można zapisać pliku %1: to nie jest zwykły plik, tylko katalog\n")
                  .arg(folderOut)
                  .toStdString());
    EXPECT_TRUE(QFileInfo(folderOut).isDir());
    // An empty folder also shows that no partly written file was left inside it.
    EXPECT_TRUE(QDir(folderOut).isEmpty());
    // Writing to /dev/null would succeed and lose the settings, so the refusal has to come from
    // the kind of file. The JSON itself is valid, hence exit 3 for the file and not 2 for the
    // input.
    const Outcome toDevice = runWithInput({"make", "-", "-o", "/dev/null"}, json.toUtf8());
    EXPECT_EQ(toDevice.exit, 3);
    EXPECT_TRUE(toDevice.err.startsWith(QString::fromUtf8("zb40ctl: Nie można zapisać pliku /dev/null: to nie jest zwykły "
                                                          "plik")))
        << toDevice.err.toStdString();

    // Standard input over 1 MiB.
    const Outcome hugeInput = runWithInput({"make", "-", "-o", out}, json.toUtf8() + QByteArray(1024 * 1024, ' '));
    EXPECT_EQ(hugeInput.exit, 2);
    EXPECT_EQ(hugeInput.err.toStdString(),
              QString::fromUtf8("zb40ctl: make: standardowe wejście: JSON jest dłuższy niż 1 MiB, nie został "
                                "odczytany; podaj obiekt, jaki wypisuje „zb40ctl show --json”.\n")
                  .toStdString());
    EXPECT_EQ(read(out), outBefore);

    // A missing OUT stays missing.
    const QString absent = folder.path() + "/brak.dan";
    // The network's name is the fault here. The refusal has to come before OUT is created, or an
    // empty or partial file would be left behind.
    EXPECT_EQ(run({"set", source, "-o", absent, "Sieć=T-Mobile"}).exit, 2);
    EXPECT_FALSE(QFileInfo::exists(absent));
}

} // namespace
