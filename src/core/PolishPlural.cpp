/*
 * Chooses the Polish noun form for a count from its last one or two digits and can join the two
 * into a text such as "5 " plus the noun.
 */
#include "core/PolishPlural.h"

namespace zb40 {

PluralForm polishPluralForm(long long count)
{
    // Negating in unsigned arithmetic also handles the smallest long long, whose magnitude does
    // not fit the signed type.
    const unsigned long long n = count < 0 ? 0ULL - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    if (n == 1)
        return PluralForm::One;
    const unsigned long long lastDigit = n % 10;
    const unsigned long long lastTwo = n % 100;
    // 22 gives Few, but 12 and 112 give Many.
    if (lastDigit >= 2 && lastDigit <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        return PluralForm::Few;
    return PluralForm::Many;
}

std::string_view pluralWord(long long count, const PolishNoun &noun)
{
    switch (polishPluralForm(count)) {
    case PluralForm::One:
        return noun.one;
    case PluralForm::Few:
        return noun.few;
    case PluralForm::Many:
        break;
    }
    return noun.many;
}

std::string countedNoun(long long count, const PolishNoun &noun)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += pluralWord(count, noun);
    return text;
}

} // namespace zb40
