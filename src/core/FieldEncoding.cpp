/*
 * Converts single fields of the module frame between their stored characters and the values the
 * program works with. Numbers, list choices, times, bits and codes are stored as hexadecimal
 * digits, phone numbers as CP1250 characters, the version as decimal digits. Failed number
 * conversions are reported with the field's description.
 */
#include "core/FieldEncoding.h"

#include "core/BaseConversion.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"

namespace zb40::field {

namespace {

constexpr std::string_view kPhonePrefix = "+48";
constexpr std::size_t kPhoneDigits = 9;
constexpr std::string_view kOldFirmwareStart = "0004848";

// Converts between bases and reports a failure as a failure of the field.
std::string convert(std::string_view chars, int fromBase, int toBase, const FrameField &f)
{
    // The inner error knows only the text; it is thrown again with the field's description added.
    try {
        return XXX_na_YYY(std::string(chars), fromBase, toBase);
    } catch (const ConversionError &) {
        throw ConversionError(std::string(chars), f.describe());
    }
}

std::string padLeft(std::string text, std::size_t width, char fill)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), fill);
    return text;
}

} // namespace

int readHexNumber(std::string_view chars, const FrameField &f)
{
    return std::stoi(convert(chars, 16, 10, f));
}

std::string writeHexNumber(int value, const FrameField &f)
{
    // Two hexadecimal digits hold no more than 255; 10 is written as "0A".
    if (value < 0 || value > 255)
        throw ConversionError(std::to_string(value), f.describe());
    return padLeft(DEC_na_XXX(std::to_string(value), 16), 2, '0');
}

int readListNumber(std::string_view chars, int itemCount, const FrameField &f)
{
    // Stored numbers start at 1: "01" gives index 0, while "00" or a number above itemCount gives
    // -1.
    const int index = readHexNumber(chars, f) - 1;
    return index >= 0 && index < itemCount ? index : -1;
}

std::string writeListNumber(int index, const FrameField &f)
{
    // The reverse shift, so index -1 is written as "00".
    return writeHexNumber(index + 1, f);
}

QuarterHours readQuarterHours(std::string_view chars, const FrameField &f)
{
    const int count = readHexNumber(chars, f);
    const int hours = count / 4;
    // "32" is 50 quarters, so 12 hours and 2 quarters. From 25 hours up the hours become -1, but
    // the quarters are still returned.
    return {hours < 25 ? hours : -1, count % 4};
}

std::string writeQuarterHours(int hours, int quarters, const FrameField &f)
{
    if (hours < 0 || hours > 24 || quarters < 0 || quarters > 3)
        throw ConversionError(std::to_string(hours) + ":" + std::to_string(quarters), f.describe());
    return writeHexNumber(4 * hours + quarters, f);
}

std::string readBits(std::string_view chars, std::size_t count, const FrameField &f)
{
    // The conversion drops leading zeros and the padding puts them back: "05" with a count of 8
    // gives "101", then "00000101".
    std::string binary = convert(chars, 16, 2, f);
    if (binary.size() > count)
        binary.resize(count);
    return padLeft(std::move(binary), count, '0');
}

std::string writeBits(const std::string &binary, const FrameField &f)
{
    std::string hex = convert(binary, 2, 16, f);
    // The result must fit one byte; "100000000" gives "100" and is refused.
    if (hex.size() > 2)
        throw ConversionError(binary, f.describe());
    return padLeft(std::move(hex), 2, '0');
}

std::string readCodePair(std::string_view chars, const FrameField &f)
{
    std::string bytes;
    // Two hexadecimal digits make one CP1250 byte, so "4142" reads as "AB"; an odd last character
    // is ignored.
    for (std::size_t i = 0; i + 1 < chars.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(convert(chars.substr(i, 2), 16, 10, f)) & 0xFF));
    return utf8FromCp1250(bytes);
}

std::string writeCodePair(const std::string &text)
{
    std::string out;
    for (const char c : fitText(text, 2)) {
        // Without the unsigned cast a byte above 0x7F could turn negative and be written with a
        // minus sign.
        const int code = static_cast<unsigned char>(c);
        out += padLeft(DEC_na_XXX(std::to_string(code), 16), 2, '0');
    }
    return out;
}

int readVersion(std::string_view chars, const FrameField &f)
{
    if (chars.size() != 2)
        throw ConversionError(std::string(chars), f.describe());
    // Plain decimal, unlike the other numbers here: "12" means 12, not 18.
    for (const char c : chars)
        if (c < '0' || c > '9')
            throw ConversionError(std::string(chars), f.describe());
    return (chars[0] - '0') * 10 + (chars[1] - '0');
}

std::string readPhoneNumber(std::string_view chars, bool oldFirmwareRule)
{
    std::string stored(chars);
    // Undoes the rotation in writePhoneNumber: "00484812F" becomes "000484812" again.
    if (oldFirmwareRule && stored.size() == kPhoneDigits && stored.back() == 'F')
        stored = "0" + stored.substr(0, kPhoneDigits - 1);
    return std::string(kPhonePrefix) + utf8FromCp1250(stored);
}

std::string writePhoneNumber(const std::string &text, bool oldFirmwareRule)
{
    const std::string bytes = cp1250FromUtf8(text);
    // The prefix is cut off by its length and not compared. A text of three bytes or fewer leaves
    // no digits, and the field is filled with blanks.
    std::string digits = bytes.size() > kPhonePrefix.size() ? bytes.substr(kPhonePrefix.size(), kPhoneDigits)
                                                            : std::string();
    digits.resize(kPhoneDigits, ' ');
    // Drops the first zero and appends "F", which keeps the nine characters: "000484812" becomes
    // "00484812F".
    if (oldFirmwareRule && digits.starts_with(kOldFirmwareStart))
        digits = digits.substr(1) + "F";
    return digits;
}

std::string fitText(const std::string &utf8, std::size_t width)
{
    std::string bytes = cp1250FromUtf8(utf8);
    // Cut or filled after the conversion, when each character is one byte, so the width counts
    // characters and none is split.
    bytes.resize(width, ' ');
    return bytes;
}

} // namespace zb40::field
