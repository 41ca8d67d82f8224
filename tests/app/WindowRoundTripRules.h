#pragma once
// What the window must give back after a module read followed by "Programuj",
// or after a file load followed by "Zapisz", when the installer touched
// nothing: the value read, except where the design itself changes a value on
// the way. Each such change is one rule below, written here from the window's
// description and not taken from the window's code:
//
//  module read, then "Programuj"
//   R1 a frame whose network bits are "11" selects no network: the window
//      keeps the network it had, and "Programuj" writes that network's bits
//      ("00" when no button is checked);
//   R2 with the relay Pk2 fault bit set, the Pk2 "on" bit is written 0;
//   R3 positions 138-139 other than "01" read as "bez potw." cleared and are
//      written "00";
//   R4 a list number outside its list (0, or above 99) selects nothing and is
//      written "00";
//   R5 a quarter-hour count above 99 selects no hours item: such a frame
//      cannot be programmed back at all;
//   R6 a software version below 25: a main or additional SMS number stored
//      with "F" at its end is shown as "0" and its first eight characters, and
//      written in the "F" form only when it begins with "0004848";
//   R7 the selection group of slot 1 carries only b1 and a1: its other bits
//      are written 0 (decoding keeps the top four of the group's bits);
//   R8 hexadecimal digits are written in upper case;
//   R9 the PINs and "Zmiana PIN" are never read: positions 6-7 and 240-247
//      are carried while "Zmiana PIN" is clear.
//  file load, then "Zapisz"
//   L1 a text is laid into its box's template: a leading literal ("+48" of a
//      phone number) that the text repeats is taken as it stands, the next
//      characters fill the input positions, positions the text does not reach
//      read as spaces, and characters beyond the template are dropped;
//   L2 of several buttons of one group set in the file, the one applied last
//      stays: RadioButton2 over RadioButton1, RadioButton4 over RadioButton3,
//      PLUS over ERA over IDEA;
//   L3 a list index outside its list reads as no selection and is saved -1;
//   L4 any non-zero flag byte is saved 1; a text ends at its first zero byte;
//      the reserved slot, the fill bytes and the bytes after each text are
//      saved 0.
#include "core/ModuleSettings.h"
#include "core/ParameterFrame.h"
#include "core/SettingsRecord.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace zb40test::window_rules {

// Neither a module read nor a file load touches the PINs and "Zmiana PIN":
// they keep what the window held `before`.
inline void keepSessionFields(zb40::ModuleSettings &s, const zb40::ModuleSettings &before) {
    s.OldPIN = before.OldPIN;
    s.OperPIN = before.OperPIN;
    s.NewPIN = before.NewPIN;
    s.CheckBox1 = before.CheckBox1;
}

// The network buttons of the window before a read.
enum class Prior { None, Plus, Idea, Era };

inline void checkNetwork(zb40::ModuleSettings &s, bool plus, bool idea, bool era) {
    s.RadioPLUS = plus;
    s.RadioIDEA = idea;
    s.RadioERA = era;
}

// What the window shows after a module read of `reading` into a window that
// held `session`'s PINs and the network `before` (R1, R9).
inline zb40::ModuleSettings shownAfterRead(const zb40::FrameReading &reading, Prior before,
                                           const zb40::ModuleSettings &session) {
    using zb40::Network;
    zb40::ModuleSettings s = reading.settings;
    keepSessionFields(s, session);
    const Network n = reading.network;
    if (n == Network::None)
        checkNetwork(s, before == Prior::Plus, before == Prior::Idea, before == Prior::Era);
    else
        checkNetwork(s, n == Network::Plus, n == Network::Idea, n == Network::Era);
    return s;
}

// ---- frame positions, counted from 1 ----------------------------------------

struct Span {
    int first, last;
};

// Every position "Programuj" writes while "Zmiana PIN" is clear.
inline constexpr std::array kEditedSpans{
    Span{10, 11}, Span{16, 19}, Span{24, 155}, Span{159, 167}, Span{171, 179}, Span{183, 191},
    Span{195, 203}, Span{207, 215}, Span{219, 227}, Span{231, 239}, Span{251, 259},
};

