/*
 * Turns raw bytes into readable text on one line and back. Escaping cannot fail, whereas
 * unescaping checks each escape and stops at the first bad one. Text made by escapeBytes comes
 * back as the same bytes, because every backslash in it is doubled.
 */
#include "ByteText.h"

#include <cstdio>

namespace zb40sim {

std::string escapeBytes(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c < 0x7f) {
                out += static_cast<char>(c);
            } else {
                // Room for four characters and the closing zero: byte 0x07 becomes \x07.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On failure bytes holds what was decoded before the bad escape, so the result must be checked
// first.
bool unescapeBytes(std::string_view text, std::string &bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': bytes += '\\'; break;
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case '0': bytes += '\0'; break;
        case 'x': {
            // i is on the x here, so the digits lie at i + 1 and i + 2; \x41 gives 4 * 16 + 1 =
            // 65, the letter A.
            if (i + 2 >= text.size()) return false;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

} // namespace zb40sim
