// zb40ctl as a user runs it: the real executable in a process of its own, with
// a private settings folder (XDG_CONFIG_HOME, HOME), on settings files written
// byte by byte here and on the module simulator's pseudo-terminal.
#include "CliFixture.h"

#include "CanonicalFrame.h"
#include "FrameText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

namespace {

// The same template, edited for another customer.
Record editedRecord() {
    // Each edit below gives one line of `kDifferences`, so the two have to change together.
    // Setting the bytes through offsets rather than through the tool keeps the expected result
    // independent of the code under test.
    Record r = templateRecord();
    // The stored number is a list index, not minutes. The template has 14 here, shown as 30 min.,
    // and 29 is shown as 60 min., which fits (index + 1) × 2.
    r.index(192, 29);                        // "Czas blokady wejść": 60 min.
    // Radio buttons are stored as one flag each, so another choice takes two writes: the old
    // button off and the new one on. The same goes for the network on the next line, from ERA
    // (377) to PLUS (375).
    r.flag(373, false).flag(374, true);      // Pk2 "Rozw."
    r.flag(377, false).flag(375, true);      // PLUS
    r.text(234, "B1");                       // input 1 opening code
    // The third box of the client phone's row for opening codes. Its columns begin with Aku and
    // Zas, so the third one belongs to input 1, and the difference is reported under that input.
    r.flag(342, false);                      // a3
    r.text(137, "+48606000001");             // "Tel. klienta:"
    // Only the minutes list changes. The hours have a field of their own and stay at 24, so the
    // shown period goes from 24 h. 45 min. to 24 h. 00 min.
    r.index(180, 0);                         // test period 24:00
    return r;
}

// The whole standard output of `show` for the unedited template, compared character for character,
// so spacing counts as much as wording. Unfilled places of a phone number appear as underscores:
// `Drugi` holds only the prefix. The closing codes have no Aku column, which is why their rows
// leave that place blank instead of printing a dash.
const char *const kTemplateShown =
    "Dane modułu ZB40\n"
    "  Główny tel. progr.: +48601000310\n"
    "  Numer centrum SMS: +48602951111\n"
    "  Sieć: ERA\n"
    "\n"
    "Dodatkowe telefony programujące\n"
    "  Pierwszy: +48602000000\n"
    "  Drugi: +48_________\n"
    "\n"
    "Telefony odbiorcze\n"
    "  Tel. główny SMS: +48000484812\n"
    "  Tel. CLIP: +48604000000\n"
    "  Tel. dodat. SMS: +48605000000\n"
    "  Tel. klienta: +48606000000\n"
    "\n"
    "Funkcje testu okresowego\n"
    "  Rodzaj sygnału: CLIP (res)\n"
    "  bez potw.: tak\n"
    "  Rodzaj testu SMS: Stały kod\n"
    "  Kod testu okresowego: T1\n"
    "  Okres testu: 24 h. 45 min.\n"
    "\n"
    "Funkcje SMS\n"
    "  Limit SMS: 4 szt.\n"
    "  Czas ograniczenia: 2 min.\n"
    "  Czas blokady wejść: 30 min.\n"
    "  Czas przełączenia na numer dodatkowy: 60 s.\n"
    "  Opóźn. sygn. zasil.: 0 h. 30 min.\n"
    "\n"
    "Funkcje CLIP\n"
    "  Czas trwania CLIP: 10 s.\n"
    "  Ilość prób: 2 szt.\n"
    "  Okres prób: 20 s.\n"
    "  Czas wybierania nr.: 30 s.\n"
    "\n"
    "Stan przekaźników\n"
    "  Pk1: Rozw.\n"
    "  Pk2: Zw.\n"
    "  Sygn. awarii: nie\n"
    "\n"
    "Kody zdarzeń\n"
    //  2 + 35 characters of row captions, then 4 per column
    "                                      Aku Zas   1   2   3   4   5   6   7   8 Sab\n"
    "  Kody rozwarcia wejść                 NB  AZ  A1  A2  A3  A4  A5  ż6  A7  A8  OB\n"
    "  Wybór zdarzeń dla telefonu głównego   -   x   x   x   x   x   x   x   x   x   x\n"
    "  Wybór zdarzeń dla telefonu klienta    -   -   x   -   -   -   -   -   -   -   -\n"
    "  Kody zwarcia wejść                       PZ  P1  P2  P3  P4  P5  P6  P7  P8  CB\n"
    "  Wybór zdarzeń dla telefonu głównego       x   x   x   x   x   x   x   x   x   x\n"
    "  Wybór zdarzeń dla telefonu klienta        -   -   -   -   -   -   -   -   -   x\n"
    "  Aku: Niski poziom napięcia akum.; Sab: Sabotaż / Powrót; 1–8: wejścia\n"
    "  Zas: Awaria zasil. zewn. / Powrót zasil. zewnętrznego; x: zaznaczone, -: nie\n";

// The lines follow the order in which `show` prints the settings, not the order of the edits in
// `editedRecord`. A group of radio buttons gives a single line though two flags changed, and hours
// and minutes are compared and printed as one period.
const char *const kDifferences =
    "Sieć: ERA → PLUS\n"
    "Tel. klienta: +48606000000 → +48606000001\n"
    "Okres testu: 24 h. 45 min. → 24 h. 00 min.\n"
    "Czas blokady wejść: 30 min. → 60 min.\n"
    "Pk2: Zw. → Rozw.\n"
    "Kody rozwarcia wejść, wejście 1: A1 → B1\n"
    "Kody rozwarcia wejść, wejście 1, Wybór zdarzeń dla telefonu klienta: tak → nie\n";


TEST_F(CliTest, ShowGivesEveryParameterInTheWindowsTerms) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    const Outcome o = run({"show", file});
    EXPECT_EQ(o.exit, 0);
    // Both sides are compared as UTF-8 text, which lets a failed check print the Polish letters
    // and line breaks readably.
    EXPECT_EQ(o.out.toStdString(), kTemplateShown);
    EXPECT_EQ(o.err, "");
}

// An empty code would leave only a gap in the table, easily overlooked, so `show` has to spell it
// out in a line of its own and `diff` has to print a word in place of the missing value.
TEST_F(CliTest, ShowAndDiffNameAnEmptyEventCode) {
    const QString a = write("szablon.dan", templateRecord().bytes());
    // Input 1's opening code is at 234 and input 3's at 244, which fits a step of 5 bytes from one
    // input to the next.
    const QString b = write("bez-kodu.dan", templateRecord().text(244, "").bytes()); // input 3's opening code
    const Outcome shown = run({"show", b});
    EXPECT_EQ(shown.exit, 0);
    // Checking the end of the output, together with the legend line before it, pins the extra line
    // to its place after the table and proves that nothing follows it.
    EXPECT_TRUE(shown.out.endsWith(QString::fromUtf8("  Zas: Awaria zasil. zewn. / Powrót zasil. zewnętrznego; x: zaznaczone, -: nie\n"
                                                     "  Kody rozwarcia wejść, wejście 3: (pusty)\n")))
        << shown.out.toStdString();
    const Outcome differ = run({"diff", a, b});
    // For `diff`, status 1 means that the settings differ. It is an answer and not an error, and
    // standard error stays free for real trouble, whose statuses start at 2.
    EXPECT_EQ(differ.exit, 1);
    EXPECT_EQ(differ.out, QString::fromUtf8("Kody rozwarcia wejść, wejście 3: A3 → (pusty)\n"));
}

