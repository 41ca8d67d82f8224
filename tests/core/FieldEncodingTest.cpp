/*
 * Checks the converters between the characters of a single frame field and the value a setting
 * holds, without building a whole frame. Numbers travel as two hex digits, texts as character
 * codes, the version as decimal digits and phone numbers as nine plain characters. Reading and
 * writing are mostly tested apart with literal values, because several pairs are not exact
 * inverses. Input that cannot be represented must raise ConversionError, which names the field
 * passed in.
 */
#include "core/ConversionError.h"
#include "core/FieldEncoding.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

// Name, first position counted from 1, and width. Errors report it as "Field 10-11", the last
// position being 10 + 2 - 1.
constexpr FrameField kField{"Field", 10, 2};

TEST(ListNumber, ReadsTheOneBasedPlaceAndLeavesUnknownNumbersUnselected)
{
    // "3C" is 60, the 60th item, hence index 59. "00" and numbers beyond itemCount, such as "64"
    // (100) in a list of 99, give -1 instead of an error.
    struct Case { std::string chars; int itemCount; int index; };
    for (const auto &c : {Case{"3C", 99, 59}, Case{"3c", 99, 59}, Case{"01", 99, 0}, Case{"63", 99, 98},
                          Case{"00", 99, -1}, Case{"64", 99, -1}, Case{"FF", 99, -1}}) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(field::readListNumber(c.chars, c.itemCount, kField), c.index);
    }
}

TEST(ListNumber, WritesIndexPlusOneAndNoSelectionAsZero)
{
    EXPECT_EQ(field::writeListNumber(59, kField), "3C");
    EXPECT_EQ(field::writeListNumber(0, kField), "01");
    EXPECT_EQ(field::writeListNumber(98, kField), "63");
    EXPECT_EQ(field::writeListNumber(-1, kField), "00");
    // One is added before writing, so -2 would become -1 and 255 would become 256, which does not
    // fit two hex digits. Only -1 stands for no selection.
    for (const int bad : {-2, 255}) {
        SCOPED_TRACE(bad);
        try {
            field::writeListNumber(bad, kField);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.where(), "Field 10-11");
        }
    }
}

TEST(QuarterHours, ReadsHoursAndQuarters)
{
    // The byte counts quarter hours: "0A" is 10 = 2 * 4 + 2. Hours above 24 become -1 but the
    // remainder is still returned, so "FF" (255 = 63 * 4 + 3) gives -1 and 3.
    struct Case { std::string chars; int hours; int quarters; };
    for (const auto &c : {Case{"0A", 2, 2}, Case{"63", 24, 3}, Case{"00", 0, 0}, Case{"64", -1, 0},
                          Case{"FF", -1, 3}}) {
        SCOPED_TRACE(c.chars);
        const auto q = field::readQuarterHours(c.chars, kField);
        EXPECT_EQ(q.hours, c.hours);
        EXPECT_EQ(q.quarters, c.quarters);
    }
}

TEST(QuarterHours, WritesTheCountAndRefusesAListWithoutSelection)
{
    EXPECT_EQ(field::writeQuarterHours(2, 2, kField), "0A");
    EXPECT_EQ(field::writeQuarterHours(24, 3, kField), "63");
    EXPECT_EQ(field::writeQuarterHours(0, 0, kField), "00");
    for (const auto &[h, q] : {std::pair{-1, 0}, std::pair{-1, 3}, std::pair{2, -1}, std::pair{25, 0},
                               std::pair{1, 4}}) {
        SCOPED_TRACE(std::to_string(h) + ":" + std::to_string(q));
        EXPECT_THROW(field::writeQuarterHours(h, q, kField), ConversionError);
    }
}

