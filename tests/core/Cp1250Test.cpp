/*
 * Checks the conversion between Windows-1250 bytes and UTF-8 in both directions. Each byte must
 * survive a round trip, and what the code page cannot hold becomes a question mark.
 */
#include "core/Cp1250.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

TEST(Cp1250, EveryByteSurvivesARoundTripThroughUtf8)
{
    // The counter is an int because an 8-bit one could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(cp1250FromUtf8(utf8FromCp1250(byte)), byte) << "byte " << b;
    }
}

TEST(Cp1250, MapsPolishLettersAndTheUndefinedBytes)
{
    const std::string polishUtf8 = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    const std::string polishCp1250 =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(cp1250FromUtf8(polishUtf8), polishCp1250);
    EXPECT_EQ(utf8FromCp1250(polishCp1250), polishUtf8);
    EXPECT_EQ(utf8FromCp1250("\x80"), "€");
    EXPECT_EQ(utf8FromCp1250("\x81\x98"), "\xC2\x81\xC2\x98"); // U+0081, U+0098
    EXPECT_EQ(utf8FromCp1250(std::string("A\0B", 3)), std::string("A\0B", 3));
}

// A well-formed character gives one mark however many bytes it takes, while a malformed sequence
// gives one per rejected byte.
TEST(Cp1250, ReplacesWhatItCannotEncodeWithAQuestionMark)
{
    EXPECT_EQ(cp1250FromUtf8("日本"), "??");
    EXPECT_EQ(cp1250FromUtf8("a😀b"), "a?b");
    EXPECT_EQ(cp1250FromUtf8("\xC3"), "?");         // cut sequence
    EXPECT_EQ(cp1250FromUtf8("\xC3(x"), "?(x");     // bad continuation
    EXPECT_EQ(cp1250FromUtf8("\xC0\xAF"), "??");    // overlong
    EXPECT_EQ(cp1250FromUtf8("\xED\xA0\x80"), "???"); // surrogate
}

} // namespace
} // namespace zb40
