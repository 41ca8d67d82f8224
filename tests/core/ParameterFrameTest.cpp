/*
 * Checks decoding of a whole module frame into ModuleSettings and encoding of settings back onto a
 * frame. Most tests start from canonicalFrame(), replace a few characters with withAt(), and
 * compare either decoded fields or slices of the encoded text. encodeFrame() needs the frame read
 * earlier as well as the settings, because carried characters and the version come from that
 * frame. Positions given to withAt() count from 1 while substr() offsets count from 0, so position
 * 24 is substr(23, 2).
 */
#include "CanonicalFrame.h"

#include "core/ConversionError.h"
#include "core/ParameterFrame.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

using testing_support::canonicalFrame;
using testing_support::selectNetwork;
using testing_support::withAt;

// The settings a frame decodes to, with the network applied to the radio buttons,
// as the window holds them after a read.
ModuleSettings shownSettings(const std::string &frame)
{
    const FrameReading r = decodeFrame(frame);
    ModuleSettings s = r.settings;
    // decodeFrame() returns the network apart and leaves the three radio flags false. Without this
    // step the encoder would see no network and clear those bits, turning the canonical flag byte
    // "6F" into "2F".
    selectNetwork(s, r.network);
    return s;
}

TEST(ParameterFrame, DecodesEveryKindOfField)
{
    const FrameReading r = decodeFrame(canonicalFrame());
    const ModuleSettings &s = r.settings;
    EXPECT_EQ(r.state, "55");
    EXPECT_EQ(r.version, "25");
    EXPECT_EQ(r.network, Network::Idea);
    // The list index is one less than the number in the frame: "3C" is 60, so 59 here.
    EXPECT_EQ(s.CzasPrzel, 59);
    EXPECT_EQ(s.CzasZasGodz, 2);
    EXPECT_EQ(s.CzasZas, 2);
    EXPECT_EQ(s.CzasTestGodz, 24);
    EXPECT_EQ(s.CzasTestKwad, 3);
    // "6F" is 01101111. The top two bits 01 select Idea, the next bit and the lowest one together
    // give RodzTest 2 + 1 = 3, and the bit above the lowest gives TypTest 1.
    EXPECT_EQ(s.RodzTest, 3);
    EXPECT_EQ(s.TypTest, 1);
    EXPECT_TRUE(s.RadioButton1 && !s.RadioButton2 && s.RadioButton3 && !s.RadioButton4);
    EXPECT_FALSE(s.CheckBox2);
    EXPECT_TRUE(s.CheckBox3);
    EXPECT_EQ(s.CzasClip, 29);
    EXPECT_EQ(s.CzasPol, 19);
    EXPECT_EQ(s.IloscProb, 1);
    EXPECT_EQ(s.OkresProb, 98);
    EXPECT_EQ(s.CzasBlok, 14);
    EXPECT_EQ(s.LimitSms, 3);
    EXPECT_EQ(s.LimitCzas, 0);
    EXPECT_EQ(s.KodTest, "00");
    EXPECT_EQ(s.LB, "NB");
    // The low four bits of a slot's box byte stand for d, a, c, b from high to low, so "05" (0101)
    // checks a and b. Slots 3 to 10 belong to columns 10 down to 3, that is 13 minus the slot
    // number.
    EXPECT_TRUE(s.b1 && s.a1);
    EXPECT_EQ(s.PF, "AZ");
    EXPECT_EQ(s.PFp, "PZ");
    EXPECT_TRUE(s.b2 && s.c2 && s.a2 && s.d2);
    EXPECT_EQ(s.IN1, "A1"); // slot 3 belongs to column 10
    EXPECT_TRUE(s.b10 && !s.c10 && !s.a10 && !s.d10);
    EXPECT_EQ(s.IN2, "A2");
    EXPECT_TRUE(!s.b9 && s.c9 && !s.a9 && !s.d9);
    EXPECT_TRUE(!s.b8 && !s.c8 && s.a8 && !s.d8);
    EXPECT_TRUE(!s.b7 && !s.c7 && !s.a7 && s.d7);
    EXPECT_EQ(s.IN8, "ąŻ");
    EXPECT_EQ(s.IN8p, "\n~");
    EXPECT_EQ(s.SB, "OB");
    EXPECT_EQ(s.SBp, "CB");
    EXPECT_TRUE(s.b11 && !s.c11 && !s.a11 && s.d11);
    EXPECT_EQ(s.MaskEdit2, "+48601000310");
    EXPECT_EQ(s.MaskEditGlowny, "+48000484812");
    EXPECT_EQ(s.MaskEditZapas, "+4855566677F"); // version 25: no old-firmware rule
    EXPECT_EQ(s.MaskEditKlient, "+48605000000");
    EXPECT_EQ(s.MaskEdit1, "+48601000310");
    // never read from a frame
    const ModuleSettings defaults;
    // Compared with a default-constructed object because the frame does hold "1111" and "2222" at
    // the PIN positions, and these must not reach the settings.
    EXPECT_EQ(s.OldPIN, defaults.OldPIN);
    EXPECT_EQ(s.OperPIN, defaults.OperPIN);
    EXPECT_EQ(s.NewPIN, defaults.NewPIN);
    EXPECT_FALSE(s.CheckBox1 || s.RadioPLUS || s.RadioIDEA || s.RadioERA);
}

