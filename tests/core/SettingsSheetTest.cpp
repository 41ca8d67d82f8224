// The settings sheet's content: the event table's rows hold the codes and
// receivers of the window's columns, PINs are masked unless asked for, and a
// frame's PINs are those it holds.
#include "core/SettingsSheet.h"

#include "CanonicalFrame.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

// Every event row: the code box and the receiver boxes of its column, by hand
// (input 1 is the column of IN8, input 8 that of IN1).
struct EventCase {
    const char *name;
    std::string ModuleSettings::*code;
    bool ModuleSettings::*mainPhone;
    bool ModuleSettings::*customer;
};

const EventCase kEvents[] = {
    {"Niski poziom napięcia akum.", &ModuleSettings::LB, &ModuleSettings::b1, &ModuleSettings::a1},
    {"Awaria zasil. zewn.", &ModuleSettings::PF, &ModuleSettings::b2, &ModuleSettings::a2},
    {"Powrót zasil. zewnętrznego", &ModuleSettings::PFp, &ModuleSettings::c2, &ModuleSettings::d2},
    {"Wejście 1: rozwarcie", &ModuleSettings::IN8, &ModuleSettings::b3, &ModuleSettings::a3},
    {"Wejście 1: zwarcie", &ModuleSettings::IN8p, &ModuleSettings::c3, &ModuleSettings::d3},
    {"Wejście 2: rozwarcie", &ModuleSettings::IN7, &ModuleSettings::b4, &ModuleSettings::a4},
    {"Wejście 2: zwarcie", &ModuleSettings::IN7p, &ModuleSettings::c4, &ModuleSettings::d4},
    {"Wejście 3: rozwarcie", &ModuleSettings::IN6, &ModuleSettings::b5, &ModuleSettings::a5},
    {"Wejście 3: zwarcie", &ModuleSettings::IN6p, &ModuleSettings::c5, &ModuleSettings::d5},
    {"Wejście 4: rozwarcie", &ModuleSettings::IN5, &ModuleSettings::b6, &ModuleSettings::a6},
    {"Wejście 4: zwarcie", &ModuleSettings::IN5p, &ModuleSettings::c6, &ModuleSettings::d6},
    {"Wejście 5: rozwarcie", &ModuleSettings::IN4, &ModuleSettings::b7, &ModuleSettings::a7},
    {"Wejście 5: zwarcie", &ModuleSettings::IN4p, &ModuleSettings::c7, &ModuleSettings::d7},
    {"Wejście 6: rozwarcie", &ModuleSettings::IN3, &ModuleSettings::b8, &ModuleSettings::a8},
    {"Wejście 6: zwarcie", &ModuleSettings::IN3p, &ModuleSettings::c8, &ModuleSettings::d8},
    {"Wejście 7: rozwarcie", &ModuleSettings::IN2, &ModuleSettings::b9, &ModuleSettings::a9},
    {"Wejście 7: zwarcie", &ModuleSettings::IN2p, &ModuleSettings::c9, &ModuleSettings::d9},
    {"Wejście 8: rozwarcie", &ModuleSettings::IN1, &ModuleSettings::b10, &ModuleSettings::a10},
    {"Wejście 8: zwarcie", &ModuleSettings::IN1p, &ModuleSettings::c10, &ModuleSettings::d10},
    {"Sabotaż", &ModuleSettings::SB, &ModuleSettings::b11, &ModuleSettings::a11},
    {"Sabotaż: powrót", &ModuleSettings::SBp, &ModuleSettings::c11, &ModuleSettings::d11},
};

// One event at a time gets a code of its own and only its customer box: the
// row of that event, and no other, shows them.
TEST(SettingsSheet, EachEventRowShowsItsOwnColumn) {
    ASSERT_EQ(std::size(kEvents), settingsSheet(ModuleSettings{}, {}).events.size());
    for (std::size_t i = 0; i < std::size(kEvents); ++i) {
        ModuleSettings s;
        for (const EventCase &e : kEvents) s.*e.mainPhone = true, s.*e.customer = false;
        s.*kEvents[i].code = "Ż9";
        s.*kEvents[i].mainPhone = false;
        s.*kEvents[i].customer = true;
        const SettingsSheet sheet = settingsSheet(s, {});
        for (std::size_t row = 0; row < sheet.events.size(); ++row) {
            const SheetEvent &e = sheet.events[row];
            EXPECT_EQ(e.name, kEvents[row].name);
            EXPECT_EQ(e.code == "Ż9", row == i) << e.name;
            EXPECT_EQ(e.mainPhone, row == i ? "nie" : "tak") << e.name;
            EXPECT_EQ(e.customerPhone, row == i ? "tak" : "nie") << e.name;
        }
    }
}

