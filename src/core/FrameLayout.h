#pragma once
// Where each field lies in the module's 261-character parameter frame.
// Positions are counted from 1, as the module's documentation counts them.
#include "core/ModuleSettings.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zb40 {

inline constexpr std::size_t kFrameLength = 261;

struct FrameField {
    std::string_view name;
    std::size_t first; // 1-based position of the first character
    std::size_t width;

    constexpr std::size_t offset() const { return first - 1; } // 0-based
    constexpr std::size_t last() const { return first + width - 1; }
    // "<name> <first>-<last>", the field as error messages name it.
    std::string describe() const
    {
        return std::string(name) + ' ' + std::to_string(first) + '-' + std::to_string(last());
    }
};

namespace frame {

inline constexpr FrameField kTag{"tag", 1, 4};
inline constexpr FrameField kState{"state", 6, 2};
inline constexpr FrameField kVersion{"version", 8, 2};
inline constexpr FrameField kCzasPrzel{"CzasPrzel", 10, 2};
inline constexpr FrameField kModulePin{"module PIN", 12, 4};
inline constexpr FrameField kCzasZas{"CzasZasGodz/CzasZas", 16, 2};
inline constexpr FrameField kCzasTest{"CzasTestGodz/CzasTestKwad", 18, 2};
inline constexpr FrameField kFlags{"flag byte", 24, 2};
inline constexpr FrameField kCzasClip{"CzasClip", 26, 2};
inline constexpr FrameField kCheckBox3{"CheckBox3", 138, 2};
inline constexpr FrameField kCzasPol{"CzasPol", 140, 2};
inline constexpr FrameField kIloscProb{"IloscProb", 142, 2};
inline constexpr FrameField kOkresProb{"OkresProb", 144, 2};
inline constexpr FrameField kCzasBlok{"CzasBlok", 146, 2};
inline constexpr FrameField kKodTest{"KodTest", 148, 4};
inline constexpr FrameField kLimitSms{"LimitSms", 152, 2};
inline constexpr FrameField kLimitCzas{"LimitCzas", 154, 2};
inline constexpr FrameField kMaskEdit2{"MaskEdit2", 159, 9};
inline constexpr FrameField kProg1{"Prog1", 171, 9};
inline constexpr FrameField kProg2{"Prog2", 183, 9};
inline constexpr FrameField kMaskEditGlowny{"MaskEditGlowny", 195, 9};
inline constexpr FrameField kMaskEditZapas{"MaskEditZapas", 207, 9};
inline constexpr FrameField kMaskEditClip{"MaskEditClip", 219, 9};
inline constexpr FrameField kMaskEditKlient{"MaskEditKlient", 231, 9};
inline constexpr FrameField kOperPIN{"OperPIN", 240, 4};
inline constexpr FrameField kNewPIN{"NewPIN", 244, 4};
inline constexpr FrameField kMaskEdit1{"MaskEdit1", 251, 9};

// The part of the frame that the write transaction sends to the module.
inline constexpr std::size_t kFirstSentPosition = 6;
inline constexpr std::size_t kLastSentPosition = 259;

// Tag of a complete frame at positions 1-4.
inline constexpr std::string_view kDataTag = "DANE";

// Module state values at positions 6-7.
inline constexpr std::string_view kStatePinChange = "03";

} // namespace frame

// One of the eleven event slots of ten characters at positions 28 … 137:
// opening code (4), closing code (4), selection group (2). The selection group
// holds four bits, highest first: d, a, c, b (slot 1: a at bit 2, b at bit 0).
struct EventSlot {
    int number; // 1 … 11
    std::string_view openingName;
    std::string ModuleSettings::*opening;
    std::string_view closingName;
    std::string ModuleSettings::*closing; // nullptr for slot 1: positions 32-35 are carried
    std::string_view groupName;
    bool ModuleSettings::*b;
    bool ModuleSettings::*c; // nullptr for slot 1
    bool ModuleSettings::*a;
    bool ModuleSettings::*d; // nullptr for slot 1

    constexpr std::size_t first() const { return 28 + 10 * static_cast<std::size_t>(number - 1); }
    constexpr FrameField openingField() const { return {openingName, first(), 4}; }
    constexpr FrameField closingField() const { return {closingName, first() + 4, 4}; }
    constexpr FrameField groupField() const { return {groupName, first() + 8, 2}; }
};

#define ZB40_SLOT(n, open, close, col)                                                       \
    EventSlot{n, #open, &ModuleSettings::open, #close, &ModuleSettings::close,               \
              "d" #col "/a" #col "/c" #col "/b" #col, &ModuleSettings::b##col,               \
              &ModuleSettings::c##col, &ModuleSettings::a##col, &ModuleSettings::d##col}

// The slots in frame order. The input codes run IN1 … IN8 while the window's
// columns (and the b/c/a/d boxes under them) run input 8 … input 1.
inline constexpr std::array<EventSlot, 11> kEventSlots{{
    EventSlot{1, "LB", &ModuleSettings::LB, "", nullptr, "a1/b1", &ModuleSettings::b1, nullptr,
              &ModuleSettings::a1, nullptr},
    ZB40_SLOT(2, PF, PFp, 2),
    ZB40_SLOT(3, IN1, IN1p, 10),
    ZB40_SLOT(4, IN2, IN2p, 9),
    ZB40_SLOT(5, IN3, IN3p, 8),
    ZB40_SLOT(6, IN4, IN4p, 7),
    ZB40_SLOT(7, IN5, IN5p, 6),
    ZB40_SLOT(8, IN6, IN6p, 5),
    ZB40_SLOT(9, IN7, IN7p, 4),
    ZB40_SLOT(10, IN8, IN8p, 3),
    ZB40_SLOT(11, SB, SBp, 11),
}};

#undef ZB40_SLOT

} // namespace zb40
