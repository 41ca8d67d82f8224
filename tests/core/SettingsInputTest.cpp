// Settings typed as the window shows them, and fields' own values, back into
// the settings; what the window could not hold is refused with one message.
#include "core/SettingsInput.h"
#include "core/SettingsText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace zb40 {
namespace {

// Looks a value up by its label. A missing label marks the test as failed without stopping it, and
// the empty string returned lets the caller's comparison go on.
std::string shownValue(const ModuleSettings &s, const std::string &label) {
    for (const ShownParameter &p : shownParameters(s))
        if (p.label == label) return p.value;
    ADD_FAILURE() << "no line " << label;
    return {};
}

// Works on its own copy, so the caller's settings stay as they were and calls can be nested to set
// one value after another. A refused name or value leaves here as SettingsInputError.
ModuleSettings setOne(const std::string &name, const std::string &value, ModuleSettings s = {}) {
    setShownValue(s, findSettingsTarget(name), value);
    return s;
}

// Returns the message of the refusal, or "(accepted)", which matches no expected message, so a
// value wrongly taken fails the caller's comparison. The lookup of the name stands inside the try
// too, because it throws the same type.
std::string refusal(const std::string &name, const std::string &value) {
    ModuleSettings s;
    try {
        setShownValue(s, findSettingsTarget(name), value);
    } catch (const SettingsInputError &e) {
        // A refusal must come before anything is stored. Comparing the whole settings would also
        // catch a value stored by half, such as hours without their minutes.
        EXPECT_EQ(s, ModuleSettings{}) << "a refused value changed the settings";
        return e.what();
    }
    return "(accepted)";
}

// The name may be the shown label, with spaces around it or a colon after it, or the field's own
// name. Whichever is used, the stored result is a padded text, an item index or a set of flags.
TEST(SettingsInput, ShownValuesSetTheirFields) {
    struct Case {
        const char *name;
        const char *value;
        std::function<bool(const ModuleSettings &)> holds;
    };
    // A phone number is filled up to nine places: 6010 becomes +486010 and five spaces, and an
    // underscore counts as a space. In the list of even numbers 30 is item 14, as 2 * (14 + 1) =
    // 30, and „(brak wyboru)” is stored as -1. A bare 3 for „Rodzaj sygnału” is an index, since
    // that list holds words. Half of a joined line can be set alone: CzasTestKwad 45 leaves the
    // hours at 1.
    const Case cases[] = {
        {"Tel. klienta", "601000310", [](auto &s) { return s.MaskEditKlient == "+48601000310"; }},
        {"Tel. klienta:", "+48601000310", [](auto &s) { return s.MaskEditKlient == "+48601000310"; }},
        {"  Tel. klienta  ", "+48601___31_", [](auto &s) { return s.MaskEditKlient == "+48601   31 "; }},
        {"MaskEditKlient", "6010", [](auto &s) { return s.MaskEditKlient == "+486010     "; }},
        {"Główny tel. progr.", "", [](auto &s) { return s.MaskEdit2 == "+48         "; }},
        {"Czas blokady wejść", "30 min.", [](auto &s) { return s.CzasBlok == 14; }},
        {"Czas blokady wejść:", "198", [](auto &s) { return s.CzasBlok == 98; }},
        {"CzasBlok", "#0", [](auto &s) { return s.CzasBlok == 0; }},
        {"Limit SMS", "(brak wyboru)", [](auto &s) { return s.LimitSms == -1; }},
        {"Rodzaj sygnału", "CLIP (res)", [](auto &s) { return s.RodzTest == 1; }},
        {"Rodzaj sygnału", "3", [](auto &s) { return s.RodzTest == 3; }},
        {"Rodzaj testu SMS", "Pomiar mocy", [](auto &s) { return s.TypTest == 1; }},
        {"Okres testu", "24 h. 45 min.", [](auto &s) { return s.CzasTestGodz == 24 && s.CzasTestKwad == 3; }},
        {"Okres testu", "0:00", [](auto &s) { return s.CzasTestGodz == 0 && s.CzasTestKwad == 0; }},
        {"Okres testu", "(brak wyboru) 15 min.", [](auto &s) { return s.CzasTestGodz == -1 && s.CzasTestKwad == 1; }},
        {"Opóźn. sygn. zasil.", "12:30", [](auto &s) { return s.CzasZasGodz == 12 && s.CzasZas == 2; }},
        {"CzasTestKwad", "45", [](auto &s) { return s.CzasTestKwad == 3 && s.CzasTestGodz == 1; }},
        {"Sieć", "ERA", [](auto &s) { return s.RadioERA && !s.RadioPLUS && !s.RadioIDEA && s.MaskEdit1 == "+48602951111"; }},
        {"RadioIDEA", "tak", [](auto &s) { return s.RadioIDEA && !s.RadioERA && s.MaskEdit1 == "+48501200777"; }},
        {"Sieć", "(brak wyboru)", [](auto &s) { return !s.RadioERA && s.MaskEdit1 == "+48000000000"; }},
        {"Pk1", "Zw.", [](auto &s) { return s.RadioButton1 && !s.RadioButton2; }},
        {"Pk2", "(brak wyboru)", [](auto &s) { return !s.RadioButton3 && !s.RadioButton4; }},
        {"RadioButton3", "tak", [](auto &s) { return s.RadioButton3 && !s.RadioButton4; }},
        {"RadioButton4", "nie", [](auto &s) { return !s.RadioButton3 && !s.RadioButton4; }},
        {"bez potw.", "tak", [](auto &s) { return s.CheckBox3; }},
        {"Sygn. awarii", "tak", [](auto &s) { return s.CheckBox2; }},
        {"Kody rozwarcia wejść, wejście 1", "żź", [](auto &s) { return s.IN8 == "żź"; }},
        {"Kody zwarcia wejść, Powrót", "C", [](auto &s) { return s.SBp == "C "; }},
        {"Kody rozwarcia wejść, Sabotaż", "(pusty)", [](auto &s) { return s.SB == "  "; }},
        {"SB", " ", [](auto &s) { return s.SB == "  "; }},
        {"Kody zwarcia wejść, wejście 8, Wybór zdarzeń dla telefonu klienta", "x", [](auto &s) { return s.d10; }},
        {"b1", "-", [](auto &s) { return !s.b1; }},
        {"Kod testu okresowego", "T_", [](auto &s) { return s.KodTest == "T "; }},
        {"KodTest", "", [](auto &s) { return s.KodTest == "  "; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        ModuleSettings s;
        // Ends the test at a refusal, before holds() would judge settings that were not set.
        ASSERT_NO_THROW(s = setOne(c.name, c.value));
        EXPECT_TRUE(c.holds(s));
    }
}

// A code of spaces shows as "(pusty)", and that shown value sets it again.
TEST(SettingsInput, ABlankEventCodeShowsAsEmptyAndIsSetBackByIt) {
    // SB is A1 first, so the blank code has to come from the second call and not from a default.
    const ModuleSettings blank = setOne("SB", " ", setOne("SB", "A1"));
    EXPECT_EQ(shownValue(blank, "Kody rozwarcia wejść, Sabotaż"), "(pusty)");
    // Compares the whole settings, so a space and „(pusty)” must store the same.
    EXPECT_EQ(setOne("Kody rozwarcia wejść, Sabotaż", "(pusty)", setOne("SB", "A1")), blank);
}

// As a click: a network that becomes checked fills in its SMS centre; one
// already checked leaves a number of the installer's own.
TEST(SettingsInput, ANetworkThatBecomesCheckedFillsInItsSmsCentre) {
    ModuleSettings era;
    era.RadioERA = true;
    // Differs from the centres of the three networks, so a number filled in over it would be
    // noticed.
    era.MaskEdit1 = "+48600000001";
    EXPECT_EQ(setOne("Sieć", "ERA", era).MaskEdit1, "+48600000001");
    EXPECT_EQ(setOne("RadioERA", "tak", era).MaskEdit1, "+48600000001");
    // PLUS was not checked before, so its centre replaces the installer's number. Unchecking ERA,
    // in the next line, fills in nothing.
    EXPECT_EQ(setOne("Sieć", "PLUS", era).MaskEdit1, "+48601000310");
    EXPECT_EQ(setOne("RadioERA", "nie", era).MaskEdit1, "+48600000001");
}

TEST(SettingsInput, WhatTheWindowCouldNotHoldIsRefusedWithOneMessage) {
    struct Case {
        const char *name;
        const char *value;
        const char *message;
    };
    // The message starts with the name as given, without doubling a colon typed after it, and
    // shows control characters replaced. 31 is refused because that list has even numbers, #99
    // because 99 items have the indexes 0 to 98, and 1:20 because minutes go in quarters. An empty
    // IN7 is refused although an empty KodTest is taken: a blank event code has to be given as a
    // space or „(pusty)”.
    const Case cases[] = {
        {"Tel. klienta", "60100031a",
         "Tel. klienta: okno nie przyjmie wartości „60100031a”; podaj 9 cyfr numeru telefonu, z „+48” na początku albo bez."},
        {"Pierwszy:", "+486010003100",
         "Pierwszy: okno nie przyjmie wartości „+486010003100”; podaj 9 cyfr numeru telefonu, z „+48” na początku albo bez."},
        {"Czas blokady wejść", "31",
         "Czas blokady wejść: okno nie przyjmie wartości „31”; podaj pozycję listy (2, 4, …, 198), z jednostką „min.” "
         "albo bez, „#N” (numer pozycji od 0) albo „(brak wyboru)”."},
        {"Limit SMS", "#99",
         "Limit SMS: okno nie przyjmie wartości „#99”; podaj pozycję listy (1, 2, …, 99), z jednostką „szt.” albo bez, "
         "„#N” (numer pozycji od 0) albo „(brak wyboru)”."},
        {"Rodzaj testu SMS", "2",
         "Rodzaj testu SMS: okno nie przyjmie wartości „2”; podaj pozycję listy („Stały kod”, „Pomiar mocy”), jej "
         "numer od 0 do 1, „#N” (numer pozycji od 0) albo „(brak wyboru)”."},
        {"Okres testu", "1:20",
         "Okres testu: okno nie przyjmie wartości „1:20”; podaj godziny (0–24) i minuty (00, 15, 30, 45) tak, jak je "
         "pokazuje okno, np. „1 h. 30 min.”, albo „1:30”."},
        {"Sieć", "Orange", "Sieć: okno nie przyjmie wartości „Orange”; podaj „PLUS”, „IDEA”, „ERA” albo „(brak wyboru)”."},
        {"bez potw.", "true", "bez potw.: okno nie przyjmie wartości „true”; podaj „tak” albo „nie”."},
        {"RadioERA", "ERA", "RadioERA: okno nie przyjmie wartości „ERA”; podaj „tak” albo „nie”."},
        {"Kody rozwarcia wejść, wejście 2", "ABC",
         "Kody rozwarcia wejść, wejście 2: okno nie przyjmie wartości „ABC”; podaj kod zdarzenia: 1 albo 2 znaki, bez "
         "znaków sterujących, ze strony kodowej 1250, albo „(pusty)”."},
        {"IN7", "", "IN7: okno nie przyjmie wartości „”; podaj kod zdarzenia: 1 albo 2 znaki, bez znaków sterujących, ze "
                    "strony kodowej 1250, albo „(pusty)”."},
        {"IN7", "ж1", "IN7: okno nie przyjmie wartości „ж1”; podaj kod zdarzenia: 1 albo 2 znaki, bez znaków sterujących, "
                      "ze strony kodowej 1250, albo „(pusty)”."},
        {"KodTest", "A\tB",
         "KodTest: okno nie przyjmie wartości „A�B”; podaj kod testu: do 2 znaków, bez znaków sterujących, ze strony "
         "kodowej 1250."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(refusal(c.name, c.value), c.message);
    }
    // A NUL inside a value.
    EXPECT_EQ(refusal("IN1", std::string("A\0", 2)),
              "IN1: okno nie przyjmie wartości „A�”; podaj kod zdarzenia: 1 albo 2 znaki, bez znaków sterujących, ze "
              "strony kodowej 1250, albo „(pusty)”.");
}

// Upper and lower case matter: MaskEditKlient is a field, maskeditklient is unknown. OldPIN gets a
// message of its own, because the field exists but has no place in the settings file.
TEST(SettingsInput, UnknownNamesAreRefused) {
    struct Case {
        const char *name;
        const char *message;
    };
    for (const Case &c : {
             Case{"Tel. sąsiada", "nie ma ustawienia „Tel. sąsiada”; podaj etykietę, którą pokazuje „zb40ctl show”, albo "
                                  "nazwę pola z „zb40ctl show --json”."},
             Case{"", "nie ma ustawienia „”; podaj etykietę, którą pokazuje „zb40ctl show”, albo nazwę pola z „zb40ctl "
                      "show --json”."},
             Case{"maskeditklient", "nie ma ustawienia „maskeditklient”; podaj etykietę, którą pokazuje „zb40ctl show”, "
                                    "albo nazwę pola z „zb40ctl show --json”."},
             Case{"OldPIN", "„OldPIN”: tego pola nie ma w pliku ustawień (okno trzyma je tylko do zamknięcia); podaj inne "
                            "ustawienie."},
             Case{"PIN 1", "nie ma ustawienia „PIN 1”; podaj etykietę, którą pokazuje „zb40ctl show”, albo nazwę pola z "
                           "„zb40ctl show --json”."},
         }) {
        SCOPED_TRACE(c.name);
        try {
            findSettingsTarget(c.name);
            // Reached when nothing was thrown; without it an accepted name would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsInputError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The item texts of the window's lists, written out here.
std::string itemOf(ItemList list, int i) {
    // Kept apart from the program's own tables, so that a mistake there cannot confirm itself. The
    // index counts from 0 and must stay below countOf(list), or the arrays are read past their
    // end: quarters[3] is the last.
    static const char *const quarters[] = {"00", "15", "30", "45"};
    static const char *const kinds[] = {"SMS (res)", "CLIP (res)", "SMS", "CLIP"};
    static const char *const types[] = {"Stały kod", "Pomiar mocy"};
    switch (list) {
    case ItemList::OneTo99: return std::to_string(i + 1);
    case ItemList::Even2To198: return std::to_string(2 * (i + 1));
    case ItemList::Hours: return std::to_string(i);
    case ItemList::Quarters: return quarters[i];
    case ItemList::TestKind: return kinds[i];
    case ItemList::TestType: return types[i];
    case ItemList::None: break;
    }
    return {};
}

// The exclusive upper limit for a random index. Hours have 25 items, since both 0 and 24 count.
// None gives 0, for which pick below has no valid range.
int countOf(ItemList list) {
    switch (list) {
    case ItemList::OneTo99:
    case ItemList::Even2To198: return 99;
    case ItemList::Hours: return 25;
    case ItemList::Quarters:
    case ItemList::TestKind: return 4;
    case ItemList::TestType: return 2;
    case ItemList::None: break;
    }
    return 0;
}

// Every line that show prints, set one at a time to a random value of its
// domain in one of the forms that set takes, then shown as that value.
TEST(SettingsInput, EveryParameterSetToARandomValueShowsThatValue) {
    std::mt19937 random(20261216);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // Twelve entries, matched by pick(12) below. They are strings because a letter such as ą takes
    // more than one byte in UTF-8. A space is left out, as a code of spaces would show as
    // „(pusty)”.
    const std::string codeCharacters[] = {"A", "Z", "0", "9", "ą", "Ż", "ł", "#", "*", "!", "-", "ó"};
    const std::vector<ShownParameter> lines = shownParameters(ModuleSettings{});
    std::map<std::string, std::string> defaults;
    // The labels serve as keys, so they must differ from one another for the later check of the
    // untouched lines to work.
    for (const ShownParameter &p : lines) defaults[p.label] = p.value;
    int checked = 0;
    for (int round = 0; round < 20; ++round)
        for (const ShownParameter &line : lines) {
            const FieldDescription &f = *line.field;
            std::string input, expected;
            switch (f.kind) {
            case FieldKind::Text:
                if (f.textTemplate == TextTemplate::Phone) {
                    std::string digits;
                    for (int i = 0; i < 9; ++i) digits += char('0' + pick(10));
                    input = pick(2) ? "+48" + digits : digits;
                    expected = "+48" + digits;
                } else {
                    // An event code needs one or two characters, while the test code may also be
                    // empty. Missing places show as spaces in the first and as underscores in the
                    // second, so a test code A shows as A_.
                    const int length = f.textTemplate == TextTemplate::EventCode ? 1 + pick(2) : pick(3);
                    for (int i = 0; i < length; ++i) input += codeCharacters[pick(12)];
                    expected = input;
                    for (int i = length; i < 2; ++i) expected += f.textTemplate == TextTemplate::EventCode ? " " : "_";
                }
                break;
            case FieldKind::Flag: {
                const bool on = pick(2);
                input = pick(2) ? (on ? "tak" : "nie") : (on ? "x" : "-");
                expected = on ? "tak" : "nie";
                break;
            }
            case FieldKind::Choice: {
                // A choice is either the network or one of the relays; the group tells them apart
                // and decides the captions.
                const bool network = f.group == SettingsGroup::ModuleData;
                const std::vector<std::string> captions =
                    network ? std::vector<std::string>{"PLUS", "IDEA", "ERA", "(brak wyboru)"}
                            : std::vector<std::string>{"Zw.", "Rozw.", "(brak wyboru)"};
                input = expected = captions[std::size_t(pick(int(captions.size())))];
                break;
            }
            case FieldKind::List: {
                // Looks at the description right after this one, so the descriptions must lie in
                // one array and a list field must not be its last. A follower that joins the
                // previous field shares its line, and the line then takes both values at once.
                const FieldDescription &next = (&f)[1];
                if (next.joinsPrevious) { // hours and minutes
                    const int h = pick(25), q = pick(4);
                    expected = itemOf(ItemList::Hours, h) + " h. " + itemOf(ItemList::Quarters, q) + " min.";
                    // With h = 1 and q = 2 the input is „1 h. 30 min.” or 1:30, and both must show
                    // as the first.
                    input = pick(2) ? expected : itemOf(ItemList::Hours, h) + ":" + itemOf(ItemList::Quarters, q);
                    break;
                }
                const int i = pick(countOf(f.list));
                const std::string item = itemOf(f.list, i);
                const std::string unit = f.unit.empty() ? "" : " " + std::string(f.unit);
                expected = item + unit;
                // For item 14 of „Czas blokady wejść” the forms are 30, 30 min. and #14. The
                // default branch sends a bare index for the two lists of words; in a list of
                // numbers a bare number means the item's text, so 14 would choose item 6 there.
                switch (pick(4)) {
                case 0: input = item; break;
                case 1: input = item + unit; break;
                case 2: input = "#" + std::to_string(i); break;
                default:
                    input = (f.list == ItemList::TestKind || f.list == ItemList::TestType) ? std::to_string(i) : item;
                }
                break;
            }
            }
            SCOPED_TRACE(line.label + "=" + input);
            ModuleSettings s;
            ASSERT_NO_THROW(s = setOne(line.label, input));
            EXPECT_EQ(shownValue(s, line.label), expected);
            // Nothing else changed, but the SMS centre of a network chosen.
            std::map<std::string, std::string> others = defaults;
            const std::map<std::string, std::string> centres{
                {"PLUS", "+48601000310"}, {"IDEA", "+48501200777"}, {"ERA", "+48602951111"}};
            // „(brak wyboru)” has no centre, so count() keeps at() from throwing and the default
            // number stays expected.
            if (line.label == "Sieć" && centres.count(input)) others["Numer centrum SMS"] = centres.at(input);
            // A label that the defaults lack makes at() throw, so a line that newly appears fails
            // the test too.
            for (const ShownParameter &other : shownParameters(s))
                if (other.label != line.label) EXPECT_EQ(other.value, others.at(other.label)) << other.label;
            ++checked;
        }
    // Keeps the test from passing on a short list of lines: 20 rounds reach 1000 with at least 50
    // lines.
    EXPECT_GE(checked, 1000);
}

// These setters take a field's stored value and are looser than the ones for shown values: IN8
// takes ABCD here, while the window's codes end at two characters.
TEST(SettingsInput, FieldValuesOutsideTheirDomainAreRefused) {
    struct Case {
        const char *field;
        std::string text;
        bool accepted;
        const char *stored = nullptr; // when not the text itself
    };
    // What a settings file's record can hold: up to its slot's capacity in
    // CP1250 bytes (20, 5, 4), no zero byte; stray characters are kept.
    const Case cases[] = {
        {"MaskEdit2", "+48601000310", true},       {"MaskEdit2", "+48         ", true},
        {"MaskEdit2", "", true},                   {"MaskEdit2", "601000310", true},
        {"MaskEdit2", "+4804129671F", true},       {"MaskEdit2", "+48\x1b[2J\x1b[H9", true},
        {"MaskEdit2", "+48601_00310", true},       {"MaskEdit2", "+4860100031012345678", true},
        {"MaskEdit2", "+48601000310123456789", false},
        {"MaskEdit1", "ąęółżźćńś€„”ĄĘÓŁŻŹĆŃŚ", false},
        {"MaskEdit1", "ąęółżźćńś€„”ĄĘÓŁŻŹĆŃ", true},
        {"IN8", "żź", true},                       {"IN8", "", true},
        {"IN8", "ABCD", true},                     {"IN8", "ABCDE", false},
        {"IN8", "Aж", false},                      {"IN8", std::string("A\0", 2), false},
        {"IN8", "\x01\x7F\u0081\u0098", true},    {"IN8", "\u0080", false},
        {"KodTest", "T1", true},                   {"KodTest", "\x7F", true},
        {"KodTest", "12345", true},                {"KodTest", "123456", false},
    };
    // The capacity counts CP1250 bytes, not UTF-8 ones: the 20 letters and signs given to
    // MaskEdit1 fit, the 21st does not. Likewise +4860100031012345678 has 20 characters and one
    // digit more is refused. U+0080 has no byte in that code page, where 0x80 is the euro sign.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        ModuleSettings s;
        const FieldDescription &f = *findField(c.field);
        if (c.accepted) {
            ASSERT_NO_THROW(setFieldText(s, f, c.text));
            // An accepted text is stored as given: 601000310 gets no +48 and a short code no
            // spaces.
            EXPECT_EQ(s.*std::get<std::string ModuleSettings::*>(f.member), c.stored ? std::string(c.stored) : c.text);
        } else {
            EXPECT_THROW(setFieldText(s, f, c.text), SettingsInputError);
            EXPECT_EQ(s, ModuleSettings{});
        }
    }
    ModuleSettings s;
    // Any signed 32-bit number: a number that names no item is kept.
    EXPECT_NO_THROW(setFieldIndex(s, *findField("CzasTestGodz"), 24));
    // The hours end at item 24, yet 25 is stored unchanged.
    EXPECT_NO_THROW(setFieldIndex(s, *findField("CzasTestGodz"), 25));
    EXPECT_EQ(s.CzasTestGodz, 25);
    EXPECT_NO_THROW(setFieldIndex(s, *findField("TypTest"), -2147483648LL));
    EXPECT_EQ(s.TypTest, -2147483648LL);
    EXPECT_NO_THROW(setFieldIndex(s, *findField("CzasTestGodz"), 2147483647));
    EXPECT_EQ(s.CzasTestGodz, 2147483647);
    try {
        // One above the largest signed 32-bit number. The message offers 0 to 24 or -1, which is
        // narrower than what the setter stores.
        setFieldIndex(s, *findField("CzasTestGodz"), 2147483648LL);
        ADD_FAILURE() << "accepted";
    } catch (const SettingsInputError &e) {
        EXPECT_EQ(std::string(e.what()), "CzasTestGodz: plik ustawień nie pomieści wartości 2147483648; podaj numer "
                                         "pozycji listy od 0 do 24 albo -1 (brak wyboru).");
    }
    EXPECT_THROW(setFieldIndex(s, *findField("TypTest"), -2147483649LL), SettingsInputError);
    // The refused 2147483648 has left the value set before it in place.
    EXPECT_EQ(s.CzasTestGodz, 2147483647);
}

} // namespace
} // namespace zb40
