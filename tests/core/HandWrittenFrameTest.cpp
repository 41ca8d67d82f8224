// One module frame written out by hand, character by character from the frame
// layout, holding the settings of distinctSettings(): any field read from or
// written to its neighbour's place shows as a wrong value.
#include "core/ParameterFrame.h"

#include "SettingsComparison.h"
#include "SettingsSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zb40 {
namespace {

using zb40test::distinctSettings;
using zb40test::sameSettings;

// Positions as counted in the frame, from 1.
const std::string kFrame = std::string()
    + "DANE"          // 1-4     tag
    + "q"             // 5       carried
    + "AA"            // 6-7     module state
    + "31"            // 8-9     software version: no old-firmware rule
    + "29"            // 10-11   CzasPrzel, index 40
    + "4096"          // 12-15   module PIN, carried
    + "15"            // 16-17   CzasZasGodz 5, CzasZas 1: 21 quarter hours
    + "36"            // 18-19   CzasTestGodz 13, CzasTestKwad 2: 54 quarter hours
    + "rs#t"          // 20-23   carried
    + "B7"            // 24-25   flag byte 10110111: ERA, CLIP, fault signal, Pk2 off, Pk1 on, signal level
    + "22"            // 26-27   CzasClip, index 33
    + "A362" "wxyz" "04"   // 28-37   slot 1: LB "Łb", 32-35 carried, a1
    + "5066" "5070" "06"   // 38-47   slot 2: PF "Pf", PFp "Pp", column 2: a c
    + "4531" "4631" "0B"   // 48-57   slot 3: IN1 "E1", IN1p "F1", column 10: d c b
    + "4532" "4632" "02"   // 58-67   slot 4: IN2, IN2p, column 9: c
    + "4533" "4633" "0A"   // 68-77   slot 5: IN3, IN3p, column 8: d c
    + "4534" "4634" "05"   // 78-87   slot 6: IN4, IN4p, column 7: a b
    + "4535" "4635" "0E"   // 88-97   slot 7: IN5, IN5p, column 6: d a c
    + "4536" "4636" "03"   // 98-107  slot 8: IN6, IN6p, column 5: c b
    + "4537" "4637" "09"   // 108-117 slot 9: IN7, IN7p, column 4: d b
    + "4538" "4638" "0D"   // 118-127 slot 10: IN8, IN8p, column 3: d a b
    + "5362" "5370" "0C"   // 128-137 slot 11: SB "Sb", SBp "Sp", column 11: d a
    + "01"            // 138-139 CheckBox3
    + "2D"            // 140-141 CzasPol, index 44
    + "07"            // 142-143 IloscProb, index 6
    + "48"            // 144-145 OkresProb, index 71
    + "0A"            // 146-147 CzasBlok, index 9
    + "4B37"          // 148-151 KodTest "K7"
    + "11"            // 152-153 LimitSms, index 16
    + "1B"            // 154-155 LimitCzas, index 26
    + "abc" "501234567"    // 156-167 carried, MaskEdit2
    + "def" "602345671"    // 168-179 carried, Prog1
    + "ghi" "703456712"    // 180-191 carried, Prog2
    + "jkl" "804567123"    // 192-203 carried, MaskEditGlowny
    + "mno" "516712345"    // 204-215 carried, MaskEditZapas
    + "pqr" "905671234"    // 216-227 carried, MaskEditClip
    + "stu" "627123456"    // 228-239 carried, MaskEditKlient
    + "1357" "2468"        // 240-247 OperPIN, NewPIN: carried without a PIN change
    + "vwx" "738234567"    // 248-259 carried, MaskEdit1
    + "yz";           // 260-261 carried

// The positions a programming never interprets (first, width).
const std::vector<std::pair<std::size_t, std::size_t>> kCarried{
    {1, 9}, {12, 4}, {20, 4}, {32, 4}, {156, 3}, {168, 3}, {180, 3}, {192, 3},
    {204, 3}, {216, 3}, {228, 3}, {240, 8}, {248, 3}, {260, 2}};

std::string differingPositions(const std::string &actual, const std::string &expected)
{
    std::string out;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i])
            out += std::to_string(i + 1) + " '" + actual[i] + "' instead of '" + expected[i] + "'; ";
    return out;
}

TEST(HandWrittenFrame, DecodesToItsSettings)
{
    ASSERT_EQ(kFrame.size(), kFrameLength);
    const FrameReading r = decodeFrame(kFrame);
    EXPECT_EQ(r.state, "AA");
    EXPECT_EQ(r.version, "31");
    EXPECT_EQ(r.network, Network::Era);
    ModuleSettings expected = distinctSettings();
    expected.RadioERA = false; // the network is handed over apart
    EXPECT_TRUE(sameSettings(r.settings, expected));
}

TEST(HandWrittenFrame, SettingsEncodeToItsCharacters)
{
    // The frame read holds the carried characters and nothing of the settings,
    // so every other character must come from the encoder.
    std::string read(kFrameLength, '?');
    for (const auto &[first, width] : kCarried)
        read.replace(first - 1, width, kFrame.substr(first - 1, width));
    const std::string written = encodeFrame(read, distinctSettings());
    ASSERT_EQ(written.size(), kFrameLength);
    EXPECT_EQ(differingPositions(written, kFrame), "");
}

} // namespace
} // namespace zb40