// The list numbers (R4).
inline constexpr std::array kListNumbers{10, 26, 140, 142, 144, 146, 152, 154};
// The phone numbers; the two with the old-firmware rule first (R6).
inline constexpr std::array kPhones{195, 207, 159, 171, 183, 219, 231, 251};
// The code pairs: opening and closing codes of the eleven slots (none closes
// slot 1), and the test code.
inline constexpr std::array kCodePairs{28, 38, 42, 48, 52, 58, 62, 68, 72, 78, 82, 88, 92, 98, 102,
                                       108, 112, 118, 122, 128, 132, 148};

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The two hexadecimal digits at `position`, or -1.
inline int hexAt(const std::string &frame, int position) {
    const int hi = hexDigit(frame[std::size_t(position - 1)]);
    const int lo = hexDigit(frame[std::size_t(position)]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

inline std::string upperHex(int value) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
    return buf;
}

inline std::string at(const std::string &frame, int position, int width) {
    return frame.substr(std::size_t(position - 1), std::size_t(width));
}

// What "Programuj" must write, position by position, for a frame that
// decodes, read into a window whose network was `before`; "" when it does,
// else the first position that breaks a rule and why. `written` is empty when
// the window refused to encode its settings.
inline std::string frameRuleBreak(const std::string &read, const std::optional<std::string> &written,
                                  Prior before) {
    const auto breakAt = [](int position, const std::string &why) {
        return "position " + std::to_string(position) + ": " + why;
    };
    // R5: only a time beyond 24:45 stops the programming.
    const bool refusable = hexAt(read, 16) > 99 || hexAt(read, 18) > 99;
    if (!written) return refusable ? "" : "programming refused, though every time is in its list";
    if (refusable) return "a time beyond 24:45 was programmed";
    const std::string &w = *written;
    if (w.size() != read.size()) return "frame length " + std::to_string(w.size());

    std::array<bool, 262> edited{};
    for (const Span &s : kEditedSpans)
        for (int p = s.first; p <= s.last; ++p) edited[std::size_t(p)] = true;
    for (int p = 1; p <= 261; ++p)
        if (!edited[std::size_t(p)] && w[std::size_t(p - 1)] != read[std::size_t(p - 1)])
            return breakAt(p, "a position the window does not edit changed");

    // R4, R8: list numbers.
    for (int p : kListNumbers) {
        const int v = hexAt(read, p);
        if (at(w, p, 2) != upperHex(v >= 1 && v <= 99 ? v : 0)) return breakAt(p, "list number " + at(w, p, 2));
    }
    // R8: the quarter-hour counts.
    for (int p : {16, 18})
        if (at(w, p, 2) != upperHex(hexAt(read, p))) return breakAt(p, "quarter-hour count " + at(w, p, 2));
    // R1, R2: the flag byte.
    const int flags = hexAt(read, 24);
    int want = flags;
    if ((flags & 0xC0) == 0xC0)
        want = (want & 0x3F) | (before == Prior::Idea ? 0x40 : before == Prior::Era ? 0x80 : 0x00);
    if (flags & 0x10) want &= ~0x08;
    if (at(w, 24, 2) != upperHex(want)) return breakAt(24, "flag byte " + at(w, 24, 2) + ", want " + upperHex(want));
    // R3.
    if (at(w, 138, 2) != (at(read, 138, 2) == "01" ? "01" : "00")) return breakAt(138, "bez potw. " + at(w, 138, 2));
    // R8: code pairs, each character's code again.
    for (int p : kCodePairs)
        for (int q : {p, p + 2})
            if (at(w, q, 2) != upperHex(hexAt(read, q))) return breakAt(q, "code " + at(w, q, 2));
    // R7: selection groups; slot 1 keeps b1 and a1.
    for (int slot = 1; slot <= 11; ++slot) {
        const int p = 36 + 10 * (slot - 1);
        const int v = hexAt(read, p);
        int group = v > 15 ? v >> (v > 127 ? 4 : v > 63 ? 3 : v > 31 ? 2 : 1) : v; // the top four bits
        if (slot == 1) group &= 0x05;
        if (at(w, p, 2) != upperHex(group)) return breakAt(p, "selection group " + at(w, p, 2));
    }
    // R6: the phone numbers.
    const bool oldFirmware = std::stoi(at(read, 8, 2)) < 25;
    for (std::size_t i = 0; i < kPhones.size(); ++i) {
        const int p = kPhones[i];
        std::string digits = at(read, p, 9);
        if (oldFirmware && i < 2) {
            if (digits.back() == 'F') digits = "0" + digits.substr(0, 8);
            if (digits.rfind("0004848", 0) == 0) digits = digits.substr(1) + "F";
        }
        if (at(w, p, 9) != digits) return breakAt(p, "phone number \"" + at(w, p, 9) + "\", want \"" + digits + "\"");
    }
    return "";
}

// ---- settings record ----------------------------------------------------------

// The template of each text box (L1): the literal it begins with and the number
// of input positions after it.
struct TextTemplate {
    const char *literal;
    int inputs;
};

inline TextTemplate templateOf(const std::string &field) {
    if (field == "KodTest") return {"", 2};
    if (field.rfind("MaskEdit", 0) == 0 || field.rfind("Prog", 0) == 0) return {"+48", 9};
    if (field.find("PIN") != std::string::npos) return {"", 4};
    return {"", 2}; // the event codes
}

// A command's text laid into a template (L1).
inline std::string laidIn(const std::string &utf8, TextTemplate t) {
    const QString text = QString::fromStdString(utf8);
    QString out;
    qsizetype next = 0;
    for (const char *l = t.literal; *l; ++l) {
        out += QLatin1Char(*l);
        if (next < text.size() && text[next] == QLatin1Char(*l)) ++next;
    }
    for (int i = 0; i < t.inputs; ++i) out += next < text.size() ? text[next++] : QLatin1Char(' ');
    return out.toStdString();
}

// Of the buttons of one group set, the one applied last (L2): `order` lists
// the group in the order a load applies it.
template <std::size_t N>
inline void lastAppliedStays(zb40::ModuleSettings &s, const std::array<bool zb40::ModuleSettings::*, N> &order) {
    int last = -1;
    for (std::size_t i = 0; i < N; ++i)
        if (s.*order[i]) last = int(i);
    for (std::size_t i = 0; i < N; ++i) s.*order[i] = int(i) == last;
}

// What the window shows after loading `reading` into a window that held
// `session`'s PINs (L1, L2), given the names and members of its texts.
template <class TextFields>
zb40::ModuleSettings shownAfterLoad(const zb40::RecordReading &reading, const TextFields &texts,
                                    const zb40::ModuleSettings &session) {
    using M = zb40::ModuleSettings;
    M s = reading.settings;
    keepSessionFields(s, session);
    for (const auto &f : texts) {
        const std::string name(f.name);
        if (name.find("PIN") == std::string::npos) s.*f.member = laidIn(s.*f.member, templateOf(name));
    }
    lastAppliedStays(s, std::array{&M::RadioButton1, &M::RadioButton2});
    lastAppliedStays(s, std::array{&M::RadioButton3, &M::RadioButton4});
    lastAppliedStays(s, std::array{&M::RadioIDEA, &M::RadioERA, &M::RadioPLUS});
    return s;
}

// The flag bytes of the record whose saved value is simply "set or not" (L4),
// with the radio groups by L2: offset, and the offsets of the buttons applied
// after it in its group.
inline std::string recordFlagRuleBreak(const zb40::SettingsRecordBytes &loaded,
                                       const zb40::SettingsRecordBytes &saved) {
    const auto set = [&](int offset) { return loaded[std::size_t(offset)] != 0; };
    for (int offset = 329; offset <= 400; ++offset) {
        if (offset >= 378 && offset <= 398) continue; // MaskEdit1
        bool want = set(offset);
        if (offset == 371) want = want && !set(372);
        if (offset == 373) want = want && !set(374);
        if (offset == 376) want = want && !set(377) && !set(375); // IDEA
        if (offset == 377) want = want && !set(375);              // ERA
        if (saved[std::size_t(offset)] != (want ? 1 : 0))
            return "offset " + std::to_string(offset) + ": flag saved " + std::to_string(saved[std::size_t(offset)]);
    }
    // L3: every index within its list, or -1.
    static constexpr std::array<std::pair<int, int>, 14> indexes{{{160, 4}, {164, 2}, {176, 25}, {180, 4},
                                                                 {184, 99}, {188, 99}, {192, 99}, {196, 99},
                                                                 {200, 4}, {204, 25}, {208, 99}, {212, 99},
                                                                 {216, 99}, {220, 99}}};
    const auto int32At = [](const zb40::SettingsRecordBytes &r, int offset) {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i) u = (u << 8) | r[std::size_t(offset + i)];
        return std::int32_t(u);
    };
    for (const auto &[offset, count] : indexes) {
        const std::int32_t v = int32At(loaded, offset);
        const std::int32_t want = v >= 0 && v < count ? v : -1;
        if (int32At(saved, offset) != want)
            return "offset " + std::to_string(offset) + ": index saved " + std::to_string(int32At(saved, offset));
    }
    // L4: the bytes that carry nothing.
    for (int offset : {21, 22, 31, 158, 159, 174, 175, 401, 402, 403})
        if (saved[std::size_t(offset)] != 0) return "offset " + std::to_string(offset) + ": not zero";
    return "";
}

} // namespace zb40test::window_rules
