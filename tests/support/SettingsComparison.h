#pragma once
// One comparison of two ModuleSettings for every test: EXPECT_TRUE(sameSettings(
// actual, expected)) fails at the caller's line and lists each field that
// differs, by name, with both values. A text is shown quoted, control
// characters escaped, and followed by the codes of its characters ("2B 34 38";
// four digits above 0xFF), so that look-alike letters and spaces are told apart.
#include "core/ModuleSettings.h"
#include "core/ModuleSettingsFields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zb40test {

namespace detail {

// One character of a UTF-8 text and the bytes that hold it.
struct Character {
    unsigned code;
    std::size_t bytes;
};

// The characters of a UTF-8 text; a byte that starts no valid sequence stands
// for itself.
inline std::vector<Character> characters(const std::string &utf8)
{
    std::vector<Character> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes after the lead byte; a lead byte 80-BF or F8-FF is no lead.
        const std::size_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        bool valid = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8);
        unsigned code = lead & (0x7Fu >> extra);
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const unsigned char c = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
            valid = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3Fu);
        }
        const Character ch = valid ? Character{code, extra + 1} : Character{lead, 1};
        out.push_back(ch);
        i += ch.bytes;
    }
    return out;
}

inline std::string shown(const std::string &utf8)
{
    std::string quoted = "\"";
    std::string codes;
    std::size_t at = 0;
    for (const Character &ch : characters(utf8)) {
        char buf[12];
        std::snprintf(buf, sizeof buf, ch.code > 0xFF ? "%04X" : "%02X", ch.code);
        codes += codes.empty() ? buf : std::string(" ") + buf;
        const bool control = ch.code < 0x20 || (ch.code >= 0x7F && ch.code < 0xA0);
        if (control || (ch.bytes == 1 && ch.code >= 0x80)) {
            std::snprintf(buf, sizeof buf, "\\x%02X", ch.code);
            quoted += buf;
        } else {
            quoted += utf8.substr(at, ch.bytes);
        }
        at += ch.bytes;
    }
    return quoted + "\" (" + codes + ")";
}

inline std::string shown(int index) { return std::to_string(index); }
inline std::string shown(bool checked) { return checked ? "checked" : "clear"; }

} // namespace detail

// Raw bytes in hexadecimal, "44 41 4E 45", for a failure message.
inline std::string hexBytes(const std::string &raw)
{
    std::string out;
    for (unsigned char c : raw) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += out.empty() ? buf : std::string(" ") + buf;
    }
    return out;
}

// Every field whose value differs, one line each ("" when none does).
inline std::string settingsDifferences(const zb40::ModuleSettings &actual, const zb40::ModuleSettings &expected)
{
    std::ostringstream out;
    const auto compare = [&](const auto &fields) {
        for (const auto &f : fields)
            if (actual.*f.member != expected.*f.member)
                out << "\n  " << f.name << ": expected " << detail::shown(expected.*f.member) << ", got "
                    << detail::shown(actual.*f.member);
    };
    compare(zb40::kTextFields);
    compare(zb40::kListFields);
    compare(zb40::kFlagFields);
    compare(zb40::kChoiceFields);
    return out.str();
}

inline ::testing::AssertionResult sameSettings(const zb40::ModuleSettings &actual,
                                               const zb40::ModuleSettings &expected)
{
    const std::string differences = settingsDifferences(actual, expected);
    if (differences.empty() && actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "settings differ:"
                                         << (differences.empty() ? "\n  in a field no table lists" : differences);
}

} // namespace zb40test