TEST_F(CliTest, DiffListsWhatDiffersByLabelWithBothValues) {
    const QString a = write("szablon.dan", templateRecord().bytes());
    const QString b = write("klient.dan", editedRecord().bytes());
    const Outcome differ = run({"diff", a, b});
    EXPECT_EQ(differ.exit, 1);
    EXPECT_EQ(differ.out.toStdString(), kDifferences);
    EXPECT_EQ(differ.err, "");

    // A source compared with itself must give status 0 and no output at all, so that a script can
    // rely on either of the two.
    const Outcome same = run({"diff", a, a});
    EXPECT_EQ(same.exit, 0);
    EXPECT_EQ(same.out, "");

    // A second relay button that the window would clear again changes nothing it shows.
    Record both = templateRecord();
    both.flag(371, true); // Pk1 "Zw." beside "Rozw."
    // The two files differ in one byte, yet the result is "equal": `diff` compares the settings as
    // they are shown and not the raw bytes.
    const Outcome shownAlike = run({"diff", a, write("oba.dan", both.bytes())});
    EXPECT_EQ(shownAlike.exit, 0);
    EXPECT_EQ(shownAlike.out, "");
}

TEST_F(CliTest, JsonGivesTheFieldsByName) {
    const Outcome o = run({"show", "--json", write("szablon.dan", templateRecord().bytes())});
    ASSERT_EQ(o.exit, 0) << o.err.toStdString();
    // Checked on the raw text, because `QJsonObject` keeps its keys sorted and the order and
    // indentation written by the tool are lost once it is parsed.
    EXPECT_TRUE(o.out.startsWith("{\n  \"MaskEdit2\": \"+48601000310\",\n"));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(o.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // An exact count catches a field that is added or dropped without the test knowing of it. With
    // the four left out, the record has 99 fields in all.
    EXPECT_EQ(json.size(), 95); // every field but OldPIN, OperPIN, NewPIN and CheckBox1
    // The count alone would still pass if one of these took the place of another field, so each is
    // also looked for by name.
    for (const char *absent : {"OldPIN", "OperPIN", "NewPIN", "CheckBox1"}) EXPECT_FALSE(json.contains(absent)) << absent;
    // JSON gives the text as stored, with its trailing blanks. Only `show` turns those blanks into
    // underscores.
    EXPECT_EQ(json["Prog2"].toString(), "+48         ");
    EXPECT_EQ(json["IN3"].toString(), QString::fromUtf8("ż6"));
    EXPECT_EQ(json["KodTest"].toString(), "T1");
    // Lists are given as indexes here, not as the values a user sees: 14 is the entry that `show`
    // prints as 30 min. For the test hours the index and the value happen to agree, 24 for 24 h.
    EXPECT_EQ(json["CzasBlok"].toInt(), 14);
    EXPECT_EQ(json["CzasTestGodz"].toInt(), 24);
    EXPECT_EQ(json["CzasPol"].toInt(), 9);
    // Each radio button is a separate boolean, where `show` folds the group into one line, `Sieć:
    // ERA`.
    EXPECT_EQ(json["RadioERA"].toBool(), true);
    EXPECT_EQ(json["RadioPLUS"].toBool(), false);
    EXPECT_EQ(json["b1"].toBool(), false);
    EXPECT_EQ(json["d11"].toBool(), true);
    EXPECT_EQ(json["CheckBox3"].toBool(), true);

    Record unselected = templateRecord();
    // An index that selects no entry of the list must come out as -1, not as the stored 99, so a
    // reader of the JSON can tell "nothing selected" from a real position.
    unselected.index(192, 99);
    const Outcome none = run({"show", "--json", write("brak.dan", unselected.bytes())});
    EXPECT_EQ(QJsonDocument::fromJson(none.out.toUtf8()).object()["CzasBlok"].toInt(), -1);
}

TEST_F(CliTest, AShortFileIsReadAsFarAsItGoesWithANoticeNamingIt) {
    // The cut at 200 falls between fields the test looks at: the index at 192 is still in the
    // file, while the relay and network flags, at 371 and above, are gone.
    const QString file = write("stary.dan", templateRecord().bytes().left(200));
    const Outcome o = run({"show", file});
    // A short file is accepted, so the notice goes to standard error and the status stays 0.
    // Standard output then holds nothing but the settings.
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.err, QString::fromUtf8("zb40ctl: uwaga: plik ustawień %1 jest niepełny\n"
                                       "(200 z 404 bajtów), zapewne z wcześniejszej wersji programu.\n"
                                       "Wczytano, co zawiera; pozostałe pola są puste, listy na pierwszej\n"
                                       "pozycji, pola wyboru niezaznaczone, jak po wczytaniu w oknie programu.\n")
                         .arg(file));
    // The first of these was read from the file, since 30 min. is not the first position of its
    // list. The CLIP time falls back from 10 s. to the first entry, 1 s., and the delay from 30 to
    // 00 minutes. Flags past the end count as cleared, so a radio group has no button set and says
    // `(brak wyboru)`.
    for (const char *line : {"  Czas blokady wejść: 30 min.\n", "  Czas przełączenia na numer dodatkowy: 60 s.\n",
                             "  Opóźn. sygn. zasil.: 0 h. 00 min.\n", "  Czas trwania CLIP: 1 s.\n",
                             "  Numer centrum SMS: +48_________\n", "  Sieć: (brak wyboru)\n", "  bez potw.: nie\n",
                             "  Pk1: (brak wyboru)\n"})
        EXPECT_TRUE(o.out.contains(QString::fromUtf8(line))) << line;
}

