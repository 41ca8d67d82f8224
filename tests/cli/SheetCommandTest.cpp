// zb40ctl sheet as a user runs it: the PDF's text for a hand-written settings
// file, the same label and value lines as "show" for generated ones, PINs only
// on request, the history entry in the header, and the messages of a source
// that cannot be read or a PDF that cannot be written.
#include "CliFixture.h"

#include "CanonicalFrame.h"
#include "PdfText.h"
#include "core/SettingsDescription.h"
#include "core/SettingsRecord.h"
#include "files/ProgrammingHistory.h"

#include <QRegularExpression>

#include <random>

namespace {

// The print date changes with each run, so it is taken out before a sheet is compared with fixed
// text. Only a line that is the date and time and nothing else is dropped; the list is a copy, so
// the caller's lines stay whole.
QStringList withoutPrintDate(QStringList lines) {
    static const QRegularExpression date("^Data wydruku: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$");
    lines.removeIf([](const QString &l) { return date.match(l).hasMatch(); });
    return lines;
}

using SheetCommandTest = CliTest;

// Today as the sheet writes dates, day first.
QString today() {
    // Day and month are padded with zeros to two places: 5 March 2027 becomes "05.03.2027".
    const QDate d = QDate::currentDate();
    return QString("%1.%2.%3").arg(d.day(), 2, 10, QChar('0')).arg(d.month(), 2, 10, QChar('0')).arg(d.year());
}

// The whole text is compared, so the order of the lines, the page breaks and the repeated title
// count as well as the values. The print date is checked by itself first, since it cannot stand in
// a fixed text.
TEST_F(SheetCommandTest, TheTemplatesSheetIsTheHandWrittenText) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    const QString pdf = folder.path() + "/karta.pdf";
    // Taken before the run, so that a run across midnight still passes: the printed date may equal
    // this one or the one read afterwards.
    const QString before = today();
    // The address has blanks around it that the sheet must trim, and the installer's name holds
    // markup characters that must appear as typed. --sim is left out on purpose: its line is then
    // expected as a rule to fill in by hand.
    const Outcome o = run({"sheet", file, "-o", pdf, "--site", "Sklep „Pod Lipą”", "--address",
                           "  ul. Długa 5, 00-950 Warszawa ", "--subscriber", "0421", "--installer", "<b>Alarm & Co</b>"});
    ASSERT_EQ(o.exit, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "");
    const QStringList lines = zb40test::pdfLines(pdf);
    // Printed just now, in the sheet's one date form.
    const QRegularExpression printed("^Data wydruku: (\\d\\d\\.\\d\\d\\.\\d{4}) \\d\\d:\\d\\d$");
    // value() gives an empty string when the sheet has fewer than three lines, so a broken sheet
    // fails the assertion below instead of reading past the list.
    const QRegularExpressionMatch date = printed.match(lines.value(2));
    ASSERT_TRUE(date.hasMatch()) << lines.value(2).toStdString();
    EXPECT_TRUE(date.captured(1) == before || date.captured(1) == today()) << date.captured(1).toStdString();
    const QStringList expected{
        "Karta ustawień modułu ZB40",
        "Źródło ustawień: plik ustawień szablon.dan",
        "Dane modułu ZB40",
        "Główny tel. progr.: +48601000310",
        "Numer centrum SMS: +48602951111",
        "Sieć: ERA",
        "Dodatkowe telefony programujące",
        "Pierwszy: +48602000000",
        "Drugi: —",
        "Telefony odbiorcze",
        "Tel. główny SMS: +48000484812",
        "Tel. CLIP: +48604000000",
        "Tel. dodat. SMS: +48605000000",
        "Tel. klienta: +48606000000",
        "Funkcje testu okresowego",
        "Rodzaj sygnału: CLIP (res)",
        "bez potw.: tak",
        "Rodzaj testu SMS: Stały kod",
        "Kod testu okresowego: T1",
        "Okres testu: 24 h. 45 min.",
        "Funkcje SMS",
        "Limit SMS: 4 szt.",
        "Czas ograniczenia: 2 min.",
        "Czas blokady wejść: 30 min.",
        "Czas przełączenia na numer dodatkowy: 60 s.",
        "Opóźn. sygn. zasil.: 0 h. 30 min.",
        "Funkcje CLIP",
        "Czas trwania CLIP: 10 s.",
        "Ilość prób: 2 szt.",
        "Okres prób: 20 s.",
        "Czas wybierania nr.: 30 s.",
        "Stan przekaźników",
        "Pk1: Rozw.",
        "Pk2: Zw.",
        "Sygn. awarii: nie",
        "Strona 1 z 2",
        "Karta ustawień modułu ZB40",
        "Kody zdarzeń",
        "Zdarzenie Kod Na tel. główny SMS Na tel. klienta",
        "Niski poziom napięcia akum. NB nie nie",
        "Awaria zasil. zewn. AZ tak nie",
        "Powrót zasil. zewnętrznego PZ tak nie",
        "Wejście 1: rozwarcie A1 tak tak",
        "Wejście 1: zwarcie P1 tak nie",
        "Wejście 2: rozwarcie A2 tak nie",
        "Wejście 2: zwarcie P2 tak nie",
        "Wejście 3: rozwarcie A3 tak nie",
        "Wejście 3: zwarcie P3 tak nie",
        "Wejście 4: rozwarcie A4 tak nie",
        "Wejście 4: zwarcie P4 tak nie",
        "Wejście 5: rozwarcie A5 tak nie",
        "Wejście 5: zwarcie P5 tak nie",
        "Wejście 6: rozwarcie ż6 tak nie",
        "Wejście 6: zwarcie P6 tak nie",
        "Wejście 7: rozwarcie A7 tak nie",
        "Wejście 7: zwarcie P7 tak nie",
        "Wejście 8: rozwarcie A8 tak nie",
        "Wejście 8: zwarcie P8 tak nie",
        "Sabotaż OB tak nie",
        "Sabotaż: powrót CB tak tak",
        "Dane obiektu",
        "Obiekt: Sklep „Pod Lipą”",
        "Adres obiektu: ul. Długa 5, 00-950 Warszawa",
        "Numer karty SIM modułu: ________________________________________",
        "Numer abonenta w stacji monitorowania: 0421",
        "Firma instalatora: <b>Alarm & Co</b>",
        "Uwagi:",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        ".............................. ..............................",
        "Podpis instalatora Podpis klienta",
        "Strona 2 z 2",
    };
    // Joined into one string each, so that a mismatch is shown as a difference of lines in a
    // single report.
    EXPECT_EQ(withoutPrintDate(lines).join('\n').toStdString(), expected.join('\n').toStdString());
}

