// Polish plural forms, checked against forms written by hand.
#include "core/PolishPlural.h"

#include <gtest/gtest.h>

namespace {

// A count and the full text expected for it, number included.
struct Case {
    long long count;
    const char *expected;
};

// Only exactly 1 takes the singular, so 21 and 101 do not. A last digit of 2 to 4 takes the second
// form unless the last two digits are 12 to 14: 22 and 122 give "znaki", but 12 and 112 give
// "znaków".
TEST(PolishPlural, CharactersTakeTheFormOfTheirLastDigits)
{
    const Case cases[] = {
        {0, "0 znaków"},     {1, "1 znak"},        {2, "2 znaki"},       {3, "3 znaki"},
        {4, "4 znaki"},      {5, "5 znaków"},      {11, "11 znaków"},    {12, "12 znaków"},
        {13, "13 znaków"},   {14, "14 znaków"},    {15, "15 znaków"},    {21, "21 znaków"},
        {22, "22 znaki"},    {23, "23 znaki"},     {24, "24 znaki"},     {25, "25 znaków"},
        {101, "101 znaków"}, {102, "102 znaki"},   {111, "111 znaków"},  {112, "112 znaków"},
        {114, "114 znaków"}, {122, "122 znaki"},   {261, "261 znaków"},  {404, "404 znaki"},
        {1000, "1000 znaków"}, {1002, "1002 znaki"}, {1012, "1012 znaków"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zb40::countedNoun(c.count, zb40::kCharacters), c.expected) << c.count;
}

TEST(PolishPlural, OtherNounsFollowTheSameRule)
{
    EXPECT_EQ(zb40::countedNoun(1, zb40::kProblems), "1 problem");
    EXPECT_EQ(zb40::countedNoun(3, zb40::kProblems), "3 problemy");
    EXPECT_EQ(zb40::countedNoun(13, zb40::kProblems), "13 problemów");
    EXPECT_EQ(zb40::countedNoun(24, zb40::kEntries), "24 wpisy");
    EXPECT_EQ(zb40::countedNoun(200, zb40::kEntries), "200 wpisów");
    EXPECT_EQ(zb40::countedNoun(1, zb40::kLines), "1 wiersz");
    EXPECT_EQ(zb40::countedNoun(34, zb40::kFiles), "34 pliki");
    EXPECT_EQ(zb40::countedNoun(65537, zb40::kBytes), "65537 bajtów");
    // In C++ -2 % 10 is -2, so the sign has to be dropped before the digits are compared.
    EXPECT_EQ(zb40::pluralWord(-2, zb40::kCharacters), "znaki");
    EXPECT_EQ(zb40::countedNoun(12, zb40::kRequests), "12 zapytań");
    // Here the adjectives change along with the noun, so each of the three forms has to be a whole
    // phrase; an ending added to a fixed stem would not do.
    EXPECT_EQ(zb40::countedNoun(1, zb40::kOtherSkippedLines), "1 inny pominięty wiersz");
    EXPECT_EQ(zb40::countedNoun(22, zb40::kOtherSkippedLines), "22 inne pominięte wiersze");
    EXPECT_EQ(zb40::countedNoun(112, zb40::kOtherSkippedLines), "112 innych pominiętych wierszy");
}

} // namespace