TEST_F(CliTest, BadInputGivesItsMessageAndExitStatus) {
    const QString good = write("szablon.dan", templateRecord().bytes());
    const QString missing = folder.path() + "/brak.dan";
    // This has to be a folder that exists. It can be opened as a path but is not a plain file,
    // which gives a different message from a missing one.
    const QString directory = folder.path() + "/home";
    struct Case {
        const char *what;
        QStringList arguments;
        int exit;
        QString err; // the whole message, or its beginning when it ends with ": "
    };
    // Two statuses are covered: 3 for a source that cannot be read, 2 for a wrong command line.
    // Messages with status 2 end in a pointer to the help, of the command if one was recognised,
    // otherwise of the tool. The bytes EF BF BD are U+FFFD in UTF-8: a control character in an
    // argument is replaced by that sign before it is printed and named by its code, so it does not
    // reach the terminal.
    const Case cases[] = {
        {"missing file", {"show", missing}, 3, "zb40ctl: Nie można odczytać pliku " + missing + ": "},
        {"missing second file", {"diff", good, missing}, 3, "zb40ctl: Nie można odczytać pliku " + missing + ": "},
        {"folder", {"show", directory}, 3,
         "zb40ctl: Nie można odczytać pliku " + directory + QString::fromUtf8(": to nie jest zwykły plik\n")},
        {"device", {"diff", "/dev/null", good}, 3,
         QString::fromUtf8("zb40ctl: Nie można odczytać pliku /dev/null: to nie jest zwykły plik\n")},
        {"bad option", {"show", "--pełny", good}, 2,
         QString::fromUtf8("zb40ctl: show: nieznana opcja „--pełny”\nPomoc: zb40ctl show --help\n")},
        {"bad short option", {"diff", "-x", good, good}, 2,
         QString::fromUtf8("zb40ctl: diff: nieznana opcja „-x”\nPomoc: zb40ctl diff --help\n")},
        {"unknown command", {"odczytaj"}, 2,
         QString::fromUtf8("zb40ctl: nieznane polecenie „odczytaj”; polecenia: ports, show, diff, set, make, read, program, "
                           "restore, sheet, history\nPomoc: zb40ctl --help\n")},
        {"no command", {}, 2, "zb40ctl: nie podano polecenia\nPomoc: zb40ctl --help\n"},
        {"option before the command", {"--json", "show", good}, 2,
         QString::fromUtf8("zb40ctl: nieznana opcja „--json” przed poleceniem\nPomoc: zb40ctl --help\n")},
        {"no source", {"show"}, 2, QString::fromUtf8("zb40ctl: show: podaj jedno źródło ustawień\nPomoc: zb40ctl show --help\n")},
        {"one source for diff", {"diff", good}, 2,
         QString::fromUtf8("zb40ctl: diff: podaj dwa źródła ustawień\nPomoc: zb40ctl diff --help\n")},
        {"a source of an unknown kind", {"show", "usb:3"}, 2,
         QString::fromUtf8("zb40ctl: show: nieznane źródło ustawień „usb:3”: źródłem jest plik ustawień .dan, "
                           "stan modułu z historii (.frame albo .zapis) albo moduł com:N (plik o takiej nazwie: "
                           "„./usb:3”)\nPomoc: zb40ctl show --help\n")},
        {"a module port out of range", {"diff", good, "com:9"}, 2,
         QString::fromUtf8("zb40ctl: diff: numer portu ma być od 1 do 8, a jest „9”\nPomoc: zb40ctl diff --help\n")},
        {"port number out of range", {"ports", "--map", "9", "/dev/ttyUSB0"}, 2,
         QString::fromUtf8("zb40ctl: ports: numer portu ma być od 1 do 8, a jest „9”\nPomoc: zb40ctl ports --help\n")},
        {"device without a path", {"ports", "--map", "3", "ttyUSB0"}, 2,
         QString::fromUtf8("zb40ctl: ports: urządzenie „ttyUSB0” ma być pełną ścieżką, zaczynającą się od „/”\n"
                           "Pomoc: zb40ctl ports --help\n")},
        {"device with a control character", {"ports", "--map", "3", "/dev/tty\tUSB0"}, 2,
         QString::fromUtf8("zb40ctl: ports: urządzenie „/dev/tty\xEF\xBF\xBDUSB0” zawiera znak sterujący (U+0009)\n"
                           "Pomoc: zb40ctl ports --help\n")},
        {"map without a device", {"ports", "--map", "3"}, 2,
         QString::fromUtf8("zb40ctl: ports: --map wymaga numeru portu i urządzenia\nPomoc: zb40ctl ports --help\n")},
        {"ports with an argument", {"ports", "3"}, 2,
         QString::fromUtf8("zb40ctl: ports: nieoczekiwany argument „3”\nPomoc: zb40ctl ports --help\n")},
    };
    for (const Case &c : cases) {
        // The trace adds the case's name to each failure message, without which the shared checks
        // below would not tell which entry failed.
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.exit, c.exit);
        // Nothing may appear on standard output when the command fails, so a redirected result is
        // empty rather than half written or mixed with a message.
        EXPECT_EQ(o.out, "");
        // A message ending in ": " leaves out the reason that follows, because that text comes
        // from outside the table and may vary between systems. The rest is compared in full.
        if (c.err.endsWith(": ")) {
            EXPECT_TRUE(o.err.startsWith(c.err)) << o.err.toStdString();
            // The extra 1 stands for the final line break. If the tool printed only the beginning
            // and a line break, the size would be exactly `c.err.size() + 1` and this check would
            // fail.
            EXPECT_GT(o.err.size(), c.err.size() + 1) << "no reason given";
        } else {
            EXPECT_EQ(o.err, c.err);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(mapPath)); // no usage error wrote the map
}

TEST_F(CliTest, AnUnreadableFileIsAFileErrorNamingIt) {
    const QString file = write("zamkniety.dan", templateRecord().bytes());
    // An empty permission set takes the read right away from the owner too, so the file exists and
    // is a plain file but opening it fails.
    QFile::setPermissions(file, {});
    const Outcome o = run({"show", file}, {}, runningAsSuperuser()); // the superuser reads any file
    EXPECT_EQ(o.exit, 3);
    EXPECT_EQ(o.out, "");
    // Only the beginning is compared, since the reason after the colon is the system's wording.
    EXPECT_TRUE(o.err.startsWith("zb40ctl: Nie można odczytać pliku " + file + ": ")) << o.err.toStdString();
}

