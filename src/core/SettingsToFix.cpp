/*
 * Turns the place named by a ConversionError into Polish phrases for the installer. The name loses
 * its byte positions in nameOf, is split into members by membersOf, and settingsOf looks each one
 * up and labels it through settingLabel. settingsInField and unreadableSettings try kNamedParts
 * before that lookup, while settingToFix goes straight to the fields, whose kinds choose its verb.
 * When no member is known to the window, a general phrase is returned instead of a list.
 */
#include "core/SettingsToFix.h"

#include "core/MessageText.h"
#include "core/SettingsDescription.h"
#include "core/SettingsText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zb40 {

namespace {

struct NamedPart {
    std::string_view name; // the field's name in the memory's layout
    std::string_view words;
};

// Parts of the memory that no single field of the window shows.
constexpr std::array<NamedPart, 5> kNamedParts{{
    {"tag", "znacznik danych"},
    {"state", "stan modułu"},
    {"version", "wersja oprogramowania modułu"},
    {"module PIN", "PIN modułu"},
    {"ParameterFrame", "długość danych"},
}};

// The members behind the flag byte, in the window's order.
constexpr std::array<std::string_view, 6> kFlagMembers{"RodzTest",     "TypTest",      "RadioPLUS",
                                                       "RadioButton1", "RadioButton3", "CheckBox2"};

// "CzasTestGodz/CzasTestKwad 18-19" → "CzasTestGodz/CzasTestKwad".
std::string_view nameOf(std::string_view where) {
    // Only a last word made of digits and hyphens is cut off. "flag byte" and "module PIN"
    // therefore keep their second word, which the comparisons with these names need.
    const std::size_t blank = where.rfind(' ');
    if (blank == std::string_view::npos) return where;
    const std::string_view positions = where.substr(blank + 1);
    const bool range = !positions.empty() && std::all_of(positions.begin(), positions.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
    });
    return range ? where.substr(0, blank) : where;
}

// The views point into the caller's text or into kFlagMembers, so they must not outlive `where`.
// "A/B" gives "A" and "B", and a name without a slash gives itself.
std::vector<std::string_view> membersOf(std::string_view name) {
    if (name == "flag byte") return {kFlagMembers.begin(), kFlagMembers.end()};
    std::vector<std::string_view> members;
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        members.push_back(name.substr(0, slash));
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return members;
}

struct Setting {
    std::string label;
    FieldKind kind;
};

std::vector<Setting> settingsOf(std::string_view where) {
    std::vector<Setting> settings;
    for (const std::string_view member : membersOf(nameOf(where))) {
        const FieldDescription *field = findField(member);
        // A member without a field in the window is left out, so the result may be empty and the
        // callers have to provide for that.
        if (!field) continue;
        std::string label = settingLabel(*field);
        // Joined fields, such as hours and minutes, share their leader's label. Listing a label
        // once avoids naming the same box twice and keeps the singular wording; the kind kept is
        // that of the first member.
        const bool known = std::any_of(settings.begin(), settings.end(),
                                       [&](const Setting &s) { return s.label == label; });
        if (!known) settings.push_back({std::move(label), field->kind});
    }
    return settings;
}

std::string quotedList(const std::vector<Setting> &settings) {
    std::string list;
    for (const Setting &s : settings) {
        if (!list.empty()) list += ", ";
        list += quoted(s.label);
    }
    return list;
}

} // namespace

std::string settingsInField(std::string_view where) {
    // Without this test an empty place would match nothing and come out as the general "ustawienia
    // modułu".
    if (where.empty()) return {};
    const std::string_view name = nameOf(where);
    for (const NamedPart &part : kNamedParts)
        if (part.name == name) return std::string(part.words);
    const std::vector<Setting> settings = settingsOf(where);
    return settings.empty() ? std::string("ustawienia modułu") : quotedList(settings);
}

std::string unreadableSettings(std::string_view where) {
    const std::string_view name = nameOf(where);
    for (const NamedPart &part : kNamedParts)
        if (part.name == name) {
            // The adjective agrees with the part: "wersja", "długość" are feminine.
            const bool feminine = part.words.starts_with("wersja") || part.words.starts_with("długość");
            return std::string(feminine ? "nieczytelna " : "nieczytelny ") + std::string(part.words);
        }
    const std::vector<Setting> settings = settingsOf(where);
    if (settings.empty()) return "nieczytelne ustawienia modułu";
    return std::string(settings.size() == 1 ? "nieczytelne ustawienie " : "nieczytelne ustawienia ") +
           quotedList(settings);
}

std::string settingToFix(const ConversionError &e) {
    const std::vector<Setting> settings = settingsOf(e.where());
    if (settings.empty()) return "sprawdź ustawienia w oknie programu";
    // "popraw" is used only when each setting is a typed text; a mixed list gets "wybierz". The
    // empty list has returned above, since all_of would be true for it.
    const bool typed = std::all_of(settings.begin(), settings.end(),
                                   [](const Setting &s) { return s.kind == FieldKind::Text; });
    const bool one = settings.size() == 1;
    return std::string(typed ? "popraw " : "wybierz ") + (one ? "wartość w polu " : "wartości w polach ") +
           quotedList(settings);
}

} // namespace zb40
