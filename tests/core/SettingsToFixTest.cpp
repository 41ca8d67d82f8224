// Failed conversions named by the window's fields.
#include "core/SettingsToFix.h"

#include "core/ParameterFrame.h"
#include "core/ModuleSettings.h"

#include <gtest/gtest.h>

namespace {

// where is the position text of a ConversionError: one or more field names, then a range of bytes.
struct Case {
    const char *where;
    const char *expected;
};

// The name decides, not the range: "TypTest 24-25" gives one label and "flag byte 24-25" gives
// six. Two fields that share a line in the window give its label once. An unknown name falls back
// to a general term, and an empty text stays empty.
TEST(SettingsToFix, AFieldOfTheModulesMemoryIsNamedByTheWindowsLabels)
{
    const Case cases[] = {
        {"CzasTestGodz/CzasTestKwad 18-19", "„Okres testu”"},
        {"CzasZasGodz/CzasZas 16-17", "„Opóźn. sygn. zasil.”"},
        {"CzasPrzel 10-11", "„Czas przełączenia na numer dodatkowy”"},
        {"CzasPol 140-141", "„Czas trwania CLIP”"},
        {"CheckBox3 138-139", "„bez potw.”"},
        {"TypTest 24-25", "„Rodzaj testu SMS”"},
        {"flag byte 24-25",
         "„Rodzaj sygnału”, „Rodzaj testu SMS”, „Sieć”, „Pk1”, „Pk2”, „Sygn. awarii”"},
        {"IN8p 122-125", "„Kody zwarcia wejść, wejście 1”"},
        {"module PIN 12-15", "PIN modułu"},
        {"version 8-9", "wersja oprogramowania modułu"},
        {"state 6-7", "stan modułu"},
        {"nothing known 1-2", "ustawienia modułu"},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(zb40::settingsInField(c.where), c.expected) << c.where;
}

// List and flag fields ask for a choice, a phone number for a correction, and several fields at
// once put the sentence in the plural.
TEST(SettingsToFix, WhatToFixSaysWhetherToChooseOrToCorrect)
{
    const Case cases[] = {
        {"CzasTestGodz/CzasTestKwad 18-19", "wybierz wartość w polu „Okres testu”"},
        {"TypTest 24-25", "wybierz wartość w polu „Rodzaj testu SMS”"},
        {"MaskEditClip 219-227", "popraw wartość w polu „Tel. CLIP”"},
        {"flag byte 24-25",
         "wybierz wartości w polach „Rodzaj sygnału”, „Rodzaj testu SMS”, „Sieć”, „Pk1”, „Pk2”, „Sygn. awarii”"},
        {"", "sprawdź ustawienia w oknie programu"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zb40::settingToFix(zb40::ConversionError("x", c.where)), c.expected) << c.where;
}

// A window whose "Okres testu" has no selection cannot be encoded; the
// failure leads the installer to that field.
TEST(SettingsToFix, AnUnchosenTestPeriodIsWhatTheInstallerIsSentTo)
{
    // Everything else keeps its default, so the hour is the only field without a selection.
    zb40::ModuleSettings s;
    s.CzasTestGodz = -1;
    try {
        zb40::encodeFrame(std::string(261, '0').replace(0, 4, "DANE"), s);
        // Without this the test would pass if encodeFrame accepted the settings and threw nothing.
        FAIL() << "the settings were encoded";
    } catch (const zb40::ConversionError &e) {
        EXPECT_EQ(zb40::settingToFix(e), "wybierz wartość w polu „Okres testu”");
    }
}

} // namespace