TEST_F(CliTest, EveryCommandHasItsHelp) {
    const Outcome tool = run({"--help"});
    EXPECT_EQ(tool.exit, 0);
    EXPECT_TRUE(tool.out.startsWith(QString::fromUtf8("Użycie: zb40ctl POLECENIE"))) << tool.out.toStdString();
    // For some statuses only the number and its spacing are checked, so their descriptions can be
    // reworded freely. The others are compared as wrapped in the help, line break included, and
    // rewrapping that text means changing it here.
    for (const char *line : {"  0    powodzenie (diff: ustawienia są równe; program --dry-run: programowanie\n",
                             "  1    diff: ustawienia się różnią; program --dry-run: programowanie coś by\n",
                             "  2    ", "  3    ", "  4    ", "  5    ", "  6    ",
                             "  7    programowanie nieudane: moduł nie potwierdził znaku w ciągu 2 s, drugie\n",
                             "  130  przerwano (Ctrl+C), gdy moduł nie był w trakcie programowania: przed\n"})
        EXPECT_TRUE(tool.out.contains(QString::fromUtf8(line))) << line;
    // The same ten commands that the message for an unknown command lists, in another order. A new
    // command has to be added in both places.
    for (const char *command : {"ports", "show", "diff", "read", "program", "restore", "history", "set", "make", "sheet"}) {
        SCOPED_TRACE(command);
        for (const char *help : {"--help", "-h"}) {
            // No other argument is given, though `show` or `diff` alone would be a usage error:
            // asking for help has to win over the check for missing sources, and it goes to
            // standard output with status 0.
            const Outcome o = run({command, help});
            EXPECT_EQ(o.exit, 0);
            EXPECT_TRUE(o.out.startsWith(QString::fromUtf8("Użycie: zb40ctl %1").arg(command))) << o.out.toStdString();
            EXPECT_EQ(o.err, "");
        }
    }
    // The help names the map file actually in use, so the path follows the private settings folder
    // of this run.
    EXPECT_TRUE(run({"ports", "--help"}).out.contains(QString::fromUtf8("Mapa portów: ") + mapPath));
    // The exit statuses of a dry run and of Ctrl+C.
    const QString program = run({"program", "--help"}).out;
    // The line breaks and the indentation are part of the expected text, since the sentence is
    // wrapped inside the column of option descriptions.
    EXPECT_TRUE(program.contains(QString::fromUtf8("kod\n                               wyjścia 0: nic by się nie "
                                                   "zmieniło, 1: coś by\n                               się zmieniło\n")))
        << program.toStdString();
    // Both commands program the module and must carry the same warning about Ctrl+C, word for
    // word.
    for (const char *command : {"program", "restore"})
        EXPECT_TRUE(run({command, "--help"}).out.contains(QString::fromUtf8(
            "Ctrl+C w trakcie programowania nie zostawia modułu w połowie: programowanie\n"
            "trwa do końca i jest sprawdzane odczytem, a komunikat podaje, jak przywrócić\n"
            "stan sprzed programowania (kod wyjścia 130, gdy się udało). Drugie Ctrl+C\n"
            "przerywa programowanie od razu (kod 7)")))
            << command;
}

// A history folder laid out by hand: entries of every kind, a damaged one, a stray file.
class CliHistoryTest : public CliTest {
protected:
    void SetUp() override {
        // The base class prepares its part first, then the empty history folder is added. A failed
        // assertion in `SetUp` keeps the test body from running, so no test starts without the
        // folder. Tests that need it missing remove it themselves.
        CliTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(backupFolder()));
    }
    // Where the tool looks for its history when started by `run`. `put` repeats the same path
    // relative to the private folder, so the two have to stay in step.
    QString backupFolder() const { return folder.path() + "/data/zb40-programator/kopie"; }
    // Writes one file of an entry and returns its full path. Files belong together by their common
    // stem of date, time and port: `.frame` is the state before programming, `.zapis` the frame
    // meant for the module, `.wynik` the recorded outcome and `.przywraca` the stem of the entry
    // that was restored.
    QString put(const QString &name, const QByteArray &bytes) { return write("data/zb40-programator/kopie/" + name, bytes); }

    // Has to be declared before `written`, which is built from it: members are initialised in the
    // order of their declaration. The replaced texts are nine digits without the prefix, so
    // "605111222" is shown as +48605111222.
    const QByteArray before = QByteArray::fromStdString(zb40::testing_support::canonicalFrame());
    // Another customer's numbers: "Tel. klienta" +48605111222, "Główny tel. progr." +48601999888.
    const QByteArray written = zb40test::withText(zb40test::withText(before, 231, "605111222"), 159, "601999888");
};

