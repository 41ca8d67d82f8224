#pragma once
// The members of ModuleSettings by control name, grouped by kind, so that code
// that treats every field alike (the window's read-out, tests) needs no list of
// its own. Order: the order of the members in ModuleSettings.
#include "ModuleSettings.h"

#include <array>
#include <string_view>

namespace zb40 {

template <typename T>
struct SettingsField {
    std::string_view name;
    T ModuleSettings::*member;
};

#define ZB40_F(n) SettingsField<decltype(ModuleSettings::n)>{#n, &ModuleSettings::n}

// Masked texts.
inline constexpr std::array kTextFields{
    ZB40_F(MaskEdit2), ZB40_F(OldPIN), ZB40_F(OperPIN), ZB40_F(NewPIN), ZB40_F(MaskEdit1),
    ZB40_F(Prog1), ZB40_F(Prog2), ZB40_F(MaskEditGlowny), ZB40_F(MaskEditClip),
    ZB40_F(MaskEditZapas), ZB40_F(MaskEditKlient), ZB40_F(KodTest),
    ZB40_F(LB), ZB40_F(PF), ZB40_F(IN8), ZB40_F(IN7), ZB40_F(IN6), ZB40_F(IN5), ZB40_F(IN4),
    ZB40_F(IN3), ZB40_F(IN2), ZB40_F(IN1), ZB40_F(SB),
    ZB40_F(PFp), ZB40_F(IN8p), ZB40_F(IN7p), ZB40_F(IN6p), ZB40_F(IN5p), ZB40_F(IN4p),
    ZB40_F(IN3p), ZB40_F(IN2p), ZB40_F(IN1p), ZB40_F(SBp),
};

// List choices (0-based index, -1 = no selection).
inline constexpr std::array kListFields{
    ZB40_F(RodzTest), ZB40_F(TypTest), ZB40_F(CzasTestGodz), ZB40_F(CzasTestKwad),
    ZB40_F(LimitSms), ZB40_F(LimitCzas), ZB40_F(CzasBlok), ZB40_F(CzasPrzel),
    ZB40_F(CzasZasGodz), ZB40_F(CzasZas), ZB40_F(CzasPol), ZB40_F(IloscProb),
    ZB40_F(OkresProb), ZB40_F(CzasClip),
};

// Check boxes.
inline constexpr std::array kFlagFields{
    ZB40_F(CheckBox1), ZB40_F(CheckBox2), ZB40_F(CheckBox3),
    ZB40_F(b1), ZB40_F(b2), ZB40_F(b3), ZB40_F(b4), ZB40_F(b5), ZB40_F(b6),
    ZB40_F(b7), ZB40_F(b8), ZB40_F(b9), ZB40_F(b10), ZB40_F(b11),
    ZB40_F(a1), ZB40_F(a2), ZB40_F(a3), ZB40_F(a4), ZB40_F(a5), ZB40_F(a6),
    ZB40_F(a7), ZB40_F(a8), ZB40_F(a9), ZB40_F(a10), ZB40_F(a11),
    ZB40_F(c2), ZB40_F(c3), ZB40_F(c4), ZB40_F(c5), ZB40_F(c6),
    ZB40_F(c7), ZB40_F(c8), ZB40_F(c9), ZB40_F(c10), ZB40_F(c11),
    ZB40_F(d2), ZB40_F(d3), ZB40_F(d4), ZB40_F(d5), ZB40_F(d6),
    ZB40_F(d7), ZB40_F(d8), ZB40_F(d9), ZB40_F(d10), ZB40_F(d11),
};

// Radio buttons (exclusive choices).
inline constexpr std::array kChoiceFields{
    ZB40_F(RadioPLUS), ZB40_F(RadioIDEA), ZB40_F(RadioERA),
    ZB40_F(RadioButton1), ZB40_F(RadioButton2), ZB40_F(RadioButton3), ZB40_F(RadioButton4),
};

#undef ZB40_F

// Number of items of each list (valid indexes are 0 … count - 1).
inline constexpr int kOneTo99ItemCount = 99;   // "1" … "99"
inline constexpr int kEven2To198ItemCount = 99; // "2", "4" … "198"
inline constexpr int kHoursItemCount = 25;     // "0" … "24"
inline constexpr int kQuartersItemCount = 4;   // "00", "15", "30", "45"
inline constexpr int kTestKindItemCount = 4;   // RodzTest
inline constexpr int kTestTypeItemCount = 2;   // TypTest

struct ListFieldSize {
    int ModuleSettings::*member;
    int itemCount;
};

// Item count of every list field, in the order of kListFields.
inline constexpr std::array kListSizes{
    ListFieldSize{&ModuleSettings::RodzTest, kTestKindItemCount},
    ListFieldSize{&ModuleSettings::TypTest, kTestTypeItemCount},
    ListFieldSize{&ModuleSettings::CzasTestGodz, kHoursItemCount},
    ListFieldSize{&ModuleSettings::CzasTestKwad, kQuartersItemCount},
    ListFieldSize{&ModuleSettings::LimitSms, kOneTo99ItemCount},
    ListFieldSize{&ModuleSettings::LimitCzas, kEven2To198ItemCount},
    ListFieldSize{&ModuleSettings::CzasBlok, kEven2To198ItemCount},
    ListFieldSize{&ModuleSettings::CzasPrzel, kOneTo99ItemCount},
    ListFieldSize{&ModuleSettings::CzasZasGodz, kHoursItemCount},
    ListFieldSize{&ModuleSettings::CzasZas, kQuartersItemCount},
    ListFieldSize{&ModuleSettings::CzasPol, kOneTo99ItemCount},
    ListFieldSize{&ModuleSettings::IloscProb, kOneTo99ItemCount},
    ListFieldSize{&ModuleSettings::OkresProb, kOneTo99ItemCount},
    ListFieldSize{&ModuleSettings::CzasClip, kOneTo99ItemCount},
};

// Item count of the list held in `member` (0 when it is not a list field).
constexpr int listItemCount(int ModuleSettings::*member)
{
    for (const auto &f : kListSizes)
        if (f.member == member)
            return f.itemCount;
    return 0;
}

} // namespace zb40