// Holds only because every interpreted field of this frame has a value that survives a read and a
// write. A change to canonicalFrame() must keep that, or the tests that compare whole frames fail.
TEST(ParameterFrame, CanonicalFrameEncodesOntoItselfUnchanged)
{
    const std::string frame = canonicalFrame();
    ASSERT_EQ(frame.size(), kFrameLength);
    EXPECT_EQ(encodeFrame(frame, shownSettings(frame)), frame);
}

TEST(ParameterFrame, EncodingKeepsCarriedPositionsAndOverwritesEditedOnes)
{
    // Start from a frame in which every interpreted field holds something else.
    ModuleSettings s = shownSettings(canonicalFrame());
    std::string other = canonicalFrame();
    for (const std::size_t p : {10, 16, 18, 24, 26, 36, 46, 140, 154})
        other = withAt(other, p, "00");
    other = withAt(other, 28, "3131");
    other = withAt(other, 159, "999999999");
    // `s` was taken from the canonical frame before the fields were spoiled, so each spoiled
    // position can regain its value only from the settings.
    const std::string written = encodeFrame(other, s);
    EXPECT_EQ(written, canonicalFrame());

    // Carried positions take whatever the frame read holds.
    std::string odd = canonicalFrame();
    // These characters include control bytes, bytes above 7F and non-hex letters where PINs and
    // phone prefixes stand. Encoding must copy them without parsing or validating.
    for (const auto &[p, chars] : {std::pair<std::size_t, std::string>{5, "\x01"}, {12, "PIN?"}, {20, "\xFF!G?"},
                                   {32, "ZZZZ"}, {156, "GGG"}, {248, "###"}, {260, "\xB9\n"}})
        odd = withAt(odd, p, chars);
    EXPECT_EQ(encodeFrame(odd, s), odd);
}

TEST(ParameterFrame, PinChangeOnlyWhenRequested)
{
    ModuleSettings s = shownSettings(canonicalFrame());
    s.OperPIN = "1234";
    s.NewPIN = "9876";
    // CheckBox1 is still false, so the new PIN texts are ignored and the state "55" is kept.
    EXPECT_EQ(encodeFrame(canonicalFrame(), s), canonicalFrame());

    s.CheckBox1 = true;
    const std::string written = encodeFrame(canonicalFrame(), s);
    // A requested PIN change replaces the module state at positions 6-7 with "03" and fills
    // 240-247 with OperPIN followed by NewPIN.
    EXPECT_EQ(written.substr(5, 2), "03");
    EXPECT_EQ(written.substr(239, 8), "12349876");
    EXPECT_EQ(written.substr(11, 4), "5826"); // the module PIN itself is never written
    // Undoing those two edits must give back the canonical frame, which proves that nothing else
    // moved.
    EXPECT_EQ(withAt(withAt(written, 6, "55"), 240, "11112222"), canonicalFrame());
}