TEST_F(CliHistoryTest, HistoryListsTheEntriesNewestFirstWithTheSitesNumbers) {
    put("2026-12-17_080000_COM12.frame", before);
    put("2026-12-17_080000_COM12.zapis", written);
    // This outcome means the module never reported ready, so the list says that nothing was sent.
    // The numbers shown are nevertheless those of the `.zapis` frame, the state that was intended.
    put("2026-12-17_080000_COM12.wynik", "brak „O”\n");
    // The "-2" marks a second entry within the same second, which must be listed as the newer one.
    // Sorting by file name would get this wrong: "-" comes before "_" in ASCII, so newest-first by
    // name would put the unsuffixed entry on top.
    put("2026-12-16_101502-2_COM3.frame", before);
    put("2026-12-16_101502-2_COM3.zapis", written);
    put("2026-12-16_101502-2_COM3.wynik", "przerwany Ctrl+C po pozycji 57\n");
    // The frames are swapped here, so the expected +48605000000 can only come from `.zapis`. This
    // shows that the numbers are taken from the state after programming when there is one.
    put("2026-12-16_101502_COM3.frame", written);
    put("2026-12-16_101502_COM3.zapis", before);
    put("2026-12-16_101502_COM3.wynik", "zweryfikowany\n");
    // A backup from before the history: the numbers of the frame before.
    put("2026-12-15_235959_COM1.frame", before);
    // With no `.zapis` the numbers fall back to the `.frame`, and with no `.wynik` the outcome
    // reads `wynik nieznany`. The `.dan` beside it adds no row of its own.
    put("2026-12-15_235959_COM1.dan", QByteArray(404, '\0'));
    // A truncated frame written, and a stray file: told, the rest listed.
    put("2026-12-14_090000_COM2.frame", before);
    // Cut to 100 of the 261 characters. The entry must stay in the list, with its numbers taken
    // from the intact `.frame`, while the damage is reported separately.
    put("2026-12-14_090000_COM2.zapis", written.left(100));
    put("notatki.txt", "ul. Polna 3\n");
    const QString f = backupFolder();

    const Outcome o = run({"history"});
    // Within 80 columns: the time to the minute, no paths. The damaged entry shows the numbers of its whole frame.
    EXPECT_EQ(o.out, QString::fromUtf8("Data i godzina    Port   Wynik             Tel. klienta  Główny tel. progr.\n"
                                       "2026-12-17 08:00  COM12  nic nie wysłano   +48605111222  +48601999888\n"
                                       "2026-12-16 10:15  COM3   Ctrl+C (znak 57)  +48605111222  +48601999888\n"
                                       "2026-12-16 10:15  COM3   sprawdzone        +48605000000  +48601000310\n"
                                       "2026-12-15 23:59  COM1   wynik nieznany    +48605000000  +48601000310\n"
                                       "2026-12-14 09:00  COM2   wynik nieznany    +48605000000  +48601000310\n"));
    // The user's notes are no problem; the damaged entry is, in the words the window uses.
    EXPECT_EQ(o.err, QString::fromUtf8("zb40ctl: Plik %1/2026-12-14_090000_COM2.zapis (stan po programowaniu) jest "
                                       "uszkodzony: ma 100 znaków zamiast 261\n")
                         .arg(f));
    // The list is complete, but a damaged entry still has to show in the status, so a script
    // notices it without reading standard error.
    EXPECT_EQ(o.exit, 3);

    const Outcome json = run({"history", "--json"});
    EXPECT_EQ(json.exit, 3);
    const QJsonDocument doc = QJsonDocument::fromJson(json.out.toUtf8());
    ASSERT_TRUE(doc.isArray()) << json.out.toStdString();
    ASSERT_EQ(doc.array().size(), 5);
    const QJsonObject newest = doc.array().at(0).toObject();
    EXPECT_EQ(newest.value("stem").toString(), "2026-12-17_080000_COM12");
    EXPECT_EQ(newest.value("time").toString(), "2026-12-17T08:00:00");
    EXPECT_EQ(newest.value("port").toString(), "COM12");
    // The outcome is given twice in JSON: as a fixed identifier for programs here, and as a
    // sentence for people in `outcomeText`.
    EXPECT_EQ(newest.value("outcome").toString(), "NoReadyAnswer");
    // `isNull` is false for a key that is absent, so this also requires the key to be there. A
    // position exists only for an outcome that names one, such as 57 in the stopped entry below.
    EXPECT_TRUE(newest.value("position").isNull());
    EXPECT_EQ(newest.value("MaskEditKlient").toString(), "+48605111222");
    EXPECT_EQ(newest.value("MaskEdit2").toString(), "+48601999888");
    EXPECT_EQ(newest.value("frameBefore").toString(), f + "/2026-12-17_080000_COM12.frame");
    EXPECT_EQ(newest.value("frameWritten").toString(), f + "/2026-12-17_080000_COM12.zapis");
    EXPECT_EQ(newest.value("path").toString(), f + "/2026-12-17_080000_COM12.frame");
    EXPECT_EQ(newest.value("outcomeText").toString(), QString::fromUtf8("brak odpowiedzi na żądanie programowania"));
    EXPECT_EQ(newest.value("problems").toArray(), QJsonArray());
    // The same sentence as on standard error, without the `zb40ctl: ` in front, attached to the
    // entry it concerns.
    EXPECT_EQ(doc.array().at(4).toObject().value("problems").toArray(),
              QJsonArray{QString::fromUtf8("Plik %1/2026-12-14_090000_COM2.zapis (stan po programowaniu) jest "
                                           "uszkodzony: ma 100 znaków zamiast 261")
                             .arg(f)});
    EXPECT_EQ(doc.array().at(4).toObject().value("MaskEditKlient").toString(), "+48605000000");
    const QJsonObject stopped = doc.array().at(1).toObject();
    EXPECT_EQ(stopped.value("outcome").toString(), "Stopped");
    EXPECT_EQ(stopped.value("position").toInt(), 57);
    const QJsonObject legacy = doc.array().at(3).toObject();
    EXPECT_EQ(legacy.value("outcome").toString(), "Unknown");
    // An entry without a `.zapis` gives null here instead of the name of a file that does not
    // exist.
    EXPECT_TRUE(legacy.value("frameWritten").isNull());

    // Nothing was changed: the stray file and the damaged entry stay.
    EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 14);
}

TEST_F(CliHistoryTest, ARestoreIsMarkedWithTheEntryItRestored) {
    put("2026-12-16_101502_COM3.frame", before);
    put("2026-12-16_101502_COM3.zapis", written);
    put("2026-12-16_101502_COM3.wynik", "przerwany na pozycji 101\n");
    // The second entry undoes the first: it starts from the frame the first one wrote and writes
    // back the state before it.
    put("2026-12-16_102000_COM3.frame", written);
    put("2026-12-16_102000_COM3.zapis", before);
    put("2026-12-16_102000_COM3.wynik", "zweryfikowany\n");
    // The stem names the restored entry, without an extension. This file alone turns the outcome
    // in the list from `sprawdzone` into `przywrócono`.
    put("2026-12-16_102000_COM3.przywraca", "2026-12-16_101502_COM3\n");

    const Outcome o = run({"history"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.err, "");
    const QStringList lines = o.out.split('\n');
    ASSERT_GE(lines.size(), 3);
    // The spaces on both sides are part of the check: they make it match the whole cell and not a
    // word inside a longer text.
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("  przywrócono  "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("  przerwane (znak 101)  ")) << lines[2].toStdString();
    // The mark belongs to the entry that did the restoring. The one that was restored keeps its
    // own outcome.
    EXPECT_FALSE(lines[2].contains(QString::fromUtf8("przywr"))) << lines[2].toStdString();

    const QJsonArray list = QJsonDocument::fromJson(run({"history", "--json"}).out.toUtf8()).array();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("restores").toString(), "2026-12-16_101502_COM3");
    // In JSON the restore does not replace the outcome: the text still says how the programming
    // ended, and `restores` carries the link.
    EXPECT_EQ(list.at(0).toObject().value("outcomeText").toString(), "zaprogramowano i sprawdzono");
    EXPECT_TRUE(list.at(1).toObject().value("restores").isNull());
}

TEST_F(CliHistoryTest, AnEmptyOrMissingHistoryIsSaidSoNamingTheFolder) {
    const QString f = backupFolder();
    const Outcome empty = run({"history"});
    // No history yet is a normal state and not an error, so it is said on standard output with
    // status 0.
    EXPECT_EQ(empty.exit, 0);
    EXPECT_EQ(empty.out, QString::fromUtf8("Historia programowania jest pusta: w folderze historii nie ma wpisów\n%1\n").arg(f));
    EXPECT_EQ(empty.err, "");
    QDir(f).removeRecursively();
    const Outcome missing = run({"history"});
    EXPECT_EQ(missing.exit, 0);
    EXPECT_EQ(missing.out,
              QString::fromUtf8("Historia programowania jest pusta: nie ma jeszcze folderu historii\n%1\n").arg(f));
    EXPECT_EQ(missing.err, "");
    // Even without a folder the JSON form must stay parseable, so it prints an empty array and not
    // the sentence for people.
    EXPECT_EQ(run({"history", "--json"}).out, "[\n]\n");
    EXPECT_EQ(run({"history", "extra"}).exit, 2);
    // Each of the two options chooses a form of output, and asking for both at once is a usage
    // error.
    EXPECT_EQ(run({"history", "--json", "--long"}).exit, 2);
}

