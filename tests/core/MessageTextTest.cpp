// Messages inserted after a colon, and Polish quotation marks.
#include "core/MessageText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *message;
    const char *expected;
};

// Two signs of a name show here: a first word with a capital, digit or "+" after its initial, and
// the words Windows and Wine. The latter match as whole words, so "Wineta" is lowered. A
// single-letter word such as "W" is lowered when more text follows, but a lone "A" stays. Polish
// initials take two bytes in UTF-8, so lowering just the first byte would not work.
TEST(MessageText, AnInsertedMessageContinuesInLowerCaseUnlessItStartsWithAName)
{
    const Case cases[] = {
        {"Nie można odczytać pliku", "nie można odczytać pliku"},
        {"Łącze zerwane", "łącze zerwane"},
        {"Ścieżka jest pusta", "ścieżka jest pusta"},
        {"Żaden port", "żaden port"},
        {"Ósmy wiersz", "ósmy wiersz"},
        {"W mapie portów", "w mapie portów"},
        {"Z pliku", "z pliku"},
        {"U+0009 w nazwie", "U+0009 w nazwie"},
        {"PIN modułu jest inny", "PIN modułu jest inny"},
        {"COM3 nie istnieje", "COM3 nie istnieje"},
        {"ZB40 nie odpowiada", "ZB40 nie odpowiada"},
        {"Ctrl+C przerwał odczyt", "Ctrl+C przerwał odczyt"},
        {"Windows nie podaje folderu", "Windows nie podaje folderu"},
        {"Wine: brak portu", "Wine: brak portu"},
        {"Wineta", "wineta"},
        {"„Okres testu” jest pusty", "„Okres testu” jest pusty"},
        {"already lower", "already lower"},
        {"A", "A"},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(zb40::continuingAfterColon(c.message), c.expected) << c.message;
}

TEST(MessageText, QuotesArePolish)
{
    EXPECT_EQ(zb40::quoted("Historia…"), "„Historia…”");
    EXPECT_EQ(zb40::quoted(""), "„”");
}

} // namespace