// One flag byte and the values it must decode to. From the highest bit: two network bits, the
// upper bit of RodzTest, the Pk2 fault signal, Pk2, Pk1, TypTest and the lower bit of RodzTest.
struct FlagCase {
    std::string byte;
    Network network;
    int rodzTest;
    int typTest;
    bool pk1On;
    bool pk2On;
    bool pk2Fault;
};

class FlagByte : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagByte, ReadsEveryBit)
{
    const auto &c = GetParam();
    const FrameReading r = decodeFrame(withAt(canonicalFrame(), 24, c.byte));
    EXPECT_EQ(r.network, c.network);
    EXPECT_EQ(r.settings.RodzTest, c.rodzTest);
    EXPECT_EQ(r.settings.TypTest, c.typTest);
    EXPECT_EQ(r.settings.RadioButton1, c.pk1On);
    // RadioButton1 and RadioButton2 form an opposite pair, as do 3 and 4, so a read has to set
    // both members of each.
    EXPECT_EQ(r.settings.RadioButton2, !c.pk1On);
    EXPECT_EQ(r.settings.RadioButton3, c.pk2On);
    EXPECT_EQ(r.settings.RadioButton4, !c.pk2On);
    EXPECT_EQ(r.settings.CheckBox2, c.pk2Fault);
}

// Network bits 00, 01 and 10 give Plus, Idea and Era, and 11 gives None. "1e" also proves that
// lower-case hex is read and that the fault and Pk2 bits are independent when reading.
INSTANTIATE_TEST_SUITE_P(Bytes, FlagByte, testing::Values(
    FlagCase{"00", Network::Plus, 0, 0, false, false, false},
    FlagCase{"61", Network::Idea, 3, 0, false, false, false},
    FlagCase{"C0", Network::None, 0, 0, false, false, false},
    FlagCase{"81", Network::Era, 1, 0, false, false, false},
    FlagCase{"20", Network::Plus, 2, 0, false, false, false},
    FlagCase{"1e", Network::Plus, 0, 1, true, true, true},
    FlagCase{"10", Network::Plus, 0, 0, false, false, true},
    FlagCase{"04", Network::Plus, 0, 0, true, false, false},
    FlagCase{"08", Network::Plus, 0, 0, false, true, false},
    FlagCase{"02", Network::Plus, 0, 1, false, false, false}));