TEST_F(CliHistoryTest, FilesThatAreNoEntryAreNoProblemAndOnlyAnEntrysStrayFileIsNoted) {
    put("2026-12-16_101502_COM3.frame", before);
    put("2026-12-16_101502_COM3.zapis", written);
    put("2026-12-16_101502_COM3.wynik", "zweryfikowany\n");
    put("notatki.txt", "ul. Polna 3\n");
    // Starts like an entry's name but has no port at its end, so it is treated like any other
    // foreign file and passed over in silence.
    put("2024-05-01_120000_Kowalski.dan", QByteArray(404, '\0'));
    const QString f = backupFolder();
    const Outcome quiet = run({"history"});
    EXPECT_EQ(quiet.exit, 0);
    EXPECT_EQ(quiet.err, "");
    // This stem is a proper entry name, but the `.frame` that makes an entry is missing. Such a
    // file is worth a note, yet not a failure: the status stays 0 and the list is the same as
    // before.
    put("2099-01-01_000000_COM1.wynik", "zweryfikowany\n");
    const Outcome noted = run({"history"});
    EXPECT_EQ(noted.exit, 0);
    EXPECT_EQ(noted.out, quiet.out);
    EXPECT_EQ(noted.err, QString::fromUtf8("zb40ctl: uwaga: %1/2099-01-01_000000_COM1.wynik nie należy do żadnego wpisu "
                                           "(brak pliku 2099-01-01_000000_COM1.frame); pominięto\n")
                             .arg(f));
    // Three files of the entry, the two foreign ones and the lone outcome make 6: a skipped file
    // is not deleted.
    EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 6);
}

TEST_F(CliHistoryTest, AFolderThatCannotBeReadIsOneMessageAndNothingOnStandardOutput) {
    const QString data = folder.path() + "/data/zb40-programator";
    struct Case {
        const char *what;
        QString file; // made a file in place of a folder
    };
    // A file can stand in the way at two levels, in place of the history folder or of the folder
    // above it. The message has to name the one that is actually the file, since that is what the
    // user must rename.
    for (const Case &c : {Case{"kopie", data + "/kopie"}, Case{"the data folder", data}}) {
        SCOPED_TRACE(c.what);
        // Clears what `SetUp` or the previous round left, because a file cannot be written where a
        // folder of the same name stands.
        QDir(data).removeRecursively();
        // Makes only the parent of the path, leaving the path itself free for the file written
        // next.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.file).path()));
        // `write` takes a path relative to the private folder, while the case holds the full path
        // needed for the message.
        write(QDir(folder.path()).relativeFilePath(c.file), "x");
        for (const QStringList &args : {QStringList{"history"}, QStringList{"history", "--json"}}) {
            const Outcome o = run(args);
            EXPECT_EQ(o.exit, 3);
            // Holds for `--json` too: a history that cannot be read must not look like an empty
            // one, which would print an empty array.
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(o.err, QString::fromUtf8("zb40ctl: Nie można odczytać historii programowania: %1 nie jest "
                                               "folderem. Usuń ten plik albo zmień jego nazwę.\n")
                                 .arg(c.file));
        }
    }
}

TEST_F(CliHistoryTest, TheLongFormGivesEachEntrysFilesAndItsChangesHeadedByHowItEnded) {
    put("2026-12-17_080000_COM2.frame", before);
    put("2026-12-17_080000_COM2.zapis", written);
    // The three outcomes cover the three ways the changes are headed. When nothing was sent, no
    // changes are listed; after a stop they are called intended, with a warning that only some may
    // be in the module; after a verified run they are called made.
    put("2026-12-17_080000_COM2.wynik", "brak „O”\n");
    put("2026-12-16_101502_COM3.frame", before);
    put("2026-12-16_101502_COM3.zapis", written);
    put("2026-12-16_101502_COM3.wynik", "przerwany na pozycji 101\n");
    put("2026-12-15_101502_COM3.frame", before);
    put("2026-12-15_101502_COM3.zapis", written);
    put("2026-12-15_101502_COM3.wynik", "zweryfikowany\n");
    const QString f = backupFolder();
    const Outcome o = run({"history", "--long"});
    EXPECT_EQ(o.exit, 0);
    // One `arg` fills all six places, since it replaces each occurrence of `%1`. A blank line
    // stands between entries but not after the last. The changes keep the order of `show`, with
    // the main number first, although the entry's heading gives the client's number first.
    EXPECT_EQ(o.out, QString::fromUtf8(
                         "2026-12-17 08:00:00  COM2  brak odpowiedzi na żądanie programowania\n"
                         "  Tel. klienta: +48605111222\n"
                         "  Główny tel. progr.: +48601999888\n"
                         "  Stan sprzed programowania:\n"
                         "    %1/2026-12-17_080000_COM2.frame\n"
                         "  Stan po programowaniu (wysłany do modułu):\n"
                         "    %1/2026-12-17_080000_COM2.zapis\n"
                         "  Programowanie niczego nie zmieniło: moduł nie zgłosił gotowości, nic do niego nie wysłano.\n"
                         "\n"
                         "2026-12-16 10:15:02  COM3  moduł nie potwierdził znaku nr 101\n"
                         "  Tel. klienta: +48605111222\n"
                         "  Główny tel. progr.: +48601999888\n"
                         "  Stan sprzed programowania:\n"
                         "    %1/2026-12-16_101502_COM3.frame\n"
                         "  Stan po programowaniu (wysłany do modułu):\n"
                         "    %1/2026-12-16_101502_COM3.zapis\n"
                         "  Zmiany zamierzone tym programowaniem:\n"
                         "  Programowanie zostało przerwane: moduł może zawierać tylko część tych zmian.\n"
                         "    Główny tel. progr.: +48601000310 → +48601999888\n"
                         "    Tel. klienta: +48605000000 → +48605111222\n"
                         "\n"
                         "2026-12-15 10:15:02  COM3  zaprogramowano i sprawdzono\n"
                         "  Tel. klienta: +48605111222\n"
                         "  Główny tel. progr.: +48601999888\n"
                         "  Stan sprzed programowania:\n"
                         "    %1/2026-12-15_101502_COM3.frame\n"
                         "  Stan po programowaniu (wysłany do modułu):\n"
                         "    %1/2026-12-15_101502_COM3.zapis\n"
                         "  Zmiany wprowadzone tym programowaniem:\n"
                         "    Główny tel. progr.: +48601000310 → +48601999888\n"
                         "    Tel. klienta: +48605000000 → +48605111222\n")
                         .arg(f));
}

