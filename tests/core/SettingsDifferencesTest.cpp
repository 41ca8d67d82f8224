// What changes between two sets of settings, line by line in the window's terms.
#include "core/ModuleSettingsFields.h"
#include "core/SettingsDescription.h"
#include "core/SettingsDifferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace zb40 {
namespace {

using Lines = std::vector<std::string>;

// Each case changes fresh default settings, so the text left of the arrow is the default. List
// fields hold item indexes counted from 0: LimitSms 4 shows as 5 szt. and CzasTestKwad 3 as 45
// min.
TEST(SettingsDifferences, NameEachChangedParameterWithItsLabelAndUnit) {
    struct Case {
        const char *what;
        std::function<void(ModuleSettings &)> change;
        Lines expected;
    };
    const std::vector<Case> cases{
        {"nothing", [](ModuleSettings &) {}, {}},
        {"a list with its unit", [](ModuleSettings &s) { s.LimitSms = 4; }, {"Limit SMS: 4 szt. → 5 szt."}},
        {"hours and minutes on one line", [](ModuleSettings &s) { s.CzasTestGodz = 24, s.CzasTestKwad = 3; },
         {"Okres testu: 1 h. 00 min. → 24 h. 45 min."}},
        {"a radio group as one parameter", [](ModuleSettings &s) { s.RadioERA = true; }, {"Sieć: (brak wyboru) → ERA"}},
        {"a relay", [](ModuleSettings &s) { s.RadioButton3 = true, s.RadioButton4 = false; }, {"Pk2: Rozw. → Zw."}},
        {"a phone number", [](ModuleSettings &s) { s.MaskEditKlient = "+48606000001"; },
         {"Tel. klienta: +48000000000 → +48606000001"}},
        {"a grid cell", [](ModuleSettings &s) { s.a1 = !s.a1; },
         {"Kody rozwarcia wejść, Niski poziom napięcia akum., Wybór zdarzeń dla telefonu klienta: nie → tak"}},
        {"several, in the window's order",
         [](ModuleSettings &s) {
             // Set in the reverse of the order expected below: the lines follow the window, not
             // the changes. Item 29 of the even numbers from 2 shows as 2 * (29 + 1) = 60.
             s.IN8 = "B1";
             s.CzasBlok = 29;
             s.Prog2 = "+48500000002";
         },
         {"Drugi: +48000000000 → +48500000002", "Czas blokady wejść: 30 min. → 60 min.",
          "Kody rozwarcia wejść, wejście 1: A1 → B1"}},
        // Only what the window shows counts: the session's PINs are no parameter,
        // and a radio group that shows the same button is no change.
        {"session values", [](ModuleSettings &s) { s.OldPIN = "1111", s.CheckBox1 = true, s.NewPIN = "2222"; }, {}},
        {"a second button behind the shown one", [](ModuleSettings &s) { s.RadioButton1 = true; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModuleSettings after;
        c.change(after);
        EXPECT_EQ(settingsDifferences(ModuleSettings{}, after), c.expected);
    }
}

// "<label>: <x> → <y>" read the other way round: "<label>: <y> → <x>".
std::string mirrored(const std::string &line) {
    const std::string arrow = " → ";
    const std::size_t at = line.find(arrow);
    // Searches backwards from the arrow, so an earlier ": " inside a label would stay part of the
    // label. In "Limit SMS: 4 szt. → 5 szt." the colon is at 9 and the arrow at 17.
    const std::size_t colon = line.rfind(": ", at);
    // A line of another shape comes back marked, so the comparison fails and shows it.
    if (at == std::string::npos || colon == std::string::npos) return "(no arrow) " + line;
    // In the same example this joins the first 11 bytes, "Limit SMS: ", the text after the arrow,
    // the arrow, and the 17 - 9 - 2 = 6 bytes of "4 szt.".
    return line.substr(0, colon + 2) + line.substr(at + arrow.size()) + arrow + line.substr(colon + 2, at - colon - 2);
}

TEST(SettingsDifferences, OneLinePerChangedListAndTheSameLinesTheOtherWayRound) {
    std::mt19937 random(20261216);
    for (const auto &field : kListFields) {
        for (int round = 0; round < 20; ++round) {
            ModuleSettings a, b;
            // Any item of the field's list.
            const unsigned size = unsigned(itemTexts(findField(field.name)->list).size());
            a.*field.member = int(random() % size);
            b.*field.member = int(random() % size);
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(a.*field.member) + " → " +
                         std::to_string(b.*field.member));
            const Lines forth = settingsDifferences(a, b);
            const Lines back = settingsDifferences(b, a);
            EXPECT_TRUE(settingsDifferences(a, a).empty());
            // Two equal draws must give no line and two unequal ones a single line, also for hours
            // or minutes that share a line with their partner. Asserting both sizes makes the
            // front() calls below valid.
            ASSERT_EQ(forth.size(), a.*field.member == b.*field.member ? 0u : 1u);
            ASSERT_EQ(back.size(), forth.size());
            if (!forth.empty()) EXPECT_EQ(back.front(), mirrored(forth.front()));
        }
    }
}

} // namespace
} // namespace zb40
