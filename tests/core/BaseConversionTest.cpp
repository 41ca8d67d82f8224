/*
 * Checks the conversion of numbers written as text between bases 2, 10 and 16. A table of examples
 * runs through one parameterized test that goes from any base to any other. Separate tests take
 * the two halves, from decimal and to decimal, to the ends of the signed 32-bit range and expect a
 * ConversionError that carries the refused text unchanged.
 */
#include "core/BaseConversion.h"
#include "core/ConversionError.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

struct Conversion {
    std::string digits;
    int from;
    int to;
    std::string expected;
};

class BaseConversion : public testing::TestWithParam<Conversion> {};

TEST_P(BaseConversion, ConvertsBetweenBases)
{
    const auto &c = GetParam();
    EXPECT_EQ(XXX_na_YYY(c.digits, c.from, c.to), c.expected);
}

// For example, C1 is 12 * 16 + 1 = 193, or 11000001 in base 2. Empty text stays empty and does not
// become "0".
INSTANTIATE_TEST_SUITE_P(Examples, BaseConversion, testing::Values(
    Conversion{"3C", 16, 10, "60"},
    Conversion{"10", 10, 16, "A"},
    Conversion{"C1", 16, 2, "11000001"},
    Conversion{"0101", 2, 16, "5"},
    Conversion{"0", 10, 16, "0"},
    Conversion{"00", 16, 2, "0"},
    Conversion{"", 16, 10, ""},
    Conversion{"c1", 16, 2, "11000001"},          // lower case read
    Conversion{"000A", 16, 10, "10"},             // no leading zeros
    Conversion{"12", 2, 10, "4"},                 // a digit not below the base counts with its value
    Conversion{"7FFFFFFF", 16, 10, "2147483647"}, // largest value
    Conversion{"255", 10, 16, "FF"}));

// The lowest value is a case of its own: its magnitude, 2147483648, does not fit a signed 32-bit
// int, so plain negation would overflow.
TEST(DecimalToBase, HandlesSignsAndTheWholeRange)
{
    EXPECT_EQ(DEC_na_XXX("", 16), "");
    EXPECT_EQ(DEC_na_XXX("0", 16), "0");
    EXPECT_EQ(DEC_na_XXX("+26", 16), "1A");
    EXPECT_EQ(DEC_na_XXX("-10", 16), "-A");
    EXPECT_EQ(DEC_na_XXX("-0", 2), "0");
    EXPECT_EQ(DEC_na_XXX("2147483647", 16), "7FFFFFFF");
    EXPECT_EQ(DEC_na_XXX("-2147483648", 16), "-80000000");
}

TEST(DecimalToBase, RefusesWhatIsNotASigned32BitDecimal)
{
    for (const std::string text : {"abc", "A", "-", "+", " 5", "5 ", "1.5", "2147483648", "-2147483649",
                                   "99999999999999999999"}) {
        SCOPED_TRACE(text);
        try {
            DEC_na_XXX(text, 16);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.text(), text);
        }
    }
}

// Signs are refused here, although DEC_na_XXX accepts them. 80000000 is 2147483648, one above the
// largest value.
TEST(BaseToDecimal, RefusesCharactersThatAreNoDigitsAndOverflow)
{
    for (const std::string text : {"G1", "1 ", "-1", "+1", "0x1", "80000000", "FFFFFFFFFFFFFFFFFFFF"}) {
        SCOPED_TRACE(text);
        try {
            XXX_na_DEC(text, 16);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.text(), text);
            EXPECT_EQ(e.where(), "");
        }
    }
}

} // namespace
} // namespace zb40
