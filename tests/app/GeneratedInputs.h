#pragma once
// Seeded generators of what a module or a settings file can hand the window:
// module frames that decode, and 404-byte settings records whose texts fill
// their boxes' templates. The texts carry every kind of character: digits,
// letters, punctuation, spaces, the placeholder "_", the old "F" number form,
// control characters and every byte from 0x80 up; every other position holds
// whatever a module or a damaged file may hold there.
#include "core/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace zb40test {

class GeneratedInputs {
public:
    explicit GeneratedInputs(std::uint32_t seed) : rng_(seed) {}

    // 261 characters: "DANE", a two-digit software version, hex digits of
    // either case where the layout wants numbers, anything elsewhere.
    std::string frame() {
        std::string f;
        f += "DANE";                                          // 1-4
        f += anyBytes(1);                                     // 5
        f += pick({"AA", "55", "03", "00", anyBytes(2)});     // 6-7 state
        f += version();                                       // 8-9
        f += listNumber();                                    // 10-11 CzasPrzel
        f += anyBytes(4);                                     // 12-15 module PIN
        f += quarterHours();                                  // 16-17
        f += quarterHours();                                  // 18-19
        f += anyBytes(4);                                     // 20-23
        f += hex(below(256));                                 // 24-25 flag byte
        f += listNumber();                                    // 26-27 CzasClip
        for (int slot = 1; slot <= 11; ++slot) {              // 28-137
            f += codePair(0);
            f += slot == 1 ? anyBytes(4) : codePair(0);
            f += hex(below(256));                             // selection group
        }
        f += pick({"01", "00", anyBytes(2)});                 // 138-139 CheckBox3
        for (int i = 0; i < 4; ++i) f += listNumber();        // 140-147
        f += codePair(0);                                     // 148-151 KodTest
        f += listNumber() + listNumber();                     // 152-155
        for (int i = 0; i < 7; ++i) f += anyBytes(3) + phoneDigits(0); // 156-239
        f += anyBytes(8);                                     // 240-247 OperPIN, NewPIN
        f += anyBytes(3) + phoneDigits(0);                    // 248-259 MaskEdit1
        f += anyBytes(2);                                     // 260-261
        return f;
    }

    // A whole record: texts at the full length of their boxes' templates (no
    // zero byte, which would end a text), anything beyond a text and in the
    // fill bytes, indexes in and out of their lists, any non-zero flag byte,
    // and at most one button set in each radio group.
    zb40::SettingsRecordBytes record() {
        zb40::SettingsRecordBytes r{};
        for (auto &b : r) b = std::uint8_t(below(256));
        for (int offset : {0, 32, 53, 74, 95, 116, 137, 378}) text(r, offset, "+48" + phoneDigits(1));
        text(r, 168, codeText());                                  // KodTest
        for (int i = 0; i < 21; ++i) text(r, 224 + 5 * i, codeText()); // LB … SBp
        const std::array<std::pair<int, int>, 14> indexes{{{160, 4}, {164, 2}, {176, 25}, {180, 4},
                                                          {184, 99}, {188, 99}, {192, 99}, {196, 99},
                                                          {200, 4}, {204, 25}, {208, 99}, {212, 99},
                                                          {216, 99}, {220, 99}}};
        for (const auto &[offset, count] : indexes) index(r, offset, count);
        for (int offset = 329; offset <= 370; ++offset) r[offset] = flag(); // b, a, c, d
        radioGroup(r, 371, 2);                                   // RadioButton1/2
        radioGroup(r, 373, 2);                                   // RadioButton3/4
        radioGroup(r, 375, 3);                                   // PLUS, IDEA, ERA
        r[399] = flag();
        r[400] = flag();
        return r;
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string pick(std::initializer_list<std::string> options) {
        return *(options.begin() + below(int(options.size())));
    }

    std::string anyBytes(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(below(256));
        return s;
    }

    // Two hexadecimal digits, upper or lower case.
    std::string hex(int value) {
        static const char *upper = "0123456789ABCDEF";
        static const char *lower = "0123456789abcdef";
        const char *digits = below(2) ? upper : lower;
        return {digits[value >> 4], digits[value & 15]};
    }

    // "00" … "99", often just below or at 25.
    std::string version() {
        const int v = below(3) == 0 ? 24 + below(2) : below(100);
        return {char('0' + v / 10), char('0' + v % 10)};
    }

    std::string listNumber() { return hex(below(5) ? 1 + below(99) : below(256)); }
    std::string quarterHours() { return hex(below(10) ? below(100) : below(256)); }
    std::string codePair(int lowest) { return hex(lowest + below(256 - lowest)) + hex(lowest + below(256 - lowest)); }

    // Nine characters for the positions after "+48". `lowest` is the lowest byte allowed.
    std::string phoneDigits(int lowest) {
        const auto digits = [this](int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += char('0' + below(10));
            return s;
        };
        switch (below(8)) {
        case 0: return digits(9);
        case 1: return digits(8) + "F";       // the old number form
        case 2: return "0004848" + digits(2); // written in the old form by old modules
        case 3: return std::string(9, ' ');   // an empty number
        default: break;
        }
        static const std::string punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~";
        std::string s;
        for (int i = 0; i < 9; ++i) {
            switch (below(8)) {
            case 0: s += char('0' + below(10)); break;
            case 1: s += char('A' + below(26)); break;
            case 2: s += char('a' + below(26)); break;
            case 3: s += punctuation[std::size_t(below(int(punctuation.size())))]; break;
            case 4: s += below(2) ? ' ' : '_'; break;
            case 5: s += char(0x80 + below(128)); break;
            case 6: s += below(33) == 32 ? char(0x7F) : char(std::max(lowest, below(32))); break;
            default: s += char(lowest + below(256 - lowest)); break;
            }
        }
        return s;
    }

    std::string codeText() { return {char(1 + below(255)), char(1 + below(255))}; }

    // A text slot: its length byte and characters; the rest of the slot keeps
    // what it held.
    static void text(zb40::SettingsRecordBytes &r, int offset, const std::string &s) {
        r[std::size_t(offset)] = std::uint8_t(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) r[std::size_t(offset) + 1 + i] = std::uint8_t(s[i]);
    }

    void index(zb40::SettingsRecordBytes &r, int offset, int count) {
        std::int32_t v;
        switch (below(6)) {
        case 0: v = -1; break;
        case 1: v = std::int32_t(std::uniform_int_distribution<std::uint32_t>()(rng_)); break;
        default: v = below(count); break;
        }
        const auto u = std::uint32_t(v);
        for (int i = 0; i < 4; ++i) r[std::size_t(offset + i)] = std::uint8_t(u >> (8 * i));
    }

    std::uint8_t flag() { return below(2) ? std::uint8_t(1 + below(255)) : 0; }

    void radioGroup(zb40::SettingsRecordBytes &r, int offset, int count) {
        const int chosen = below(count + 1); // `count`: none of the group
        for (int i = 0; i < count; ++i) r[std::size_t(offset + i)] = i == chosen ? std::uint8_t(1 + below(255)) : 0;
    }

    std::mt19937 rng_;
};

} // namespace zb40test