// The site's texts are the installer's: one too long for the sheet's line is
// refused before anything is read or written, naming its option.
TEST_F(SheetCommandTest, ASiteTextLongerThanTheSheetsLineIsRefused) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    const QString pdf = folder.path() + "/karta.pdf";
    // One hundred characters are 200 bytes in UTF-8, so accepting this text shows that the limit
    // counts characters.
    const QString longest(100, QChar(0x0141)); // "Ł", one character of two bytes
    ASSERT_EQ(run({"sheet", file, "-o", pdf, "--sim", longest}).exit, 0);
    // The first run wrote this file. It has to go, or the last check could not tell whether the
    // refused run wrote one.
    ASSERT_TRUE(QFile::remove(pdf));
    // The --sim text is within the limit here, so the message must name --address, the option that
    // is one character over.
    const Outcome o = run({"sheet", file, "-o", pdf, "--sim", "+48 601 000 310", "--address", longest + "x"});
    EXPECT_EQ(o.exit, 2);
    EXPECT_EQ(o.err, "zb40ctl: sheet: --address: najwyżej 100 znaków, podano 101\nPomoc: zb40ctl sheet --help\n");
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Settings with every kind of value a file may hold: list indexes inside and
// outside their lists, empty boxes, letters (Polish ones too) where digits belong.
zb40::ModuleSettings generatedSettings(std::mt19937 &rng) {
    // Gives 0 to n - 1 for a positive n. The cast keeps the remainder unsigned, so it cannot turn
    // negative.
    const auto below = [&](int n) { return int(rng() % unsigned(n)); };
    // The length counts entries of the list, not bytes, as "ą", "ż" and "Ł" take two bytes each
    // once converted to std::string.
    const auto text = [&](int length) {
        static const QStringList chars{"0", "1", "5", "9", "A", "F", "x", "ą", "ż", "Ł", "_", " ", "-"};
        QString t;
        for (int i = 0; i < length; ++i) t += chars[below(int(chars.size()))];
        return t.toStdString();
    };
    zb40::ModuleSettings s;
    // The fields come from the description itself, so a field added there gets generated values
    // without a change here.
    for (const zb40::FieldDescription &f : zb40::settingsDescription()) {
        // The type of the member pointer selects the branch. A text is empty in one draw of five,
        // otherwise 0 to 11 characters, after "+48" if it is a phone number. An index is 0 to 24
        // in three draws of four and -20 to 279 in the fourth, which reaches outside the lists on
        // both sides. A flag is on in half of the draws.
        if (const auto *m = std::get_if<std::string zb40::ModuleSettings::*>(&f.member))
            s.*(*m) = below(5) == 0 ? std::string() : (f.textTemplate == zb40::TextTemplate::Phone ? "+48" : "") +
                                                          text(below(10) + (below(2) ? 2 : 0));
        else if (const auto *i = std::get_if<int zb40::ModuleSettings::*>(&f.member))
            s.*(*i) = below(4) == 0 ? below(300) - 20 : below(25);
        else if (const auto *b = std::get_if<bool zb40::ModuleSettings::*>(&f.member))
            s.*(*b) = below(2) == 1;
    }
    return s;
}