// Folders generated at random (fixed seed): every line of the list fits 80 columns.
TEST_F(CliHistoryTest, TheListFitsEightyColumnsWhateverTheEntries) {
    // The fixed seed makes the test build the same folder on each run, so a failure can be
    // repeated.
    std::mt19937 random(2312);
    // Among them are the widest cases for the outcome column, with three-digit positions, and a
    // text that is no known outcome.
    const char *records[] = {"zweryfikowany\n", "brak „O”\n", "przerwany na pozycji 259\n", "odczyt po zapisie różny\n",
                             "utracone połączenie\n", "przerwany Ctrl+C po pozycji 258\n", "niesprawdzony\n", "?\n"};
    for (int i = 0; i < 40; ++i) {
        // The offset of up to 100,000,000 seconds spreads the entries over a little more than
        // three years from the start of 2026. Ports run from 1 to 99, so both one-digit and
        // two-digit numbers occur.
        const QString stem = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(qint64(random() % 100000000)).toString("yyyy-MM-dd_HHmmss") +
                             QStringLiteral("_COM%1").arg(1 + random() % 99);
        put(stem + ".frame", before);
        // About a quarter of the entries get no `.zapis`. Of the rest about half get one cut to
        // between 0 and 260 characters, which is always short of the full 261, so damaged entries
        // are measured as well.
        if (random() % 4) put(stem + ".zapis", random() % 2 ? written : before.left(int(random() % 261)));
        if (random() % 4) put(stem + ".wynik", QString::fromUtf8(records[random() % 8]).toUtf8());
    }
    const Outcome o = run({"history"});
    const QStringList lines = o.out.split('\n', Qt::SkipEmptyParts);
    // The heading and at least one entry have to be there, otherwise the loop below would pass on
    // empty output.
    EXPECT_GE(lines.size(), 2);
    // `size` counts UTF-16 units, and a Polish letter is one unit and one column. Counting UTF-8
    // bytes would make lines with such letters seem too long.
    for (const QString &line : lines) EXPECT_LE(line.size(), 80) << line.toStdString();
}

TEST_F(CliHistoryTest, ShowAndDiffTakeAnEntrysFrames) {
    put("2026-12-16_101502_COM3.frame", before);
    put("2026-12-16_101502_COM3.zapis", written);
    const QString f = backupFolder();
    // Frames from the history are compared in the same terms as settings files, so the output has
    // the same labels and the same order.
    const Outcome changed = run({"diff", f + "/2026-12-16_101502_COM3.frame", f + "/2026-12-16_101502_COM3.zapis"});
    EXPECT_EQ(changed.exit, 1);
    EXPECT_EQ(changed.out, QString::fromUtf8("Główny tel. progr.: +48601000310 → +48601999888\n"
                                             "Tel. klienta: +48605000000 → +48605111222\n"));
    EXPECT_EQ(changed.err, "");
    const Outcome shown = run({"show", f + "/2026-12-16_101502_COM3.zapis"});
    EXPECT_EQ(shown.exit, 0);
    EXPECT_TRUE(shown.out.startsWith(QString::fromUtf8("Dane modułu ZB40\n  Główny tel. progr.: +48601999888\n")))
        << shown.out.toStdString();

    // Frames that are not whole, not a module's, or do not decode: one message each, nothing shown.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *why;
    };
    // Each case passes the checks before its own: the first is too short, the second has the full
    // length but a wrong beginning, and the third has both right and fails only on the value of
    // one field.
    const Case cases[] = {
        {"krotka.frame", before.left(100), "ma 100 znaków zamiast 261"},
        {"obca.zapis", zb40test::withText(before, 1, "INNE"), "nie zaczyna się od „DANE”"},
        {"zepsuta.frame", zb40test::withText(before, 140, "G1"), "nieczytelne ustawienie „Czas trwania CLIP”"},
    };
    for (const Case &c : cases) {
        // The names carry no date or port. The extension is enough for `show` to take the file as
        // a frame, so a frame copied or renamed by hand can still be shown.
        const QString path = put(c.name, c.bytes);
        const Outcome o = run({"show", path});
        EXPECT_EQ(o.exit, 3) << c.name;
        EXPECT_EQ(o.out, "") << c.name;
        EXPECT_EQ(o.err, QString::fromUtf8("zb40ctl: Pliku %1 nie da się pokazać jako ustawień modułu ZB40: %2.\n"
                                           "Pokazać można plik .frame albo .zapis z historii programowania.\n")
                             .arg(path, QString::fromUtf8(c.why)));
    }
}

// The port lines of `ports` (those before the list of other devices).
QStringList portLines(const QString &out) { return out.section("\n\n", 0, 0).split('\n'); }

TEST_F(CliTest, PortsUnderThePortDirIgnoreTheMapAndSeeAHolder) {
    zb40test::SimulatorProcess sim(simulatorOptions());
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // Gives COM1 a different device on purpose: if the map were consulted despite the port folder,
    // the path in the expected lines would not match.
    writeMap("1=/dev/ttyUSB0\n");
    const QString dir = sim.portDir();

    // Without --probe nothing is opened: the port is there, free or not unsaid.
    EXPECT_EQ(portLines(run({"ports"}, dir).out).value(0), QString::fromUtf8("COM1: %1/COM1 (ZB40_PORT_DIR): jest").arg(dir));
    const Outcome free = run({"ports", "--probe"}, dir);
    EXPECT_EQ(free.exit, 0);
    // The simulator offers only COM1, so the other seven ports must be reported as absent under
    // the same folder.
    QStringList expected{QString::fromUtf8("COM1: %1/COM1 (ZB40_PORT_DIR): jest, wolny").arg(dir)};
    for (int n = 2; n <= 8; ++n)
        expected << QString::fromUtf8("COM%1: %2/COM%1 (ZB40_PORT_DIR): nie ma takiego urządzenia").arg(n).arg(dir);
    EXPECT_EQ(portLines(free.out), expected);
    // The blank line is what `portLines` splits on, so the two parts of the output must stay
    // separated by it.
    EXPECT_TRUE(free.out.contains(QString::fromUtf8("\n\nUrządzenia szeregowe bez numeru portu:")));
    EXPECT_EQ(free.err, QString::fromUtf8("zb40ctl: uwaga: ustawione jest ZB40_PORT_DIR, więc mapa portów %1 nie jest "
                                          "używana\n").arg(mapPath));

    // A holder named in a lock file is seen without opening the port; one
    // that only locks the device, by the open of --probe.
    struct Holder { const char *mode; QString device; QString state; QString stateUnprobed; };
    // The two modes take different arguments: `vacomm` a port number, `flock` the path of the
    // device. Only the first leaves the holder's PID to be found, so only its message can name the
    // process, and it is the same with and without `--probe`.
    for (const Holder &h : {Holder{"vacomm", "1", "jest, zajęty przez inny program (PID %1)",
                                   "jest, zajęty przez inny program (PID %1)"},
                            Holder{"flock", sim.slavePath(), "jest, zajęty przez inny program", "jest"}}) {
        SCOPED_TRACE(h.mode);
        QProcess holder;
        // The holder gets the same port folder as the tool, so both mean the same device by COM1.
        holder.setProcessEnvironment(environment(dir));
        zb40test::startTestProgram(holder, QStringLiteral(ZB40_PORT_HOLDER), {h.mode, h.device});
        // The tool must not run before the lock is really taken, or it would find the port free.
        // The holder prints HELD once it has it.
        ASSERT_TRUE(holder.waitForReadyRead(5000)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readAllStandardOutput(), "HELD\n");
        // `replace` leaves a text without `%1` as it is, as in the `flock` case, where `arg` would
        // warn about a missing place.
        const QString state = QString(h.state).replace("%1", QString::number(holder.processId()));
        EXPECT_EQ(portLines(run({"ports", "--probe"}, dir).out).value(0),
                  QString::fromUtf8("COM1: %1/COM1 (ZB40_PORT_DIR): ").arg(dir) + state);
        const QString unprobed = QString(h.stateUnprobed).replace("%1", QString::number(holder.processId()));
        EXPECT_EQ(portLines(run({"ports"}, dir).out).value(0),
                  QString::fromUtf8("COM1: %1/COM1 (ZB40_PORT_DIR): ").arg(dir) + unprobed);
        // Closing its input is the signal for the holder to end. Waiting for that keeps its lock
        // from reaching into the next round or the last check.
        holder.closeWriteChannel();
        EXPECT_TRUE(holder.waitForFinished(5000));
    }
    // Looking left the port as it was: the module is still reachable and free.
    EXPECT_EQ(portLines(run({"ports", "--probe"}, dir).out).value(0), expected.value(0));
}

