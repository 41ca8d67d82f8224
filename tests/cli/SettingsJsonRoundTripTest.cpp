// Settings files through JSON and back, in this process: what "show --json"
// prints of a record, read by "make", gives the same 404 bytes.
#include "cli/Console.h"
#include "cli/SettingsFromJson.h"
#include "cli/SettingsReport.h"
#include "core/SettingsRecord.h"

#include <gtest/gtest.h>

#include <random>

namespace zb40::cli {
namespace {

// Settings of the window's domains, drawn at random: phone numbers with empty
// positions or none, event codes with Polish letters, lists without a
// selection, radio buttons each on or off as a file may hold them.
ModuleSettings randomSettings(std::mt19937 &random) {
    // Draws an int from 0 to n - 1, so n must be at least 1. A plain pick(3) used as a condition
    // is false in one draw of three, which is how the odds below are set.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // Strings instead of chars, because a Polish letter takes two bytes in UTF-8. The twelve
    // entries match the pick(12) in code(); a longer table needs that number raised too, or its
    // tail is not drawn.
    const char *const codeCharacters[] = {"A", "Z", "0", "9", " ", "ą", "Ż", "ł", "ś", "#", "*", "Ó"};
    // One draw in six gives no number at all, one gives the bare prefix, and the other four give
    // "+48" with up to nine positions, so at most 12 characters.
    auto phone = [&] {
        switch (pick(6)) {
        case 0: return std::string();
        case 1: return std::string("+48");
        default: {
            std::string p = "+48";
            // Nine positions in two draws of three, otherwise 0 to 9, which gives short numbers
            // and can again give the bare prefix.
            const int length = pick(3) ? 9 : pick(10);
            // About one position in eight is a blank, so blanks fall inside a number and at its
            // end, where trimming would lose them.
            for (int i = 0; i < length; ++i) p += pick(8) ? char('0' + pick(10)) : ' ';
            return p;
        }
        }
    };
    // The limit counts characters, not bytes: code(2) can return "ąŻ", which is four bytes long.
    // Three draws in four use the full length, the rest 0 to most, so empty codes occur as well.
    auto code = [&](int most) {
        std::string c;
        const int length = pick(4) ? most : pick(most + 1);
        for (int i = 0; i < length; ++i) c += codeCharacters[pick(12)];
        return c;
    };
    ModuleSettings s;
    // The order of the draws decides what a seed produces: a field added or moved here shifts the
    // values drawn after it. A field missing from the lists in this function keeps its default,
    // and the round trip does not vary it.
    for (std::string *p : {&s.MaskEdit2, &s.MaskEdit1, &s.Prog1, &s.Prog2, &s.MaskEditGlowny, &s.MaskEditClip,
                           &s.MaskEditZapas, &s.MaskEditKlient})
        *p = phone();
    s.KodTest = code(2);
    for (std::string *c : {&s.LB, &s.PF, &s.IN8, &s.IN7, &s.IN6, &s.IN5, &s.IN4, &s.IN3, &s.IN2, &s.IN1, &s.SB,
                           &s.PFp, &s.IN8p, &s.IN7p, &s.IN6p, &s.IN5p, &s.IN4p, &s.IN3p, &s.IN2p, &s.IN1p, &s.SBp})
        *c = code(2);
    // List sizes: the window's lists, written out here.
    const std::pair<int *, int> lists[] = {
        {&s.RodzTest, 4},  {&s.TypTest, 2},    {&s.CzasTestGodz, 25}, {&s.CzasTestKwad, 4}, {&s.LimitSms, 99},
        {&s.LimitCzas, 99}, {&s.CzasBlok, 99}, {&s.CzasPrzel, 99},    {&s.CzasZasGodz, 25}, {&s.CzasZas, 4},
        {&s.CzasPol, 99},  {&s.IloscProb, 99}, {&s.OkresProb, 99},    {&s.CzasClip, 99}};
    // Gives -1, no selection, up to count - 1. For CzasBlok with count 99, pick(100) - 1 runs from
    // -1 to 98, the range that the refusal message for that field names.
    for (const auto &[member, count] : lists) *member = pick(count + 1) - 1;
    // Each flag is drawn by itself, so several radio buttons may be on together, or none, and the
    // JSON has to carry such states unchanged.
    for (bool *f : {&s.RadioPLUS, &s.RadioIDEA, &s.RadioERA, &s.CheckBox3, &s.RadioButton1, &s.RadioButton2,
                    &s.RadioButton3, &s.RadioButton4, &s.CheckBox2, &s.b1, &s.b2, &s.b3, &s.b4, &s.b5, &s.b6, &s.b7,
                    &s.b8, &s.b9, &s.b10, &s.b11, &s.a1, &s.a2, &s.a3, &s.a4, &s.a5, &s.a6, &s.a7, &s.a8, &s.a9,
                    &s.a10, &s.a11, &s.c2, &s.c3, &s.c4, &s.c5, &s.c6, &s.c7, &s.c8, &s.c9, &s.c10, &s.c11, &s.d2,
                    &s.d3, &s.d4, &s.d5, &s.d6, &s.d7, &s.d8, &s.d9, &s.d10, &s.d11})
        *f = pick(2);
    return s;
}

// Random settings are encoded to x, decoded, printed as JSON, read back and encoded to y. The JSON
// is made from the decoded record, not from the random settings, because a record is what "show"
// has to work from.
TEST(SettingsJson, ShowThenMakeGivesTheSameRecord) {
    // A fixed seed, so a failing round can be run again with the same settings.
    std::mt19937 random(1612);
    for (int round = 0; round < 1500; ++round) {
        const SettingsRecordBytes x = encodeRecord(randomSettings(random));
        const QString json = settingsJson(decodeRecord(x.data(), x.size()).settings);
        ModuleSettings made;
        try {
            made = settingsFromJson(json.toUtf8(), QStringLiteral("test"));
        } catch (const CommandError &e) {
            // FAIL returns from the test, so nothing is encoded after a refusal. The JSON in the
            // output shows the value that was refused.
            FAIL() << "round " << round << ": " << e.message().toStdString() << "\n" << json.toStdString();
        }
        const SettingsRecordBytes y = encodeRecord(made);
        ASSERT_EQ(x, y) << "round " << round << "\n" << json.toStdString();
    }
}

// Any one field's value replaced by one outside its domain or of another
// type is refused, and names that field.
TEST(SettingsJson, AFieldOutsideItsDomainIsRefusedByName) {
    // The cases below replace text in the JSON of default settings, so their from strings spell
    // out defaults, such as 14 for CzasBlok or "A1" for IN8. Changing such a default means
    // changing the cases that name it.
    const QString json = settingsJson(ModuleSettings{});
    struct Case {
        const char *from;
        const char *to;
        const char *message;
    };
    for (const Case &c : {
             Case{"\"CzasBlok\": 14", "\"CzasBlok\": 2147483648",
                  "test: CzasBlok: plik ustawień nie pomieści wartości 2147483648; podaj numer pozycji listy od 0 do 98 "
                  "albo -1 (brak wyboru)."},
             Case{"\"CzasBlok\": 14", "\"CzasBlok\": -2147483649",
                  "test: CzasBlok: plik ustawień nie pomieści wartości -2147483649; podaj numer pozycji listy od 0 do 98 "
                  "albo -1 (brak wyboru)."},
             Case{"\"CzasBlok\": 14", "\"CzasBlok\": 1e300",
                  "test: CzasBlok: plik ustawień nie pomieści wartości 1000000000000000000; podaj numer pozycji listy od "
                  "0 do 98 albo -1 (brak wyboru)."},
             Case{"\"CzasBlok\": 14", "\"CzasBlok\": 1.5",
                  "test: pole „CzasBlok” to liczba, a powinno być liczbą całkowitą (numer pozycji listy od 0, -1: brak "
                  "wyboru); podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"CzasBlok\": 14", "\"CzasBlok\": \"30\"",
                  "test: pole „CzasBlok” to napis, a powinno być liczbą całkowitą (numer pozycji listy od 0, -1: brak "
                  "wyboru); podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"b1\": true", "\"b1\": 1",
                  "test: pole „b1” to liczba, a powinno być true albo false; podaj obiekt, jaki wypisuje „zb40ctl show "
                  "--json”."},
             Case{"\"MaskEditKlient\": \"+48000000000\"", "\"MaskEditKlient\": \"+48601000310123456789\"",
                  "test: MaskEditKlient: plik ustawień nie pomieści wartości „+48601000310123456789”; podaj najwyżej "
                  "20 znaków ze strony kodowej 1250, bez znaku o kodzie 0."},
             Case{"\"IN8\": \"A1\"", "\"IN8\": \"A\\u0000\"",
                  "test: IN8: plik ustawień nie pomieści wartości „A�”; podaj najwyżej 4 znaki ze strony kodowej 1250, "
                  "bez znaku o kodzie 0."},
             Case{"\"KodTest\": \"00\"", "\"KodTest\": \"T☎\"",
                  "test: KodTest: plik ustawień nie pomieści wartości „T☎”; podaj najwyżej 5 znaków ze strony kodowej "
                  "1250, bez znaku o kodzie 0."},
             Case{"\"IN8\": \"A1\"", "\"IN8\": \"ĄĘÓŁŻ\"",
                  "test: IN8: plik ustawień nie pomieści wartości „ĄĘÓŁŻ”; podaj najwyżej 4 znaki ze strony kodowej 1250, "
                  "bez znaku o kodzie 0."},
             Case{"\"IN8\": \"A1\"", "\"IN8\": null",
                  "test: pole „IN8” to null, a powinno być napisem; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"IN8\": \"A1\",", "",
                  "test: brak pola „IN8”; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"IN8\": \"A1\",", "\"IN8\": \"A1\", \"IN9\": \"A0\",",
                  "test: nieznane pole „IN9”; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"IN8\": \"A1\",", "\"IN8\": \"A1\", \"OldPIN\": \"1234\",",
                  "test: nieznane pole „OldPIN”; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"IN8\": \"A1\",", "\"IN8\": \"A1\", \"IN\\u0038\": \"B1\",",
                  "test: pole „IN8” występuje więcej niż raz; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
             Case{"\"IN8\": \"A1\",", "\"IN8\": \"A1\", \"IN8\": \"A1\",",
                  "test: pole „IN8” występuje więcej niż raz; podaj obiekt, jaki wypisuje „zb40ctl show --json”."},
         }) {
        SCOPED_TRACE(c.to);
        QString changed = json;
        // Without this check, a from string that no longer occurs would leave the JSON valid, and
        // the case would fail as "accepted", hiding the real cause.
        ASSERT_TRUE(changed.contains(QString::fromUtf8(c.from)));
        // replace() changes every occurrence; the closing quote of the key keeps "b1" from
        // matching b10 or b11 as well.
        changed.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        try {
            settingsFromJson(changed.toUtf8(), QStringLiteral("test"));
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const CommandError &e) {
            EXPECT_EQ(e.exitCode(), 2);
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(SettingsJson, JsonOverOneMebibyteIsRefusedUnparsed) {
    // Valid JSON, padded past the limit with blanks.
    QByteArray json = settingsJson(ModuleSettings{}).toUtf8();
    // Pads to 1048577 bytes, one over the limit: a JSON of 2000 bytes would get 1046577 blanks.
    // The size is taken after toUtf8(), so it counts bytes, not characters.
    json.append(QByteArray(1024 * 1024 + 1 - json.size(), ' '));
    try {
        settingsFromJson(json, QStringLiteral("test"));
        ADD_FAILURE() << "accepted";
    } catch (const CommandError &e) {
        EXPECT_EQ(e.message().toStdString(),
                  "test: JSON jest dłuższy niż 1 MiB, nie został odczytany; podaj obiekt, jaki wypisuje „zb40ctl show "
                  "--json”.");
    }
    // One blank less makes exactly 1048576 bytes, which must be accepted. This fixes the limit as
    // inclusive and shows that the refusal above came from the size alone.
    json.chop(1);
    EXPECT_NO_THROW(settingsFromJson(json, QStringLiteral("test")));
}

} // namespace
} // namespace zb40::cli