// Each round writes one file and runs both commands on it, so "show" serves as the expected text
// for the sheet. A change in the wording of either command alone makes this fail.
TEST_F(SheetCommandTest, EveryLabelAndValueLineOfShowIsOnTheSheet) {
    std::mt19937 rng(19);
    for (int round = 0; round < 8; ++round) {
        // The settings pass through the record's encoding, so both commands start from the same
        // bytes of an ordinary settings file.
        const zb40::SettingsRecordBytes bytes = zb40::encodeRecord(generatedSettings(rng));
        const QString file = write(QString("gen%1.dan").arg(round), QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                                                               qsizetype(bytes.size())));
        const Outcome show = run({"show", file});
        ASSERT_EQ(show.exit, 0) << show.err.toStdString();
        const QString pdf = folder.path() + QString("/gen%1.pdf").arg(round);
        const Outcome sheet = run({"sheet", file, "-o", pdf});
        ASSERT_EQ(sheet.exit, 0) << sheet.err.toStdString();
        const QStringList sheetLines = zb40test::pdfLines(pdf);
        static const QRegularExpression blanks("\\s+");
        int checked = 0;
        for (const QString &line : show.out.split('\n')) {
            if (line.startsWith("Kody zdarzeń")) break; // the grid: the sheet's table, checked by hand above
            if (!line.startsWith("  ")) continue;         // group captions
            // "show" sets its values in columns, so runs of blanks shrink to one before the
            // comparison. Below, an empty phone number loses its last 12 characters, "+48" and
            // nine underscores: "Tel. CLIP: +48_________" becomes "Tel. CLIP: —".
            QString shown = QString(line).replace(blanks, " ").trimmed();
            // A phone number that holds nothing: "—" on the sheet.
            if (shown.endsWith(": +48_________")) shown = shown.chopped(12) + "—";
            // Only presence is checked, not position; the order of the lines is covered by the
            // hand-written text above. The check is not fatal, so one run lists all missing lines
            // of a round.
            EXPECT_TRUE(sheetLines.contains(shown)) << "round " << round << ": " << shown.toStdString();
            ++checked;
        }
        // Guards the two filters above: if the indent or the caption of the event codes changed,
        // the loop could skip lines and still pass. By groups of the sheet the count is 3 + 2 + 4
        // + 5 + 5 + 4 + 3 = 26.
        EXPECT_EQ(checked, 26) << "the parameters outside the event codes, as show prints them";
    }
}

// The same frame is printed twice, without and with the option, and each sheet is searched for
// what only the other one may hold.
TEST_F(SheetCommandTest, PinsOfAFrameArePrintedOnlyWithWithPins) {
    const QString frame = write("modul.frame", QByteArray::fromStdString(zb40::testing_support::canonicalFrame()));
    const QString pdf = folder.path() + "/karta.pdf";
    ASSERT_EQ(run({"sheet", frame, "-o", pdf}).exit, 0);
    const QStringList hidden = zb40test::pdfLines(pdf);
    EXPECT_TRUE(hidden.contains("PIN 1: ••••"));
    EXPECT_TRUE(hidden.contains("Źródło ustawień: stan modułu z pliku modul.frame"));
    EXPECT_TRUE(hidden.contains("Wersja oprogramowania modułu: 25"));
    // Searches the joined text, so the PIN may not turn up on any line, not just on its own.
    EXPECT_FALSE(hidden.join('\n').contains("5826"));

    // Writes over the PDF of the first run, so this also needs an existing file to be replaced.
    ASSERT_EQ(run({"sheet", frame, "-o", pdf, "--with-pins"}).exit, 0);
    const QStringList shown = zb40test::pdfLines(pdf);
    EXPECT_TRUE(shown.contains("PIN 1: 5826"));
    // With the option no mask may remain, so no PIN is left half hidden.
    EXPECT_FALSE(shown.join('\n').contains("••••"));
}