TEST(FlagByte, WritesNetworkRelaysAndTestKind)
{
    // Each edit starts from default settings, which encode to "00". PLUS and no network therefore
    // write the same byte, and a read of it gives Plus. A plain function pointer suffices because
    // the lambdas capture nothing.
    struct Case { const char *name; void (*edit)(ModuleSettings &); std::string byte; };
    const Case cases[] = {
        {"PLUS, SMS (res), relays open", [](ModuleSettings &s) { s.RadioPLUS = true; }, "00"},
        {"no network", [](ModuleSettings &) {}, "00"},
        {"IDEA with CLIP", [](ModuleSettings &s) { s.RadioIDEA = true; s.RodzTest = 3; }, "61"},
        {"ERA with CLIP (res)", [](ModuleSettings &s) { s.RadioERA = true; s.RodzTest = 1; }, "81"},
        {"signal level", [](ModuleSettings &s) { s.TypTest = 1; }, "02"},
        {"Pk1 on", [](ModuleSettings &s) { s.RadioButton1 = true; s.RadioButton2 = false; }, "04"},
        {"Pk2 on", [](ModuleSettings &s) { s.RadioButton3 = true; s.RadioButton4 = false; }, "08"},
        {"Pk2 on but fault signal", [](ModuleSettings &s) {
             // The fault signal suppresses the Pk2 bit: only "10" is written, not "18".
             s.RadioButton3 = true; s.RadioButton4 = false; s.CheckBox2 = true; }, "10"},
        {"no test kind selected", [](ModuleSettings &s) { s.RodzTest = -1; }, "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleSettings s;
        c.edit(s);
        // The frame passed in holds "6F" here, so any bit copied from it instead of built from the
        // settings would show.
        EXPECT_EQ(encodeFrame(canonicalFrame(), s).substr(23, 2), c.byte);
    }
}

// The encoder drops the Pk2 bit when the fault signal is set, so this combination does not survive
// a round trip: RadioButton3 comes back false and RadioButton4 true.
TEST(FlagByte, FaultSignalWithPk2OnReadsBackAsPk2Off)
{
    ModuleSettings s;
    s.RadioButton3 = true;
    s.RadioButton4 = false;
    s.CheckBox2 = true;
    const FrameReading r = decodeFrame(encodeFrame(canonicalFrame(), s));
    EXPECT_TRUE(r.settings.CheckBox2);
    EXPECT_TRUE(r.settings.RadioButton4);
    EXPECT_FALSE(r.settings.RadioButton3);
}

TEST(SelectionGroups, WriteTheCheckedBoxes)
{
    ModuleSettings s;
    s.b1 = s.a1 = true;
    // The groups are set in full, unchecked boxes included, so the expected bytes do not depend on
    // the defaults of ModuleSettings.
    s.b2 = true, s.c2 = s.a2 = s.d2 = false;
    s.b10 = s.c10 = s.a10 = s.d10 = true;
    s.b3 = s.c3 = s.a3 = s.d3 = false;
    s.c3 = true;
    const std::string written = encodeFrame(canonicalFrame(), s);
    EXPECT_EQ(written.substr(35, 2), "05");  // slot 1
    EXPECT_EQ(written.substr(45, 2), "01");  // slot 2: only b2
    EXPECT_EQ(written.substr(55, 2), "0F");  // slot 3: column 10, all four
    EXPECT_EQ(written.substr(125, 2), "02"); // slot 10: column 3, only c3
}

TEST(SelectionGroups, ReadKeepsTheHighestFourBinaryDigits)
{
    // "1F" is binary "11111": the first four digits check all four boxes.
    ModuleSettings s = decodeFrame(withAt(canonicalFrame(), 46, "1F")).settings;
    EXPECT_TRUE(s.d2 && s.a2 && s.c2 && s.b2);
    // "10" is binary "10000": only d.
    s = decodeFrame(withAt(canonicalFrame(), 46, "10")).settings;
    EXPECT_TRUE(s.d2 && !s.a2 && !s.c2 && !s.b2);
    // Slot 1 ignores bits 1 and 3.
    s = decodeFrame(withAt(canonicalFrame(), 36, "0A")).settings;
    // "0A" is 1010, the d and c bits, for which slot 1 has no boxes. The a and b bits are clear,
    // so both stay unchecked.
    EXPECT_FALSE(s.b1 || s.a1);
}

TEST(ParameterFrame, ListsWithoutSelection)
{
    // "64" is 100 quarter hours, or 25 h 0 min. That is beyond the last hour in the list, so the
    // hours have no selection while the quarters are still 0.
    const ModuleSettings s = decodeFrame(withAt(withAt(canonicalFrame(), 10, "00"), 18, "64")).settings;
    EXPECT_EQ(s.CzasPrzel, -1);
    EXPECT_EQ(s.CzasTestGodz, -1);
    EXPECT_EQ(s.CzasTestKwad, 0);

    ModuleSettings noSelection;
    noSelection.CzasPrzel = -1;
    // A plain list may be left without selection and is stored as "00". The quarter-hour pair has
    // no such spare value, since "00" there means 0 h 0 min, so the encoder throws.
    EXPECT_EQ(encodeFrame(canonicalFrame(), noSelection).substr(9, 2), "00");
    noSelection.CzasZasGodz = -1;
    EXPECT_THROW(encodeFrame(canonicalFrame(), noSelection), ConversionError);
}

TEST(ParameterFrame, OldFirmwareRuleFollowsTheVersionOfTheFrameRead)
{
    // The nine digits of MaskEditGlowny start at 195, after three carried characters at 192-194.
    std::string frame = withAt(canonicalFrame(), 195, "55566677F");
    EXPECT_EQ(decodeFrame(withAt(frame, 8, "24")).settings.MaskEditGlowny, "+48055566677");
    EXPECT_EQ(decodeFrame(withAt(frame, 8, "25")).settings.MaskEditGlowny, "+4855566677F");

    ModuleSettings s;
    s.MaskEditZapas = "+48000484812";
    s.MaskEditGlowny = "+48000484812";
    // The rule applies up to version 24 and stops at 25. The settings hold no version, so the
    // encoder takes it from positions 8-9 of the frame it is given.
    for (const auto &[version, stored] : {std::pair{"24", "00484812F"}, std::pair{"00", "00484812F"},
                                          std::pair{"25", "000484812"}, std::pair{"99", "000484812"}}) {
        SCOPED_TRACE(version);
        const std::string written = encodeFrame(withAt(canonicalFrame(), 8, version), s);
        EXPECT_EQ(written.substr(194, 9), stored);
        EXPECT_EQ(written.substr(206, 9), stored);
        // The version is carried into the written frame, so decoding applies the same rule and
        // recovers the number: "00484812F" becomes "000484812" again.
        EXPECT_EQ(decodeFrame(written).settings.MaskEditZapas, "+48000484812");
    }
}

TEST(ParameterFrame, ShortCodesKeepTheFrameLength)
{
    ModuleSettings s;
    s.LB = "\nB";
    s.KodTest = "";
    s.SBp = "\x01";
    const std::string written = encodeFrame(canonicalFrame(), s);
    // Every code pair takes four hex digits however short its text. Otherwise an empty KodTest
    // would pull all later fields forward by four.
    ASSERT_EQ(written.size(), kFrameLength);
    EXPECT_EQ(written.substr(27, 4), "0A42");
    EXPECT_EQ(written.substr(147, 4), "2020");
    EXPECT_EQ(written.substr(131, 4), "0120");
}

TEST(ParameterFrame, BadCharactersNameTheFirstFailingField)
{
    // `position` is where the bad characters go, while `where` names the whole field. An "x" at 17
    // makes "0x" in field 16-17, which a parser accepting a hex prefix might let through.
    struct Case { std::size_t position; std::string chars; std::string where; };
    for (const auto &c : {
             Case{8, "2A", "version 8-9"},
             Case{8, " 5", "version 8-9"},
             Case{10, "G1", "CzasPrzel 10-11"},
             Case{17, "x", "CzasZasGodz/CzasZas 16-17"},
             Case{18, "-1", "CzasTestGodz/CzasTestKwad 18-19"},
             Case{24, "6 ", "flag byte 24-25"},
             Case{26, "1G", "CzasClip 26-27"},
             Case{28, "4G", "LB 28-31"},
             Case{36, "0Z", "a1/b1 36-37"},
             Case{42, "P", "PFp 42-45"},
             Case{56, "0.", "d10/a10/c10/b10 56-57"},
             Case{118, "++", "IN8 118-121"},
             Case{146, "G0", "CzasBlok 146-147"},
             Case{148, "30G0", "KodTest 148-151"},
             Case{154, "0G", "LimitCzas 154-155"},
             Case{136, "0G", "d11/a11/c11/b11 136-137"}}) {
        SCOPED_TRACE(c.where);
        try {
            decodeFrame(withAt(canonicalFrame(), c.position, c.chars));
            // Reached only if decoding did not throw. Without it a silently accepted character
            // would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.where(), c.where);
        }
    }
    // The field applied first by a read wins: CzasPrzel comes before LimitCzas.
    try {
        decodeFrame(withAt(withAt(canonicalFrame(), 154, "GG"), 10, "GG"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.where(), "CzasPrzel 10-11");
    }
}

TEST(ParameterFrame, RefusesFramesOfAnotherLengthAndABadVersionWhenWriting)
{
    const std::string frame = canonicalFrame();
    EXPECT_THROW(decodeFrame(frame.substr(0, kFrameLength - 1)), ConversionError);
    EXPECT_THROW(decodeFrame(frame + "0"), ConversionError);
    EXPECT_THROW(decodeFrame("ZLYP"), ConversionError);
    const ModuleSettings s;
    EXPECT_THROW(encodeFrame(frame.substr(0, kFrameLength - 1), s), ConversionError);
    // Writing needs a valid version too, because it decides how the phone numbers are stored.
    EXPECT_THROW(encodeFrame(withAt(frame, 8, "2A"), s), ConversionError);
    ModuleSettings badType;
    // TypTest without a selection is refused, unlike RodzTest, where -1 is written as clear bits.
    badType.TypTest = -1;
    EXPECT_THROW(encodeFrame(frame, badType), ConversionError);
}

} // namespace
} // namespace zb40