std::vector<std::string> moduleDataLines(const SettingsSheet &sheet) {
    std::vector<std::string> lines;
    for (const SheetLine &l : sheet.sections.at(0).lines) lines.push_back(sheetLineText(l));
    return lines;
}

TEST(SettingsSheet, PinsFollowTheMainPhoneMaskedUnlessAskedFor) {
    ModuleSettings s;
    SheetRequest request;
    EXPECT_EQ(moduleDataLines(settingsSheet(s, request)),
              (std::vector<std::string>{"Główny tel. progr.: +48000000000", "Numer centrum SMS: +48000000000",
                                        "Sieć: (brak wyboru)"}));
    request.pins = SheetPins{"12ab", false, "", ""};
    EXPECT_EQ(moduleDataLines(settingsSheet(s, request)),
              (std::vector<std::string>{"Główny tel. progr.: +48000000000", "PIN 1: ••••", "Zmiana PIN: nie",
                                        "Numer centrum SMS: +48000000000", "Sieć: (brak wyboru)"}));
    request.pins = SheetPins{"12ab", true, "1111", "2222"};
    request.showPins = true;
    EXPECT_EQ(moduleDataLines(settingsSheet(s, request)),
              (std::vector<std::string>{"Główny tel. progr.: +48000000000", "PIN 1: 12ab", "Zmiana PIN: tak",
                                        "PIN 2: 1111", "PIN 3: 2222", "Numer centrum SMS: +48000000000",
                                        "Sieć: (brak wyboru)"}));
}

// A phone number or an event code that holds nothing is "—"; one that holds
// anything at all is shown as its box shows it.
TEST(SettingsSheet, NothingInANumberOrCodeIsADash) {
    struct Case {
        std::string text;
        const char *phone;
        const char *code;
    };
    const Case cases[] = {
        {"", "—", "—"},
        {"+48", "—", "+4"},
        {"+48         ", "—", "+4"},
        {"  ", "—", "—"},
        {"+48601", "+48601______", "+4"},
        {" A", "+48_A_______", " A"},
        {"+48000000000", "+48000000000", "+4"},
    };
    for (const Case &c : cases) {
        ModuleSettings s;
        s.Prog2 = c.text;
        s.IN8 = c.text;
        const SettingsSheet sheet = settingsSheet(s, {});
        EXPECT_EQ(sheetLineText(sheet.sections.at(1).lines.at(1)), std::string("Drugi: ") + c.phone) << c.text;
        EXPECT_EQ(sheet.events.at(3).code, c.code) << c.text;
    }
}

// What a station files the site under: the request's texts, in the sheet's
// order, an empty one left empty for the hand.
TEST(SettingsSheet, TheSitesDataIsTheRequests) {
    SheetRequest request;
    request.site = {"Sklep", "", "+48601000310", "0421", ""};
    const SettingsSheet sheet = settingsSheet(ModuleSettings{}, request);
    EXPECT_EQ(sheet.siteCaption, "Dane obiektu");
    std::vector<std::string> lines;
    for (const SheetLine &l : sheet.site) lines.push_back(l.label + "=" + l.value);
    EXPECT_EQ(lines, (std::vector<std::string>{"Obiekt=Sklep", "Adres obiektu=", "Numer karty SIM modułu=+48601000310",
                                               "Numer abonenta w stacji monitorowania=0421", "Firma instalatora="}));
}

TEST(SettingsSheet, AFramesPinsAreItsOwn) {
    std::string frame = testing_support::canonicalFrame();
    std::optional<SheetPins> pins = framePins(frame);
    ASSERT_TRUE(pins);
    EXPECT_EQ(pins->modulePin, "5826");
    EXPECT_FALSE(pins->change);
    // A PIN change: state "03", the SIM's PIN at 240-243, the new one at 244-247.
    frame.replace(5, 2, "03");
    frame.replace(239, 8, "1234" "\xB9" "bcd"); // "ą" in code page 1250
    pins = framePins(frame);
    ASSERT_TRUE(pins);
    EXPECT_TRUE(pins->change);
    EXPECT_EQ(pins->simPin, "1234");
    EXPECT_EQ(pins->newPin, "ąbcd");
    EXPECT_FALSE(framePins(frame.substr(0, 200)));
}

} // namespace
} // namespace zb40