TEST(Bits, ReadKeepsTheHighestDigitsAndPadsOnTheLeft)
{
    EXPECT_EQ(field::readBits("05", 4, kField), "0101");
    EXPECT_EQ(field::readBits("00", 4, kField), "0000");
    EXPECT_EQ(field::readBits("1F", 4, kField), "1111"); // "11111" cut to four
    EXPECT_EQ(field::readBits("10", 4, kField), "1000"); // "10000" cut to four
    EXPECT_EQ(field::readBits("C0", 8, kField), "11000000");
    EXPECT_EQ(field::readBits("01", 8, kField), "00000001");
    EXPECT_EQ(field::writeBits("01100001", kField), "61");
    EXPECT_EQ(field::writeBits("000000", kField), "00");
    EXPECT_EQ(field::writeBits("1111", kField), "0F");
}

TEST(CodePair, WritesTheCodesOfTwoCharactersAsFourHexDigits)
{
    // Length is judged in Windows-1250 characters, not UTF-8 bytes: "ąŻ" is four bytes yet fills
    // the pair exactly. Shorter texts are padded with spaces (20) and longer ones cut after two.
    struct Case { std::string text; std::string chars; };
    for (const auto &c : {Case{"NB", "4E42"}, Case{"00", "3030"}, Case{"\nB", "0A42"},
                          Case{std::string("\0\x01", 2), "0001"}, Case{"", "2020"}, Case{"A", "4120"},
                          Case{"ABC", "4142"}, Case{"ąŻ", "B9AF"}}) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(field::writeCodePair(c.text), c.chars);
    }
}

TEST(CodePair, ReadsEachPairAsACharacterCode)
{
    EXPECT_EQ(field::readCodePair("4E42", kField), "NB");
    EXPECT_EQ(field::readCodePair("b9af", kField), "ąŻ");
    EXPECT_EQ(field::readCodePair("0A00", kField), std::string("\n\0", 2));
    EXPECT_THROW(field::readCodePair("4G42", kField), ConversionError);
}

TEST(Version, MustBeTwoDecimalDigits)
{
    EXPECT_EQ(field::readVersion("24", kField), 24);
    EXPECT_EQ(field::readVersion("07", kField), 7);
    // A lenient integer parser would accept " 5", "+5" and "-1", so both characters have to be
    // checked as digits.
    for (const std::string bad : {"2A", " 5", "+5", "-1", "5"})
        EXPECT_THROW(field::readVersion(bad, kField), ConversionError) << bad;
}

TEST(PhoneNumber, OldFirmwareRuleInBothDirections)
{
    // Under the old rule a final "F" is dropped and a "0" put in front: "55566677F" becomes
    // "055566677" after the prefix. The last check below shows that writing does not always
    // restore the "F".
    EXPECT_EQ(field::readPhoneNumber("55566677F", true), "+48055566677");
    EXPECT_EQ(field::readPhoneNumber("55566677F", false), "+4855566677F");
    EXPECT_EQ(field::readPhoneNumber("00484812F", true), "+48000484812");
    EXPECT_EQ(field::writePhoneNumber("+48000484812", true), "00484812F");
    EXPECT_EQ(field::writePhoneNumber("+48000484812", false), "000484812");
    // read in the old form but not starting with 004848: written back without "F"
    EXPECT_EQ(field::writePhoneNumber(field::readPhoneNumber("55566677F", true), true), "055566677");
}

TEST(PhoneNumber, KeepsNineCharactersWhateverTheText)
{
    // The "+48" prefix is left out and the rest is padded or cut to nine bytes, so a phone field
    // cannot shift the ones after it.
    EXPECT_EQ(field::writePhoneNumber("+48601000310", false), "601000310");
    EXPECT_EQ(field::writePhoneNumber("+48         ", false), "         ");
    EXPECT_EQ(field::writePhoneNumber("+486", false), "6        ");
    EXPECT_EQ(field::writePhoneNumber("", false), "         ");
    EXPECT_EQ(field::writePhoneNumber("+4860100031099", false), "601000310");
    EXPECT_EQ(field::writePhoneNumber("+48ąbc", false), "\xB9" "bc      ");
    EXPECT_EQ(field::readPhoneNumber("\xB9" "bc      ", false), "+48ąbc      ");
}

} // namespace
} // namespace zb40
