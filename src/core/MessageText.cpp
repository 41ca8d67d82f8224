/*
 * Adapts the program's Polish messages for use inside other texts: one function lowers the initial
 * capital of a message placed after a colon, the other adds quotation marks. Letters are compared
 * as ASCII or as UTF-8 byte sequences from a table, so no locale is involved.
 */
#include "core/MessageText.h"

#include <array>

namespace zb40 {

namespace {

struct LetterCase {
    std::string_view upper;
    std::string_view lower;
};

// The Polish letters beyond ASCII, as UTF-8.
constexpr std::array<LetterCase, 9> kPolishLetters{{
    {"Ą", "ą"}, {"Ć", "ć"}, {"Ę", "ę"}, {"Ł", "ł"}, {"Ń", "ń"},
    {"Ó", "ó"}, {"Ś", "ś"}, {"Ź", "ź"}, {"Ż", "ż"},
}};

// Words that keep their capital wherever they stand.
constexpr std::array<std::string_view, 6> kNames{"Ctrl", "Windows", "Linux", "Wine", "Qt", "Kaldor"};

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// The length of the UTF-8 character at the start of `text` (1 for a stray byte).
std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A lead byte that promises more bytes than remain counts as one, which keeps the caller's
    // substr within the text.
    return n <= text.size() ? n : 1;
}

bool startsWithLowerLetter(std::string_view text) {
    if (text.empty()) return false;
    if (isAsciiLower(text.front())) return true;
    for (const LetterCase &letter : kPolishLetters)
        if (text.starts_with(letter.lower)) return true;
    return false;
}

} // namespace

std::string continuingAfterColon(std::string_view message) {
    if (message.empty()) return {};
    // Names are tested first because their second letter is lower case and the rule below would
    // lower them. "Windows" followed by a space matches; "Windowsa" does not and goes on.
    for (const std::string_view name : kNames) {
        if (message.starts_with(name) &&
            (message.size() == name.size() || !startsWithLowerLetter(message.substr(name.size()))))
            return std::string(message);
    }
    const std::size_t firstLength = characterLength(message);
    // "Żaden" has a two-byte first letter, leaving "aden"; "PIN" leaves "IN" and keeps its
    // capital.
    const std::string_view after = message.substr(firstLength);
    const bool oneLetterWord = !after.empty() && after.front() == ' ';
    if (!oneLetterWord && !startsWithLowerLetter(after)) return std::string(message);
    std::string rest(message.substr(firstLength));
    if (isAsciiUpper(message.front())) return char(message.front() - 'A' + 'a') + rest;
    for (const LetterCase &letter : kPolishLetters)
        if (message.starts_with(letter.upper)) return std::string(letter.lower) + rest;
    // Reached when the message begins with no known capital, such as a digit.
    return std::string(message);
}

std::string quoted(std::string_view text) { return "„" + std::string(text) + "”"; }

} // namespace zb40
