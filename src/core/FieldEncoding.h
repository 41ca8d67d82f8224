#pragma once
// The encodings of single frame fields, both directions. Reading functions take
// the field's characters as they stand in the frame (CP1250 bytes) and return
// window values (UTF-8 texts, list indexes, bits); writing functions return the
// characters to put into the frame, always exactly the field's width.
// Failures throw ConversionError naming the field (FrameField::describe()).
#include "core/FrameLayout.h"

#include <string>
#include <string_view>

namespace zb40::field {

// Two hexadecimal digits (either case) -> 0 … 255.
int readHexNumber(std::string_view chars, const FrameField &f);
// 0 … 255 -> two upper-case hexadecimal digits; any other value throws.
std::string writeHexNumber(int value, const FrameField &f);

// A list's 1-based place as a two-digit hex number. Reading gives the 0-based
// index, or -1 when the number does not name an item of a list of `itemCount`
// items ("00" included). Writing: index + 1; -1 (no selection) gives "00".
int readListNumber(std::string_view chars, int itemCount, const FrameField &f);
std::string writeListNumber(int index, const FrameField &f);

// A duration of hours (list "0" … "24") and quarters (list "00" … "45") stored
// as one count of quarter hours. Reading: hours = n / 4 (-1 when above 24),
// quarters = n % 4. Writing refuses an index outside either list, -1 included.
struct QuarterHours {
    int hours;
    int quarters;
};
QuarterHours readQuarterHours(std::string_view chars, const FrameField &f);
std::string writeQuarterHours(int hours, int quarters, const FrameField &f);

// Flag byte (count 8) and selection group (count 4): two hex digits -> binary
// text, of which at most the first `count` characters are kept and which is
// padded on the left with "0" to `count` characters. A selection group above
// "0F" thus keeps its highest four binary digits ("1F" -> "1111").
std::string readBits(std::string_view chars, std::size_t count, const FrameField &f);
// A binary text of up to eight digits -> two upper-case hex digits.
std::string writeBits(const std::string &binary, const FrameField &f);

// A two-character code stored as the two hex digits of each character's
// CP1250 code. Reading gives the characters in UTF-8. Writing pads a shorter
// text with spaces and cuts a longer one to two characters; a code below 16 is
// written with a leading "0", so the result is always four characters.
std::string readCodePair(std::string_view chars, const FrameField &f);
std::string writeCodePair(const std::string &text);

// Software version at positions 8-9: exactly two decimal digits, else throws.
int readVersion(std::string_view chars, const FrameField &f);
// Modules before version 25 store some numbers in an older form (see below).
constexpr bool isOldFirmware(int version) { return version < 25; }

// Phone number: the nine characters after "+48" in the window's text. Reading
// gives "+48" followed by the nine stored characters; writing takes characters
// 4 … 12 of the text (whatever they are), padded with spaces to nine.
// With `oldFirmwareRule`: reading "xxxxxxxxF" gives "+480" + the first eight;
// writing nine characters that begin with "0004848" stores characters 2 … 9
// followed by "F".
std::string readPhoneNumber(std::string_view chars, bool oldFirmwareRule);
std::string writePhoneNumber(const std::string &text, bool oldFirmwareRule);

// A text in CP1250, padded with spaces or cut to `width` bytes.
std::string fitText(const std::string &utf8, std::size_t width);

} // namespace zb40::field
