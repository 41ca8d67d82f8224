/*
 * Decodes UTF-8 strictly for both public functions. They step through the bytes with sequenceAt,
 * whose zero length marks a bad sequence: shownText replaces it and goes on, while isValidUtf8
 * stops there.
 */
#include "core/ShownText.h"

namespace zb40 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are not one.
std::size_t sequenceAt(std::string_view s, std::size_t at, char32_t &code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    char32_t min = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    }
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1F;
        min = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
        min = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // The length is checked before the continuation bytes are read, so a sequence cut off at the
    // end is not read past it.
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

} // namespace

std::string shownText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(utf8, at, code);
        if (length == 0) {
            shown += kReplacement;
            ++at;
        } else {
            if (isControl(code)) shown += kReplacement;
            else shown.append(utf8.substr(at, length));
            at += length;
        }
    }
    return shown;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(bytes, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

} // namespace zb40
