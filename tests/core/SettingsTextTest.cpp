// The window's terms for every parameter: labels, units, item texts, groups,
// the radio groups and the masked texts as their boxes show them.
#include "core/ModuleSettingsFields.h"
#include "core/SettingsDescription.h"
#include "core/SettingsText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace zb40 {
namespace {

// Keys each finished line by its label. If two parameters shared a label, the later would replace
// the earlier, so a lookup here proves that a line exists, not that it is the only one.
std::map<std::string, std::string> linesOf(const ModuleSettings &s) {
    std::map<std::string, std::string> lines;
    for (const ShownParameter &p : shownParameters(s)) lines[p.label] = parameterLine(p);
    return lines;
}

// Compares the description with the four field tables in both directions: each table entry must be
// described with the same kind and member, and the final count leaves no room for descriptions
// beyond the tables.
TEST(SettingsDescription, DescribesEveryMemberOnceUnderItsOwnName) {
    std::set<std::string_view> described;
    for (const FieldDescription &f : settingsDescription()) EXPECT_TRUE(described.insert(f.name).second) << f.name;

    // Generic because the tables hold different pointer-to-member types. An ASSERT inside returns
    // from the lambda only, so a failure in one table does not keep the others from being checked.
    auto expectMember = [](const auto &fields, FieldKind kind) {
        for (const auto &field : fields) {
            const FieldDescription *d = findField(field.name);
            ASSERT_NE(d, nullptr) << field.name;
            EXPECT_EQ(d->kind, kind) << field.name;
            using Member = decltype(field.member);
            // Must come before std::get, which throws when the variant holds another type.
            ASSERT_TRUE(std::holds_alternative<Member>(d->member)) << field.name;
            // The type alone would not tell two flags apart, since both are bool members, so the
            // pointer itself is compared.
            EXPECT_EQ(std::get<Member>(d->member), field.member) << field.name;
        }
    };
    expectMember(kTextFields, FieldKind::Text);
    expectMember(kListFields, FieldKind::List);
    expectMember(kFlagFields, FieldKind::Flag);
    expectMember(kChoiceFields, FieldKind::Choice);
    EXPECT_EQ(described.size(), kTextFields.size() + kListFields.size() + kFlagFields.size() + kChoiceFields.size());
}

TEST(SettingsDescription, ListsHoldTheWindowsItems) {
    // One row checks the list's length and the text at one position. Most lists are tested at both
    // ends: Even2To198 gives "2" at 0 and 2 * (98 + 1) = "198" at 98. Hours has 25 items because
    // it includes both 0 and 24.
    struct Case { ItemList list; std::size_t count; int index; const char *item; };
    for (const Case &c : {Case{ItemList::OneTo99, 99, 0, "1"}, Case{ItemList::OneTo99, 99, 98, "99"},
                          Case{ItemList::Even2To198, 99, 0, "2"}, Case{ItemList::Even2To198, 99, 98, "198"},
                          Case{ItemList::Hours, 25, 0, "0"}, Case{ItemList::Hours, 25, 24, "24"},
                          Case{ItemList::Quarters, 4, 0, "00"}, Case{ItemList::Quarters, 4, 3, "45"},
                          Case{ItemList::TestKind, 4, 1, "CLIP (res)"}, Case{ItemList::TestKind, 4, 2, "SMS"},
                          Case{ItemList::TestType, 2, 0, "Stały kod"}, Case{ItemList::TestType, 2, 1, "Pomiar mocy"}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(itemTexts(c.list).size(), c.count);
        EXPECT_EQ(itemText(c.list, c.index), c.item);
        // The count is the first position past the end. It gives an empty text, just as -1 does,
        // so a caller can look up any stored index.
        EXPECT_EQ(itemText(c.list, int(c.count)), "");
        EXPECT_EQ(itemText(c.list, -1), "");
    }
    // The table above covers only the first and last quarter; these are the two in between.
    EXPECT_EQ(itemTexts(ItemList::Quarters)[1], "15");
    EXPECT_EQ(itemTexts(ItemList::Quarters)[2], "30");
}

TEST(SettingsText, TheDesignDefaultsReadAsInTheWindow) {
    // Compared as a whole, so the order counts as well as the wording. Some lines join two fields:
    // "1 h. 00 min." comes from hour position 1 and quarter position 0.
    const std::vector<std::string> expected{
        "Główny tel. progr.: +48000000000",
        "Numer centrum SMS: +48000000000",
        "Sieć: (brak wyboru)",
        "Pierwszy: +48000000000",
        "Drugi: +48000000000",
        "Tel. główny SMS: +48000000000",
        "Tel. CLIP: +48000000000",
        "Tel. dodat. SMS: +48000000000",
        "Tel. klienta: +48000000000",
        "Rodzaj sygnału: SMS (res)",
        "bez potw.: nie",
        "Rodzaj testu SMS: Stały kod",
        "Kod testu okresowego: 00",
        "Okres testu: 1 h. 00 min.",
        "Limit SMS: 4 szt.",
        "Czas ograniczenia: 2 min.",
        "Czas blokady wejść: 30 min.",
        "Czas przełączenia na numer dodatkowy: 60 s.",
        "Opóźn. sygn. zasil.: 2 h. 00 min.",
        "Czas trwania CLIP: 20 s.",
        "Ilość prób: 2 szt.",
        "Okres prób: 20 s.",
        "Czas wybierania nr.: 30 s.",
        "Pk1: Rozw.",
        "Pk2: Rozw.",
        "Sygn. awarii: nie",
    };
    std::vector<std::string> lines;
    // A row below 0 marks a parameter outside the grid of event codes. Without this filter the
    // grid's 63 codes and flags would be mixed into the 26 lines expected here.
    for (const ShownParameter &p : shownParameters(ModuleSettings{}))
        if (p.field->cell.row < 0) lines.push_back(parameterLine(p));
    EXPECT_EQ(lines, expected);
}

// Each case alters fresh defaults, and what it leaves alone matters. RadioButton2 and RadioButton4
// are on by default, so setting RadioButton1 leaves both buttons of Pk1 on and the second one
// decides. For the network, PLUS goes before ERA and ERA before IDEA, whatever else is set.
TEST(SettingsText, ValuesFollowTheWindowsRules) {
    struct Case {
        const char *what;
        std::function<void(ModuleSettings &)> change;
        // Must equal the parameter's label exactly, including the colon that some labels end with
        // and others lack.
        std::string label;
        std::string line;
    };
    // A phone is always shown as +48 and nine places. Blanks and missing digits become
    // underscores, so "+48 01   9" turns into "+48_01___9__", and a tenth digit is dropped. The
    // test code fills its two places with underscores as well, while an event code of one letter
    // is filled with a blank. A quarter position of 4 lies past the last one, 3, and so counts as
    // no selection.
    const std::vector<Case> cases{
        {"list with no selection", [](ModuleSettings &s) { s.CzasBlok = -1; }, "Czas blokady wejść:",
         "Czas blokady wejść: (brak wyboru)"},
        {"last even item", [](ModuleSettings &s) { s.LimitCzas = 98; }, "Czas ograniczenia:",
         "Czas ograniczenia: 198 min."},
        {"24:45", [](ModuleSettings &s) { s.CzasTestGodz = 24, s.CzasTestKwad = 3; }, "Okres testu:",
         "Okres testu: 24 h. 45 min."},
        {"minutes unselected", [](ModuleSettings &s) { s.CzasZas = 4; }, "Opóźn. sygn. zasil.:",
         "Opóźn. sygn. zasil.: 2 h. (brak wyboru)"},
        {"relay on", [](ModuleSettings &s) { s.RadioButton3 = true, s.RadioButton4 = false; }, "Pk2", "Pk2: Zw."},
        {"both relay buttons: the later one wins", [](ModuleSettings &s) { s.RadioButton1 = true; }, "Pk1",
         "Pk1: Rozw."},
        {"no relay button", [](ModuleSettings &s) { s.RadioButton2 = false; }, "Pk1", "Pk1: (brak wyboru)"},
        {"IDEA", [](ModuleSettings &s) { s.RadioIDEA = true; }, "Sieć", "Sieć: IDEA"},
        {"ERA over IDEA", [](ModuleSettings &s) { s.RadioIDEA = s.RadioERA = true; }, "Sieć", "Sieć: ERA"},
        {"PLUS over ERA", [](ModuleSettings &s) { s.RadioPLUS = s.RadioERA = true; }, "Sieć", "Sieć: PLUS"},
        {"empty phone", [](ModuleSettings &s) { s.Prog1 = ""; }, "Pierwszy:", "Pierwszy: +48_________"},
        {"phone with gaps", [](ModuleSettings &s) { s.Prog1 = "+48 01   9"; }, "Pierwszy:",
         "Pierwszy: +48_01___9__"},
        {"phone without +48", [](ModuleSettings &s) { s.Prog1 = "601000310"; }, "Pierwszy:",
         "Pierwszy: +48601000310"},
        {"phone too long", [](ModuleSettings &s) { s.Prog1 = "+486010003109"; }, "Pierwszy:",
         "Pierwszy: +48601000310"},
        {"test code with a blank", [](ModuleSettings &s) { s.KodTest = "T "; }, "Kod testu okresowego:",
         "Kod testu okresowego: T_"},
        {"empty test code", [](ModuleSettings &s) { s.KodTest = ""; }, "Kod testu okresowego:",
         "Kod testu okresowego: __"},
        {"test kind", [](ModuleSettings &s) { s.RodzTest = 3; }, "Rodzaj sygnału:", "Rodzaj sygnału: CLIP"},
        {"flag", [](ModuleSettings &s) { s.CheckBox2 = true; }, "Sygn. awarii", "Sygn. awarii: tak"},
        {"Polish letters in a code", [](ModuleSettings &s) { s.IN8 = "żź"; }, "Kody rozwarcia wejść, wejście 1",
         "Kody rozwarcia wejść, wejście 1: żź"},
        {"one letter of a code", [](ModuleSettings &s) { s.SBp = "ą"; }, "Kody zwarcia wejść, Powrót",
         "Kody zwarcia wejść, Powrót: ą "},
        {"customer flag of a closing code", [](ModuleSettings &s) { s.d2 = true; },
         "Kody zwarcia wejść, Powrót zasil. zewnętrznego, Wybór zdarzeń dla telefonu klienta",
         "Kody zwarcia wejść, Powrót zasil. zewnętrznego, Wybór zdarzeń dla telefonu klienta: tak"},
        {"main-phone flag of input 8", [](ModuleSettings &s) { s.b10 = false; },
         "Kody rozwarcia wejść, wejście 8, Wybór zdarzeń dla telefonu głównego",
         "Kody rozwarcia wejść, wejście 8, Wybór zdarzeń dla telefonu głównego: nie"},
        {"low battery", [](ModuleSettings &s) { s.LB = "LL"; }, "Kody rozwarcia wejść, Niski poziom napięcia akum.",
         "Kody rozwarcia wejść, Niski poziom napięcia akum.: LL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModuleSettings s;
        c.change(s);
        const auto lines = linesOf(s);
        // Stops the test before at() would throw on a label that is not there.
        ASSERT_EQ(lines.count(c.label), 1u);
        EXPECT_EQ(lines.at(c.label), c.line);
    }
}

// Both fields are given values other than their defaults, so they could not go unnoticed if they
// were listed.
TEST(SettingsText, SessionValuesAreNotAmongTheParameters) {
    ModuleSettings s;
    s.OldPIN = "1111";
    s.CheckBox1 = true;
    for (const ShownParameter &p : shownParameters(s)) {
        EXPECT_NE(p.label, "PIN 1");
        EXPECT_NE(p.label, "Zmiana PIN");
        EXPECT_TRUE(p.field->carried);
    }
    // 26 lines of the groups and the grid's 11 + 10 codes and 22 + 20 flags.
    EXPECT_EQ(shownParameters(s).size(), 26u + 21u + 42u);
}

} // namespace
} // namespace zb40
