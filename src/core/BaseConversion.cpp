/*
 * Converts number texts between bases by way of a 64-bit value that is kept within the signed
 * 32-bit range. A conversion between two arbitrary bases goes through decimal text, so both halves
 * apply their own checks.
 */
#include "core/BaseConversion.h"

#include "core/ConversionError.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace zb40 {

namespace {

// Held in 64 bits so that the limit plus one, used below, does not overflow.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

void checkBase(int base)
{
    if (base < 2 || base > 16)
        throw std::invalid_argument("base must lie in 2 … 16");
}

// Parses an optional sign and decimal digits into the signed 32-bit range.
std::int32_t parseDecimal(const std::string &dec)
{
    std::size_t i = 0;
    bool negative = false;
    if (dec[0] == '+' || dec[0] == '-') {
        negative = dec[0] == '-';
        i = 1;
    }
    if (i == dec.size())
        throw ConversionError(dec);
    std::int64_t magnitude = 0;
    for (; i < dec.size(); ++i) {
        const char c = dec[i];
        if (c < '0' || c > '9')
            throw ConversionError(dec);
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so a long text fails before the 64-bit value can overflow. The
        // extra one lets 2147483648 through, which is valid only with a minus sign; the check
        // after the loop settles that.
        if (magnitude > kInt32Max + 1)
            throw ConversionError(dec);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kInt32Max || value < kInt32Min)
        throw ConversionError(dec);
    return static_cast<std::int32_t>(value);
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string DEC_na_XXX(const std::string &dec, int base)
{
    checkBase(base);
    if (dec.empty())
        return {};
    const std::int64_t value = parseDecimal(dec);
    std::uint64_t magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
    if (magnitude == 0)
        return "0";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string reversed;
    while (magnitude > 0) {
        // Gives the lowest digit first, hence the reversal at the end: 26 in base 16 yields "A",
        // then "1", and returns "1A".
        reversed.push_back(kDigits[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    }
    if (value < 0)
        reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}

std::string XXX_na_DEC(const std::string &digits, int base)
{
    checkBase(base);
    if (digits.empty())
        return {};
    std::int64_t value = 0;
    for (const char c : digits) {
        const int d = digitValue(c);
        if (d < 0)
            throw ConversionError(digits);
        // A digit at or above the base simply adds its value: "1F" in base 10 gives 1 * 10 + 15 =
        // 25.
        value = value * base + d;
        if (value > kInt32Max)
            throw ConversionError(digits);
    }
    return std::to_string(value);
}

std::string XXX_na_YYY(const std::string &digits, int fromBase, int toBase)
{
    // The decimal text in the middle is empty or within 0 … 2147483647, as no sign is accepted on
    // the way in.
    return DEC_na_XXX(XXX_na_DEC(digits, fromBase), toBase);
}

} // namespace zb40