// A frame file from the history is recognised as an entry: the header gives the time, the port and
// the outcome of the write in place of the file name.
TEST_F(SheetCommandTest, AHistoryEntrysSheetNamesTheWrite) {
    const QByteArray frame = QByteArray::fromStdString(zb40::testing_support::canonicalFrame());
    // A fixed time makes the header predictable. Day 1 and month 12 differ, so a date with the two
    // swapped would be noticed.
    zb40::HistoryRecorder recorder = zb40::HistoryRecorder::begin(
        backupFolder(), frame, frame, "COM2", QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)));
    // The outcome has to be recorded before the sheet is made, because the third line of the sheet
    // repeats it together with the character number 100.
    recorder.finish({zb40::WriteEnd::CharacterTimedOut, 100});
    const QString pdf = folder.path() + "/karta.pdf";
    const Outcome o = run({"sheet", recorder.entry().writtenPath, "-o", pdf});
    ASSERT_EQ(o.exit, 0) << o.err.toStdString();
    const QStringList lines = zb40test::pdfLines(pdf);
    EXPECT_EQ(lines.value(1), "Źródło ustawień: wpis historii programowania z 01.12.2026 09:30:00, port COM2");
    EXPECT_EQ(lines.value(2), "Wynik programowania: moduł nie potwierdził znaku nr 100 (karta: stan po programowaniu)")
        << lines.mid(0, 5).join('\n').toStdString();
}

// Both commands are run on the same missing file and compared with each other, so their messages
// and exit codes cannot drift apart.
TEST_F(SheetCommandTest, ASourceThatCannotBeReadGetsShowsMessage) {
    const QString missing = folder.path() + "/brak.dan";
    const QString pdf = folder.path() + "/karta.pdf";
    const Outcome show = run({"show", missing});
    const Outcome sheet = run({"sheet", missing, "-o", pdf});
    EXPECT_EQ(sheet.exit, 3);
    EXPECT_EQ(sheet.exit, show.exit);
    EXPECT_EQ(sheet.err, show.err);
    // Only the beginning is fixed here; the reason after the colon is left open.
    EXPECT_TRUE(sheet.err.startsWith("zb40ctl: Nie można odczytać pliku " + missing + ": ")) << sheet.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // A frame file cut short: refused before anything is drawn, in show's words.
    const QString cut = write("wpis.frame", QByteArray::fromStdString(zb40::testing_support::canonicalFrame()).left(22));
    const Outcome short_ = run({"sheet", cut, "-o", pdf});
    EXPECT_EQ(short_.exit, 3);
    EXPECT_EQ(short_.err, QString::fromUtf8("zb40ctl: Pliku %1 nie da się pokazać jako ustawień modułu ZB40: ma 22 znaki "
                                            "zamiast 261.\nPokazać można plik .frame albo .zapis z historii "
                                            "programowania.\n")
                              .arg(cut));
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(SheetCommandTest, AFolderInPlaceOfThePdfIsAFileError) {
    const QString file = write("szablon.dan", templateRecord().bytes());
    const QString pdf = folder.path() + "/karta.pdf";
    // The folder takes the very path of the PDF, so the write must fail although the settings file
    // itself is good.
    ASSERT_TRUE(QDir().mkdir(pdf));
    const Outcome o = run({"sheet", file, "-o", pdf});
    EXPECT_EQ(o.exit, 3);
    EXPECT_EQ(o.err, "zb40ctl: Nie można zapisać karty ustawień do pliku " + pdf +
                         ": to nie jest zwykły plik, tylko katalog. Nic nie zapisano; wybierz inny plik albo folder.\n");
    EXPECT_TRUE(QFileInfo(pdf).isDir());
    // Hidden files are listed too, so a temporary file left beside the target would show up.
    // Folders are not listed, so the one made above does not count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"szablon.dan"});
}

// The settings file is a good one, so the missing -o is the only thing to complain about. Exit
// code 2 marks a wrong call, unlike the 3 given for files that cannot be read or written.
TEST_F(SheetCommandTest, WithoutAnOutputFileItIsAUsageError) {
    const Outcome o = run({"sheet", write("szablon.dan", templateRecord().bytes())});
    EXPECT_EQ(o.exit, 2);
    EXPECT_EQ(o.err, "zb40ctl: sheet: podaj plik PDF karty: -o PLIK.pdf\nPomoc: zb40ctl sheet --help\n");
}

} // namespace
