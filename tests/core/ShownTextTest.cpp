// Text from outside as a message shows it: nothing that moves the terminal's
// cursor or starts a line, nothing that is not UTF-8.
#include "core/ShownText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace zb40;

TEST(ShownTextTest, ControlCharactersAndBytesThatAreNoUtf8BecomeTheReplacementCharacter) {
    struct Case {
        std::string in;
        std::string out;
        bool utf8;
    };
    const Case cases[] = {
        {"2026-12-16_101502_COM3.frame", "2026-12-16_101502_COM3.frame", true},
        {"Łódź żółć", "Łódź żółć", true},
        {"a\x1b[2Jb", "a�[2Jb", true},
        {"a\nuwaga: b\r", "a�uwaga: b�", true},
        {std::string("a\0b", 3), "a�b", true},
        {"\t\x7f", "��", true},
        {"\xc2\x85\xc2\x9b\xc2\xa0", "��\xc2\xa0", true}, // C1 NEL and CSI; no-break space stays
        {"\xff\xfe", "��", false},
        {"\xc3", "�", false},
        {"\xc3(", "�(", false},
        {"\xc0\xaf", "��", false},         // an overlong "/"
        {"\xed\xa0\x80", "���", false},    // a surrogate
        {"\xf4\x90\x80\x80", "����", false}, // past U+10FFFF
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", true},
        {"", "", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shownText(c.in), c.out) << c.in;
        EXPECT_EQ(isValidUtf8(c.in), c.utf8) << c.in;
    }
}

// Any bytes: what is shown is UTF-8 without a control character, and text
// without either is shown unchanged.
TEST(ShownTextTest, AnyBytesAreShownAsUtf8WithoutControlCharacters) {
    std::mt19937 random(1216);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 40, '\0');
        for (char &b : bytes) b = char(random() % 256);
        const std::string shown = shownText(bytes);
        EXPECT_TRUE(isValidUtf8(shown));
        for (unsigned char b : shown) EXPECT_FALSE(b < 0x20 || b == 0x7f);
        for (std::size_t i = 0; i + 1 < shown.size(); ++i) // no C1 control (U+0080-U+009F)
            EXPECT_FALSE(shown[i] == '\xc2' && static_cast<unsigned char>(shown[i + 1]) <= 0x9f) << i;
        EXPECT_EQ(shownText(shown), shown); // nothing left to replace
    }
}

} // namespace
