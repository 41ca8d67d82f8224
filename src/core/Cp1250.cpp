/*
 * Translates texts between CP1250 and UTF-8 through Unicode code points. One table covers the
 * upper 128 bytes; reading indexes it directly, while writing searches a copy sorted by code
 * point. Both directions pass ASCII through unchanged, and neither reports an error: what cannot
 * be written becomes a question mark.
 */
#include "core/Cp1250.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zb40 {

namespace {

// Code points of the bytes 0x80 … 0xFF; below 0x80 a byte is its own code point.
constexpr std::array<char16_t, 128> kHighHalf{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Writes at most three bytes, which is enough because the table's code points fit in 16 bits. For
// example, 0x0105 becomes C4 85 and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The high half again, as (code point, byte) pairs sorted by code point, so a
// code point finds its byte by a binary search.
struct HighByte {
    char16_t codePoint;
    std::uint8_t byte;
};

// Built at compile time from kHighHalf, so the two directions cannot drift apart when the table is
// edited.
constexpr std::array<HighByte, 128> sortedHighHalf()
{
    std::array<HighByte, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    std::sort(table.begin(), table.end(),
              [](const HighByte &a, const HighByte &b) { return a.codePoint < b.codePoint; });
    return table;
}

constexpr std::array<HighByte, 128> kByCodePoint = sortedHighHalf();

char byteOfCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    // The search finds the first entry not below cp, which may be a different character or the
    // end, so equality is tested afterwards. The comparison takes the full 32-bit value; narrowed
    // to 16 bits, a character such as 0x10105 would pass for 0x0105.
    const auto it = std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), cp,
                                     [](const HighByte &entry, char32_t c) { return entry.codePoint < c; });
    return it != kByCodePoint.end() && it->codePoint == cp ? static_cast<char>(it->byte) : '?';
}

// Decodes one UTF-8 sequence at `pos`; returns the number of bytes it takes, or 0
// when the bytes there do not form a well-formed sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t pos, char32_t &cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos);
    std::size_t length;
    // The smallest code point that needs this length; a smaller result means an overlong form.
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed, and the loop below must not read
    // past the end.
    if (pos + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values above the Unicode range and
    // surrogates. cp has already been changed by then, so a caller must look at the returned
    // length first.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string utf8FromCp1250(std::string_view cp1250)
{
    std::string out;
    out.reserve(cp1250.size());
    for (const char c : cp1250) {
        const auto b = static_cast<std::uint8_t>(c);
        // The unsigned copy of the byte matters: a plain char may be negative and would give a
        // wrong index.
        appendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kHighHalf[b - 0x80]});
    }
    return out;
}

std::string cp1250FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(utf8, pos, cp);
        if (length == 0) {
            // Advances by one byte only, so a good character right after a broken one is kept: C4
            // 41 gives "?A".
            out.push_back('?');
            ++pos;
        } else {
            out.push_back(byteOfCodePoint(cp));
            pos += length;
        }
    }
    return out;
}

} // namespace zb40