TEST_F(CliTest, PortsFollowTheMapAndNameWhatTheySkip) {
    zb40test::SimulatorProcess sim(simulatorOptions());
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // One line of each kind: a comment, a device that exists, one that does not, and a line
    // without "=". Comments are counted too, so the broken line is reported as number 4.
    writeMap("# stół serwisowy\n3=" + QFile::encodeName(sim.slavePath()) + "\n4=/nonexistent/ttyUSB9\n5\n");

    const Outcome o = run({"ports"});
    EXPECT_EQ(o.exit, 0);
    const QStringList lines = portLines(o.out);
    ASSERT_EQ(lines.size(), 8);
    // The index is the port number less one, as the list always starts with COM1.
    EXPECT_EQ(lines[2], QString::fromUtf8("COM3: %1 (mapa portów): jest").arg(sim.slavePath()));
    EXPECT_EQ(lines[3], QString::fromUtf8("COM4: /nonexistent/ttyUSB9 (mapa portów): nie ma takiego urządzenia"));
    // The broken line does not take COM5 away: the port falls back to its default device, without
    // the note that it comes from the map.
    EXPECT_TRUE(lines[4].startsWith("COM5: /dev/")) << lines[4].toStdString();
    EXPECT_FALSE(lines[4].contains(QString::fromUtf8("mapa portów")));
    EXPECT_EQ(o.err, QString::fromUtf8("zb40ctl: W mapie portów %1 pominięto wiersze z błędami:\n"
                                       "zb40ctl: wiersz 4: brak znaku „=” (wiersz ma mieć postać "
                                       "N=/dev/urządzenie)\n").arg(mapPath));
}

// A map of 20,000 broken lines: ten of them named, then how many more; a
// device with a NUL byte in it is one of them.
TEST_F(CliTest, PortsNameTenSkippedLinesAndCountTheRest) {
    QByteArray text("3=/dev/tty");
    // Appended as a single character, because a string literal passed as `const char *` would end
    // at the NUL byte and the rest of the line would be lost.
    text += '\0';
    text += "USB0\n";
    for (int i = 0; i < 19999; ++i) text += "x\n";
    writeMap(text);

    const Outcome o = run({"ports"});
    EXPECT_EQ(o.exit, 0);
    // Since its line was skipped, COM3 has its default device, /dev/ttyS2.
    EXPECT_TRUE(portLines(o.out).value(2).startsWith("COM3: /dev/ttyS2 ")) << o.out.toStdString();
    QString expected = QString::fromUtf8("zb40ctl: W mapie portów %1 pominięto wiersze z błędami:\n"
                                         "zb40ctl: wiersz 1: urządzenie „/dev/tty\xEF\xBF\xBDUSB0” zawiera znak "
                                         "sterujący (U+0000)\n").arg(mapPath);
    for (int line = 2; line <= 10; ++line)
        expected += QString::fromUtf8("zb40ctl: wiersz %1: brak znaku „=” (wiersz ma mieć postać "
                                      "N=/dev/urządzenie)\n").arg(line);
    expected += QString::fromUtf8("zb40ctl: … i 19990 innych pominiętych wierszy\n");
    EXPECT_EQ(o.err, expected);
}

TEST_F(CliTest, MapWritesItsLineAndKeepsTheRestOfTheFile) {
    // No map exists yet, so this also checks that the command creates the file.
    const Outcome created = run({"ports", "--map", "3", "/dev/ttyUSB7"});
    EXPECT_EQ(created.exit, 0);
    EXPECT_EQ(created.out, QString::fromUtf8("Zapisano w %1: 3=/dev/ttyUSB7\n").arg(mapPath));
    // A device that is not there now is only noted. The line is written all the same and the
    // status is 0.
    EXPECT_EQ(created.err, QString::fromUtf8("zb40ctl: uwaga: urządzenia /dev/ttyUSB7 teraz nie ma\n"));

    writeMap("# stół serwisowy\n2=/dev/ttyACM0\n3=/dev/ttyUSB7\n");
    EXPECT_EQ(run({"ports", "--map", "3", "/dev/null"}).exit, 0);
    QFile map(mapPath);
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // The line for port 3 is replaced where it stands. The comment, the other port and the order
    // of the lines must come through byte for byte.
    EXPECT_EQ(map.readAll(), QByteArray("# stół serwisowy\n2=/dev/ttyACM0\n3=/dev/null\n"));

    const QStringList lines = portLines(run({"ports"}).out);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], QString::fromUtf8("COM2: /dev/ttyACM0 (mapa portów): nie ma takiego urządzenia"));
    EXPECT_EQ(lines[2], QString::fromUtf8("COM3: /dev/null (mapa portów): jest")); // nothing opened

    // A map that is no plain file is neither read nor replaced.
    ASSERT_TRUE(map.remove());
    // A folder at the map's path cannot be replaced by a file. The command has to refuse with
    // status 3 and leave the folder in place.
    ASSERT_TRUE(QDir().mkpath(mapPath));
    const Outcome refused = run({"ports", "--map", "1", "/dev/ttyS0"});
    EXPECT_EQ(refused.exit, 3);
    EXPECT_EQ(refused.err,
              QString::fromUtf8("zb40ctl: Nie można zapisać pliku mapy portów %1: to nie jest zwykły plik\n").arg(mapPath));
    EXPECT_TRUE(QFileInfo(mapPath).isDir());
}

} // namespace
