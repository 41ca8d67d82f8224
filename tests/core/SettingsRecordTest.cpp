/*
 * Holds the settings record's byte layout against a table written by hand, checking encodeRecord
 * and decodeRecord separately, so that a mistake made alike in both directions still shows. Small
 * helpers read or write single slots at literal offsets without going through the code under test.
 * Further cases take the default settings, a full round trip, the fields the record leaves out and
 * texts too long for their slots. The last ones feed decodeRecord empty, short, overlong and
 * damaged buffers and fix what each field then reads as.
 */
#include "core/SettingsRecord.h"

#include "SettingsComparison.h"
#include "SettingsSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zb40 {
namespace {

// Assembles the value byte by byte, lowest first, so the result does not depend on the host's byte
// order. The offset must leave four bytes inside the record.
std::int32_t indexAt(const SettingsRecordBytes &r, std::size_t offset)
{
    // Unsigned, because shifting a byte of 0x80 or more by 24 would not fit a signed 32-bit value.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t{r[offset + i]} << (8 * i);
    // Four 0xFF bytes come out as -1, the stored form of a list with no selection.
    return static_cast<std::int32_t>(v);
}

// Takes the length byte as it stands, without limiting it to the slot, so a wrong length written
// by encodeRecord shows as a wrong text. The result holds raw CP1250 bytes, which is why expected
// Polish letters are given as escapes.
std::string textAt(const SettingsRecordBytes &r, std::size_t offset)
{
    return std::string(reinterpret_cast<const char *>(r.data() + offset + 1), r[offset]);
}

// The reverse of indexAt, for building damaged records. It overwrites in place, so the vector must
// already reach past offset + 3.
void putIndex(std::vector<std::uint8_t> &r, std::size_t offset, std::int32_t index)
{
    // The conversion wraps modulo 2^32: -7 becomes 0xFFFFFFF9 and is stored as F9 FF FF FF.
    const auto v = static_cast<std::uint32_t>(index);
    for (std::size_t i = 0; i < 4; ++i)
        r[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

RecordReading decode(const std::vector<std::uint8_t> &bytes)
{
    return decodeRecord(bytes.data(), bytes.size());
}

using zb40test::distinctSettings;
using zb40test::sameSettings;
using zb40test::unusualSettings;

// The record of distinctSettings(), written out by hand from the record layout:
// offsets in the comments, texts as length byte + CP1250 characters + zeros,
// indexes little-endian.
constexpr std::uint8_t kDistinctRecord[] = {
    /*   0 MaskEdit2      */ 12, '+', '4', '8', '5', '0', '1', '2', '3', '4', '5', '6', '7', 0, 0, 0, 0, 0, 0, 0, 0,
    /*  21 reserved       */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /*  32 Prog1          */ 12, '+', '4', '8', '6', '0', '2', '3', '4', '5', '6', '7', '1', 0, 0, 0, 0, 0, 0, 0, 0,
    /*  53 Prog2          */ 12, '+', '4', '8', '7', '0', '3', '4', '5', '6', '7', '1', '2', 0, 0, 0, 0, 0, 0, 0, 0,
    /*  74 MaskEditGlowny */ 12, '+', '4', '8', '8', '0', '4', '5', '6', '7', '1', '2', '3', 0, 0, 0, 0, 0, 0, 0, 0,
    /*  95 MaskEditClip   */ 12, '+', '4', '8', '9', '0', '5', '6', '7', '1', '2', '3', '4', 0, 0, 0, 0, 0, 0, 0, 0,
    /* 116 MaskEditZapas  */ 12, '+', '4', '8', '5', '1', '6', '7', '1', '2', '3', '4', '5', 0, 0, 0, 0, 0, 0, 0, 0,
    /* 137 MaskEditKlient */ 12, '+', '4', '8', '6', '2', '7', '1', '2', '3', '4', '5', '6', 0, 0, 0, 0, 0, 0, 0, 0,
    /* 158 fill           */ 0, 0,
    /* 160 RodzTest       */ 3, 0, 0, 0,
    /* 164 TypTest        */ 1, 0, 0, 0,
    /* 168 KodTest        */ 2, 'K', '7', 0, 0, 0,
    /* 174 fill           */ 0, 0,
    /* 176 CzasTestGodz   */ 13, 0, 0, 0,
    /* 180 CzasTestKwad   */ 2, 0, 0, 0,
    /* 184 LimitSms       */ 16, 0, 0, 0,
    /* 188 LimitCzas      */ 26, 0, 0, 0,
    /* 192 CzasBlok       */ 9, 0, 0, 0,
    /* 196 CzasPrzel      */ 40, 0, 0, 0,
    /* 200 CzasZas        */ 1, 0, 0, 0,
    /* 204 CzasZasGodz    */ 5, 0, 0, 0,
    /* 208 CzasClip       */ 33, 0, 0, 0,
    /* 212 IloscProb      */ 6, 0, 0, 0,
    /* 216 OkresProb      */ 71, 0, 0, 0,
    /* 220 CzasPol        */ 44, 0, 0, 0,
    /* 224 LB "Łb"        */ 2, 0xA3, 'b', 0, 0,
    /* 229 PF             */ 2, 'P', 'f', 0, 0,
    /* 234 IN8            */ 2, 'E', '8', 0, 0,
    /* 239 IN7            */ 2, 'E', '7', 0, 0,
    /* 244 IN6            */ 2, 'E', '6', 0, 0,
    /* 249 IN5            */ 2, 'E', '5', 0, 0,
    /* 254 IN4            */ 2, 'E', '4', 0, 0,
    /* 259 IN3            */ 2, 'E', '3', 0, 0,
    /* 264 IN2            */ 2, 'E', '2', 0, 0,
    /* 269 IN1            */ 2, 'E', '1', 0, 0,
    /* 274 SB             */ 2, 'S', 'b', 0, 0,
    /* 279 PFp            */ 2, 'P', 'p', 0, 0,
    /* 284 IN8p           */ 2, 'F', '8', 0, 0,
    /* 289 IN7p           */ 2, 'F', '7', 0, 0,
    /* 294 IN6p           */ 2, 'F', '6', 0, 0,
    /* 299 IN5p           */ 2, 'F', '5', 0, 0,
    /* 304 IN4p           */ 2, 'F', '4', 0, 0,
    /* 309 IN3p           */ 2, 'F', '3', 0, 0,
    /* 314 IN2p           */ 2, 'F', '2', 0, 0,
    /* 319 IN1p           */ 2, 'F', '1', 0, 0,
    /* 324 SBp            */ 2, 'S', 'p', 0, 0,
    /* 329 b1 … b11       */ 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 0,
    /* 340 a1 … a11       */ 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1,
    /* 351 c2 … c11       */ 1, 0, 0, 1, 1, 0, 1, 1, 1, 0,
    /* 361 d2 … d11       */ 0, 1, 1, 0, 1, 0, 1, 0, 1, 1,
    /* 371 RadioButton1-4 */ 1, 0, 0, 1,
    /* 375 PLUS IDEA ERA  */ 0, 0, 1,
    /* 378 MaskEdit1      */ 12, '+', '4', '8', '7', '3', '8', '2', '3', '4', '5', '6', '7', 0, 0, 0, 0, 0, 0, 0, 0,
    /* 399 CheckBox2      */ 1,
    /* 400 CheckBox3      */ 1,
    /* 401 fill           */ 0, 0, 0,
};
// The table's length comes from its initializers, so a byte dropped or added by hand stops the
// build. The last fill starts at 401 and has three bytes, which makes 404.
static_assert(sizeof kDistinctRecord == kRecordSize);

// The eight phone numbers in the table all differ, so a decoder that mixed up two of their slots
// would fail here.
TEST(SettingsRecord, HandWrittenRecordDecodesToItsSettings)
{
    const RecordReading reading = decodeRecord(kDistinctRecord, sizeof kDistinctRecord);
    EXPECT_TRUE(reading.complete);
    EXPECT_TRUE(sameSettings(reading.settings, distinctSettings()));
}

TEST(SettingsRecord, SettingsEncodeToTheHandWrittenRecord)
{
    const SettingsRecordBytes r = encodeRecord(distinctSettings());
    // Gathers every wrong byte before the one check, so a failure lists them all, for example
    // "160: 0 instead of 3; ". to_string prints the bytes as numbers, not as characters.
    std::string differing;
    for (std::size_t offset = 0; offset < kRecordSize; ++offset)
        if (r[offset] != kDistinctRecord[offset])
            differing += std::to_string(offset) + ": " + std::to_string(r[offset]) + " instead of " +
                         std::to_string(kDistinctRecord[offset]) + "; ";
    EXPECT_EQ(differing, "");
}

TEST(SettingsRecord, DefaultSettingsGiveTheKnownBytes)
{
    const SettingsRecordBytes r = encodeRecord(ModuleSettings{});
    EXPECT_EQ(r[0], 12);
    EXPECT_EQ(textAt(r, 0), "+48000000000");
    // A phone slot is one length byte and 20 characters, so the slots from 32 to 137 lie 21 bytes
    // apart. The one at 378 stands alone behind the flags.
    for (const std::size_t offset : {32, 53, 74, 95, 116, 137, 378})
        EXPECT_EQ(textAt(r, offset), "+48000000000") << offset;
    EXPECT_EQ(textAt(r, 168), "00");
    EXPECT_EQ(r[224], 2);
    EXPECT_EQ(textAt(r, 224), "NB");
    EXPECT_EQ(textAt(r, 324), "CB");

    // The values are zero-based list positions, not the quantities shown: 3 at offset 184 is the
    // item "4" of LimitSms, and 59 at 196 is 60 seconds.
    struct Index { std::size_t offset; int value; };
    for (const auto &i : {Index{160, 0}, Index{164, 0}, Index{176, 1}, Index{180, 0}, Index{184, 3},
                          Index{188, 0}, Index{192, 14}, Index{196, 59}, Index{200, 0}, Index{204, 2},
                          Index{208, 29}, Index{212, 1}, Index{216, 19}, Index{220, 19}})
        EXPECT_EQ(indexAt(r, i.offset), i.value) << i.offset;

    // From here each flag takes one byte, up to CheckBox3 at 400.
    for (std::size_t offset = 329; offset <= 400; ++offset) {
        // On by default are b1 to b11, c2 to c11, RadioButton2 at 372 and RadioButton4 at 374. The
        // a and d flags between them are off.
        const bool set = (offset >= 329 && offset <= 339) || (offset >= 351 && offset <= 360) ||
                         offset == 372 || offset == 374;
        // This text slot sits in the middle of the flags, and its characters would fail the 0 or 1
        // check.
        if (offset >= 378 && offset < 399)
            continue; // MaskEdit1
        EXPECT_EQ(r[offset], set ? 1 : 0) << offset;
    }
    // zero: unused text bytes, reserved slot, fill bytes
    for (std::size_t offset = 13; offset <= 31; ++offset)
        EXPECT_EQ(r[offset], 0) << offset;
    // The fill bytes bring what follows to a multiple of four: 158 to 160, 174 to 176, and the end
    // from 401 to 404.
    for (const std::size_t offset : {158, 159, 174, 175, 401, 402, 403})
        EXPECT_EQ(r[offset], 0) << offset;
    for (std::size_t offset = 227; offset <= 228; ++offset)
        EXPECT_EQ(r[offset], 0) << offset;
}

TEST(SettingsRecord, RoundTripKeepsEverySavedValue)
{
    const ModuleSettings saved = unusualSettings();
    const SettingsRecordBytes r = encodeRecord(saved);
    EXPECT_EQ(r[224], 2);                     // "ąĆ" is two CP1250 bytes
    EXPECT_EQ(textAt(r, 224), "\xB9\xC6");
    // CzasPrzel without a selection must be stored as -1 and not be replaced by a valid position.
    EXPECT_EQ(indexAt(r, 196), -1);
    EXPECT_EQ(r[377], 1);

    const RecordReading reading = decodeRecord(r.data(), r.size());
    EXPECT_TRUE(reading.complete);
    EXPECT_EQ(reading.settings, saved);
}

// Encoding must give the same bytes whether or not these four fields are set. Reading must then
// give them their defaults.
TEST(SettingsRecord, FieldsOutsideTheRecordKeepTheirDefaults)
{
    ModuleSettings s = unusualSettings();
    s.OldPIN = "abcd";
    s.OperPIN = "1111";
    s.NewPIN = "2222";
    s.CheckBox1 = true;
    const SettingsRecordBytes r = encodeRecord(s);
    EXPECT_EQ(r, encodeRecord(unusualSettings()));
    const ModuleSettings read = decodeRecord(r.data(), r.size()).settings;
    const ModuleSettings defaults;
    EXPECT_EQ(read.OldPIN, defaults.OldPIN);
    EXPECT_EQ(read.OperPIN, defaults.OperPIN);
    EXPECT_EQ(read.NewPIN, defaults.NewPIN);
    EXPECT_FALSE(read.CheckBox1);
}

TEST(SettingsRecord, LongTextsAreCutToTheSlot)
{
    ModuleSettings s;
    s.MaskEdit2 = "+48123456789012345678901234"; // 27 characters, capacity 20
    s.KodTest = "ABCDEFG";                      // capacity 5
    // Each letter is two bytes in UTF-8 but one in CP1250. Cutting has to follow the conversion:
    // four UTF-8 bytes would hold only two letters, while the slot takes four.
    s.LB = "ĄĄĄĄĄĄ";                            // capacity 4, in CP1250 bytes
    const SettingsRecordBytes r = encodeRecord(s);
    // The length byte has to be cut too. Left at 27, it would make the text run on into the
    // reserved slot.
    EXPECT_EQ(textAt(r, 0), "+4812345678901234567");
    EXPECT_EQ(r[21], 0); // the reserved slot stays empty
    EXPECT_EQ(textAt(r, 168), "ABCDE");
    EXPECT_EQ(textAt(r, 224), "\xA5\xA5\xA5\xA5");
    EXPECT_EQ(r[229], 2); // PF starts at its own slot
}

// A null pointer with size 0 is accepted. The fields read as zero bytes would, not as defaults:
// CzasPrzel is 0 instead of 59, and b1, on by default, is off.
TEST(SettingsRecord, EmptyBufferReadsAsZeros)
{
    const RecordReading reading = decodeRecord(nullptr, 0);
    EXPECT_FALSE(reading.complete);
    const ModuleSettings &s = reading.settings;
    EXPECT_EQ(s.MaskEdit2, "");
    EXPECT_EQ(s.MaskEdit1, "");
    EXPECT_EQ(s.LB, "");
    EXPECT_EQ(s.KodTest, "");
    EXPECT_EQ(s.CzasPrzel, 0);
    EXPECT_EQ(s.RodzTest, 0);
    EXPECT_FALSE(s.b1 || s.RadioButton2 || s.RadioButton4 || s.RadioPLUS || s.CheckBox2 || s.CheckBox3);
}

TEST(SettingsRecord, ShortBufferTakesWhatExistsAndClearsCheckBox3)
{
    const SettingsRecordBytes full = encodeRecord(unusualSettings());
    // 378 ends right before MaskEdit1, 401 includes the byte of CheckBox3, and 403 lacks only the
    // last fill byte. CheckBox3 is still expected off at 401 and 403, so it depends on the record
    // being complete, not on its byte being there.
    for (const std::size_t size : {std::size_t{378}, std::size_t{401}, std::size_t{403}}) {
        SCOPED_TRACE(size);
        const RecordReading reading = decodeRecord(full.data(), size);
        EXPECT_FALSE(reading.complete);
        EXPECT_FALSE(reading.settings.CheckBox3);
        EXPECT_EQ(reading.settings.RadioERA, true);
        EXPECT_EQ(reading.settings.SBp, "RS");
        EXPECT_EQ(reading.settings.CzasPol, 8);
    }
    const ModuleSettings s = decodeRecord(full.data(), 378).settings;
    EXPECT_EQ(s.MaskEdit1, "");
    EXPECT_FALSE(s.CheckBox2);
    // a text slot cut in the middle keeps only its bytes that exist
    EXPECT_EQ(decodeRecord(full.data(), 5).settings.MaskEdit2, "+486");
}

TEST(SettingsRecord, LongerBufferIsComplete)
{
    const SettingsRecordBytes full = encodeRecord(unusualSettings());
    std::vector<std::uint8_t> bytes(full.begin(), full.end());
    // Only the 96 added bytes become 0xFF. Being non-zero, they would show if they reached a
    // field.
    bytes.resize(500, 0xFF);
    const RecordReading reading = decode(bytes);
    EXPECT_TRUE(reading.complete);
    EXPECT_EQ(reading.settings, unusualSettings());
}

TEST(SettingsRecord, DamagedSlotsStayInsideTheirBounds)
{
    std::vector<std::uint8_t> bytes(kRecordSize, 0);
    bytes[0] = 200; // length beyond the capacity of 20
    for (std::size_t i = 1; i <= 20; ++i)
        bytes[i] = '1';
    // Looks like a valid ten-character text, so it would be noticed if it were appended to
    // MaskEdit2.
    bytes[21] = 10;
    for (std::size_t i = 22; i <= 31; ++i)
        bytes[i] = 'R'; // reserved slot: never read
    bytes[224] = 5;     // LB: capacity 4
    // The fifth character lands on offset 229, the length byte of PF. PF then claims 69
    // characters, but its first one is zero, so it still reads as empty.
    std::memcpy(&bytes[225], "ABCDE", 5);
    bytes[168] = 2; // KodTest with a zero byte inside
    bytes[169] = 'T';
    bytes[170] = 0;

    const ModuleSettings s = decode(bytes).settings;
    EXPECT_EQ(s.MaskEdit2, std::string(20, '1'));
    EXPECT_EQ(s.LB, "ABCD");
    EXPECT_EQ(s.PF, "");
    // The zero byte ends the text before the stored length of 2 does.
    EXPECT_EQ(s.KodTest, "T");
}

TEST(SettingsRecord, IndexesOutsideTheirListReadAsNoSelectionAndFlagsAsNonZero)
{
    std::vector<std::uint8_t> bytes(kRecordSize, 0);
    // With four items the valid positions are 0 to 3, so 4 is the first one outside. LimitSms and
    // LimitCzas below test the same edge from both sides, with 98 and 99 in lists of 99 items.
    putIndex(bytes, 160, 4);   // RodzTest: 4 items
    putIndex(bytes, 164, 1);   // TypTest: last item
    putIndex(bytes, 176, 25);  // CzasTestGodz: 25 items
    putIndex(bytes, 180, -7);  // CzasTestKwad
    putIndex(bytes, 184, 98);  // LimitSms: last item
    putIndex(bytes, 188, 99);  // LimitCzas
    putIndex(bytes, 196, -1);  // CzasPrzel
    putIndex(bytes, 220, 0x7FFFFFFF);
    bytes[329] = 2;
    bytes[376] = 0xFF;
    // Takes effect only because the buffer has the full record size; in a shorter one CheckBox3
    // would be cleared.
    bytes[400] = 7;

    const RecordReading reading = decode(bytes);
    const ModuleSettings &s = reading.settings;
    EXPECT_EQ(s.RodzTest, -1);
    EXPECT_EQ(s.TypTest, 1);
    EXPECT_EQ(s.CzasTestGodz, -1);
    EXPECT_EQ(s.CzasTestKwad, -1);
    EXPECT_EQ(s.LimitSms, 98);
    EXPECT_EQ(s.LimitCzas, -1);
    EXPECT_EQ(s.CzasPrzel, -1);
    EXPECT_EQ(s.CzasPol, -1);
    EXPECT_TRUE(s.b1);
    EXPECT_TRUE(s.RadioIDEA);
    EXPECT_TRUE(s.CheckBox3);
}

} // namespace
} // namespace zb40
