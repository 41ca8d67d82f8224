/*
 * Turns text typed by a user into settings values, undoing the way the window shows them. A caller
 * first resolves a name with findSettingsTarget and passes the target to setShownValue, which
 * picks a parser by the kind of the target's first field. The setField functions take a field
 * directly and are looser: text and indexes need only fit the settings file. A refused value is
 * thrown as SettingsInputError before the settings are touched, so they keep their old content.
 * Much of the code relies on fields being entries of the one static table, because it compares and
 * subtracts their addresses.
 */
#include "core/SettingsInput.h"

#include "core/Cp1250.h"
#include "core/MessageText.h"
#include "core/PolishPlural.h"
#include "core/SettingsRecord.h"
#include "core/SettingsText.h"
#include "core/ShownText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace zb40 {

namespace {

constexpr std::string_view kPhonePrefix = "+48";
constexpr int kPhoneDigits = 9;

// Strips spaces and tabs, no other blanks. The result is a view into the argument and must not
// outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A label or name as compared: without blanks around it and without the colon at its end.
std::string_view nameKey(std::string_view name) {
    // Trimmed again after the colon goes, because a blank may stand before it: " Limit SMS : "
    // becomes "Limit SMS". One colon is removed, not several.
    name = trimmed(name);
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    return trimmed(name);
}

// The value as a message quotes it, control characters as "�".
std::string quotedValue(std::string_view value) { return quoted(shownText(value)); }

// Does not return, so callers may use an optional right after refusing an empty one, and
// textFromShown needs no return in its default case.
[[noreturn]] void refuse(std::string_view label, std::string_view value, std::string_view allowed) {
    throw SettingsInputError(std::string(nameKey(label)) + ": okno nie przyjmie wartości " + quotedValue(value) + "; " +
                             std::string(allowed) + ".");
}

// The text's characters in code page 1250, or nothing when one has no byte
// there or is a control character.
std::optional<std::string> printableCp1250(std::string_view utf8) {
    const std::string bytes = cp1250FromUtf8(utf8);
    // A character without a byte in the code page does not come back as itself, so the round trip
    // exposes it.
    if (utf8FromCp1250(bytes) != utf8) return std::nullopt;
    for (const char c : bytes) {
        // As a signed char, a byte from 0x80 up would be negative and fall below 0x20, refusing
        // Polish letters.
        const auto b = static_cast<unsigned char>(c);
        // Besides the control characters, this refuses the five bytes that code page 1250 leaves
        // unassigned.
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return std::nullopt;
    }
    return bytes;
}

// The whole text must be a number: "12a", " 12" and "+12" give nothing, as does a value too large
// for long long. A minus sign is accepted, so callers check the range.
std::optional<long long> integer(std::string_view text) {
    long long n = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

// std::get throws when the member is not of type V, so V must follow the kind: std::string for
// Text, int for List, bool for Flag and Choice.
template <typename V>
V &valueOf(ModuleSettings &s, const FieldDescription &f) {
    return s.*std::get<V ModuleSettings::*>(f.member);
}

int itemCount(const FieldDescription &f) { return int(itemTexts(f.list).size()); }

// ---- texts -------------------------------------------------------------

std::string textAllowed(TextTemplate t) {
    // In the table of fields, the templates left to the default are those of the PINs.
    switch (t) {
    case TextTemplate::Phone: return "podaj 9 cyfr numeru telefonu, z „+48” na początku albo bez";
    case TextTemplate::EventCode:
        return "podaj kod zdarzenia: 1 albo 2 znaki, bez znaków sterujących, ze strony kodowej 1250, albo „(pusty)”";
    case TextTemplate::TestCode:
        return "podaj kod testu: do 2 znaków, bez znaków sterujących, ze strony kodowej 1250";
    default: break;
    }
    return "ta wartość nie jest zapisywana w pliku ustawień";
}

// The phone's positions after "+48" (left out or not), each a digit or an
// empty position (`empty` characters); nothing when it is no phone number.
std::optional<std::string> phonePositions(std::string_view text, std::string_view empty) {
    // An empty text, or "+48" alone, leaves no positions and so means an empty number.
    if (text.substr(0, kPhonePrefix.size()) == kPhonePrefix) text.remove_prefix(kPhonePrefix.size());
    if (text.size() > std::size_t(kPhoneDigits)) return std::nullopt;
    std::string positions;
    for (const char c : text) {
        // An empty position becomes a space instead of being dropped, so the digits after it keep
        // their places: "500_00206" gives "500 00206".
        if (c >= '0' && c <= '9') positions += c;
        else if (empty.find(c) != std::string_view::npos) positions += ' ';
        else return std::nullopt;
    }
    return positions;
}

// Counts the bytes that do not continue a UTF-8 character, so "ż", two bytes long, counts once.
std::size_t characterCount(std::string_view utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text as the box shows it, back into the box's text.
std::string textFromShown(const FieldDescription &f, std::string_view label, std::string_view value) {
    switch (f.textTemplate) {
    case TextTemplate::Phone: {
        const auto positions = phonePositions(trimmed(value), "_ ");
        if (!positions) refuse(label, value, textAllowed(f.textTemplate));
        // Restores the blanks that trimming took off: "500100" becomes "+48500100" and three
        // spaces. phonePositions returns at most nine characters, so the subtraction cannot wrap.
        return std::string(kPhonePrefix) + *positions + std::string(kPhoneDigits - positions->size(), ' ');
    }
    case TextTemplate::EventCode:
    case TextTemplate::TestCode: {
        // A code of spaces only shows as "(pusty)", and is set back by it.
        if (f.textTemplate == TextTemplate::EventCode && value == kEmptyCode) return "  ";
        // A code is not trimmed, because a space can be part of it.
        std::string text(value);
        // "_" marks an empty position in a test code; in an event code it is an ordinary
        // character.
        if (f.textTemplate == TextTemplate::TestCode) std::replace(text.begin(), text.end(), '_', ' ');
        const std::size_t count = characterCount(text);
        if (!printableCp1250(text) || count > 2 || (f.textTemplate == TextTemplate::EventCode && count == 0))
            refuse(label, value, textAllowed(f.textTemplate));
        // Pads by characters, not bytes. More than two were refused above, so 2 - count cannot
        // wrap; an empty test code becomes two spaces.
        return text + std::string(2 - count, ' ');
    }
    default: refuse(label, value, textAllowed(f.textTemplate));
    }
}

// ---- lists -------------------------------------------------------------

bool wordList(const FieldDescription &f) { return f.list == ItemList::TestKind || f.list == ItemList::TestType; }

// Long number lists are shortened to a range, and the others are spelled out item by item.
std::string itemsAllowed(const FieldDescription &f) {
    const auto items = itemTexts(f.list);
    std::string list;
    switch (f.list) {
    case ItemList::OneTo99: list = "1, 2, …, 99"; break;
    case ItemList::Even2To198: list = "2, 4, …, 198"; break;
    case ItemList::Hours: list = "0, 1, …, 24"; break;
    default:
        for (std::size_t i = 0; i < items.size(); ++i) list += (i ? ", „" : "„") + items[i] + "”";
    }
    std::string allowed = "podaj pozycję listy (" + list + ")";
    if (!f.unit.empty()) allowed += ", z jednostką „" + std::string(f.unit) + "” albo bez";
    if (wordList(f)) allowed += ", jej numer od 0 do " + std::to_string(items.size() - 1);
    return allowed + ", „#N” (numer pozycji od 0) albo „" + std::string(kNothingSelected) + "”";
}

// The index of a shown list value, or nothing.
std::optional<int> listIndex(const FieldDescription &f, std::string_view value) {
    // Shown texts are tried before indexes, because a bare number in a number list means the value
    // shown. In the list 1 to 99, "3" gives index 2, while "#3" gives index 3, the item "4". In
    // the word lists a bare number is an index: "2" picks "SMS".
    value = trimmed(value);
    if (value == kNothingSelected) return -1;
    const auto items = itemTexts(f.list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (value == items[i]) return int(i);
        if (!f.unit.empty() && value == items[i] + " " + std::string(f.unit)) return int(i);
    }
    std::string_view number = value;
    const bool marked = !number.empty() && number.front() == '#';
    if (marked) number.remove_prefix(1);
    if (marked || wordList(f))
        if (const auto n = integer(number); n && *n >= 0 && *n < (long long)items.size()) return int(*n);
    return std::nullopt;
}

// A line of lists (a duration's hours and minutes): "1 h. 30 min." as shown,
// any combination of shown values, or "H:MM".
std::optional<std::vector<int>> durationIndexes(std::span<const FieldDescription> fields, std::string_view value) {
    value = trimmed(value);
    if (fields.size() != 2) return std::nullopt;
    // In the H:MM form both parts must be real items, so -1 is refused here: "1:30" gives indexes
    // 1 and 2. A text with a colon is not tried as any other form.
    if (const std::size_t colon = value.find(':'); colon != std::string_view::npos) {
        const auto hours = listIndex(fields[0], value.substr(0, colon));
        const auto minutes = listIndex(fields[1], value.substr(colon + 1));
        if (hours && minutes && *hours >= 0 && *minutes >= 0) return std::vector<int>{*hours, *minutes};
        return std::nullopt;
    }
    // The parts may contain spaces themselves, so each space is tried as the border. "1 h. 30
    // min." fails at the first, where "h. 30 min." is no item, and splits at the second into "1
    // h." and "30 min.". Here either part may say that nothing is selected.
    for (std::size_t space = value.find(' '); space != std::string_view::npos; space = value.find(' ', space + 1)) {
        const auto hours = listIndex(fields[0], value.substr(0, space));
        const auto minutes = listIndex(fields[1], value.substr(space + 1));
        if (hours && minutes) return std::vector<int>{*hours, *minutes};
    }
    return std::nullopt;
}

// ---- flags and radio groups ---------------------------------------------

std::optional<bool> flagValue(std::string_view value) {
    value = trimmed(value);
    if (value == kChecked || value == "x") return true;
    if (value == kUnchecked || value == "-") return false;
    return std::nullopt;
}

// The buttons of the radio group that `button` belongs to.
std::span<const FieldDescription> radioGroup(const FieldDescription &button) {
    const auto all = settingsDescription();
    // `button` must refer to an entry of the table itself; the address of a copy would give a
    // meaningless index. From RadioERA the walk goes back to RadioPLUS and the group has three
    // buttons.
    std::size_t first = std::size_t(&button - all.data());
    while (all[first].joinsPrevious) --first;
    std::size_t end = first + 1;
    while (end < all.size() && all[end].joinsPrevious) ++end;
    return all.subspan(first, end - first);
}

std::string choiceAllowed(std::span<const FieldDescription> buttons) {
    std::string allowed = "podaj ";
    for (const FieldDescription &b : buttons) allowed += "„" + std::string(b.caption) + "”, ";
    // Cuts the ", " left after the last caption.
    allowed.resize(allowed.size() - 2);
    return allowed + " albo „" + std::string(kNothingSelected) + "”";
}

// The SMS centre of each network, which the window puts into "Numer centrum SMS"
// when the network's button becomes checked.
std::optional<std::string_view> networkSmsCentre(const FieldDescription &button) {
    if (button.name == "RadioPLUS") return "+48601000310";
    if (button.name == "RadioIDEA") return "+48501200777";
    if (button.name == "RadioERA") return "+48602951111";
    return std::nullopt;
}

// Checks `selected` (none when null) and clears the others, as a click does:
// a network button that becomes checked fills in its SMS centre.
void selectButton(ModuleSettings &s, std::span<const FieldDescription> group, const FieldDescription *selected) {
    // Taken before the loop overwrites the flags. Choosing a network that is already checked thus
    // leaves MaskEdit1 as it is, along with a number entered there.
    const bool becomesChecked = selected && !valueOf<bool>(s, *selected);
    // Compares addresses, so `selected` must point into `group`, or the whole group ends up
    // cleared.
    for (const FieldDescription &b : group) valueOf<bool>(s, b) = (&b == selected);
    if (becomesChecked)
        if (const auto centre = networkSmsCentre(*selected)) s.MaskEdit1 = std::string(*centre);
}

// ---- names ---------------------------------------------------------------

struct ShownLine {
    std::string label;
    // Covers the line's first field and those that join it, as a view into the static table.
    std::span<const FieldDescription> fields;
};

const std::vector<ShownLine> &shownLines() {
    // Built once, from default settings, because only labels and fields are needed and not the
    // values. Taking the labels from shownParameters keeps accepted names equal to the shown ones.
    static const std::vector<ShownLine> lines = [] {
        std::vector<ShownLine> result;
        const auto all = settingsDescription();
        for (const ShownParameter &p : shownParameters(ModuleSettings{})) {
            const std::size_t first = std::size_t(p.field - all.data());
            std::size_t end = first + 1;
            while (end < all.size() && all[end].joinsPrevious) ++end;
            result.push_back({p.label, all.subspan(first, end - first)});
        }
        return result;
    }();
    return lines;
}

} // namespace

// Labels are tried before member names. A label selects the whole line, hours with minutes or a
// full radio group, while a member name selects one field: "CzasTestKwad" stands for the minutes
// alone. A name of blanks or a lone colon has an empty key and matches no label.
SettingsTarget findSettingsTarget(std::string_view name) {
    const std::string_view key = nameKey(name);
    for (const ShownLine &line : shownLines())
        if (!key.empty() && nameKey(line.label) == key) return {line.fields, std::string(nameKey(line.label)), true};
    const auto all = settingsDescription();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].carried && all[i].name == trimmed(name)) return {all.subspan(i, 1), std::string(all[i].name), false};
    // Reached when nothing can be set under this name; a field that exists but is not carried gets
    // a message of its own.
    const FieldDescription *f = findField(trimmed(name));
    if (f && !f->carried)
        throw SettingsInputError(quotedValue(trimmed(name)) + ": tego pola nie ma w pliku ustawień (okno trzyma je tylko do "
                                                         "zamknięcia); podaj inne ustawienie.");
    throw SettingsInputError("nie ma ustawienia " + quotedValue(name) +
                             "; podaj etykietę, którą pokazuje „zb40ctl show”, albo nazwę pola z „zb40ctl show --json”.");
}

// `target` must hold at least one field, as findSettingsTarget provides. The first field's kind
// stands for the whole line, since joined fields share one kind.
void setShownValue(ModuleSettings &settings, const SettingsTarget &target, std::string_view value) {
    const FieldDescription &f = target.fields.front();
    const std::string &label = target.label;
    switch (f.kind) {
    // textFromShown throws before the assignment takes place, so a refused text leaves the old
    // one.
    case FieldKind::Text: valueOf<std::string>(settings, f) = textFromShown(f, label, value); return;
    case FieldKind::Flag: {
        const auto on = flagValue(value);
        if (!on) refuse(label, value, "podaj „tak” albo „nie”");
        valueOf<bool>(settings, f) = *on;
        return;
    }
    case FieldKind::List: {
        if (target.fields.size() == 1) {
            const auto index = listIndex(f, value);
            if (!index) refuse(label, value, itemsAllowed(f));
            valueOf<int>(settings, f) = *index;
            return;
        }
        const auto indexes = durationIndexes(target.fields, value);
        if (!indexes)
            refuse(label, value, "podaj godziny (0–24) i minuty (00, 15, 30, 45) tak, jak je pokazuje okno, "
                                 "np. „1 h. 30 min.”, albo „1:30”");
        // durationIndexes succeeds only for two fields and then returns two indexes, so the loop
        // stays in range.
        for (std::size_t i = 0; i < target.fields.size(); ++i) valueOf<int>(settings, target.fields[i]) = (*indexes)[i];
        return;
    }
    case FieldKind::Choice: {
        // A button addressed by its member name takes yes or no. Yes selects it and clears the
        // rest of its group; no clears this button and leaves the others alone, so the group may
        // end with none selected.
        if (!target.wholeLine) {
            const auto on = flagValue(value);
            if (!on) refuse(label, value, "podaj „tak” albo „nie”");
            if (*on) selectButton(settings, radioGroup(f), &f);
            else valueOf<bool>(settings, f) = false;
            return;
        }
        const std::string_view shown = trimmed(value);
        if (shown == kNothingSelected) {
            selectButton(settings, target.fields, nullptr);
            return;
        }
        for (const FieldDescription &button : target.fields)
            if (shown == button.caption) {
                // `button` is a reference into target.fields, as the address comparison in
                // selectButton requires.
                selectButton(settings, target.fields, &button);
                return;
            }
        refuse(label, value, choiceAllowed(target.fields));
    }
    }
}

// Does not apply the field's template; the text has to fit the record in code page 1250 and hold
// no zero character.
void setFieldText(ModuleSettings &settings, const FieldDescription &field, std::string_view text) {
    // Null when the member is not a text, which leaves the capacity at 0 and leads to the refusal
    // below.
    const auto member = std::get_if<std::string ModuleSettings::*>(&field.member);
    const std::size_t capacity = member ? recordTextCapacity(*member) : 0;
    if (field.kind != FieldKind::Text || capacity == 0)
        throw SettingsInputError(std::string(field.name) + ": tego pola nie ma w pliku ustawień; podaj inne pole.");
    const std::string bytes = cp1250FromUtf8(text);
    const bool storable = utf8FromCp1250(bytes) == text && bytes.find('\0') == std::string::npos;
    // The capacity is compared with the converted bytes, so "ż" takes one place, not its two UTF-8
    // bytes.
    if (!storable || bytes.size() > capacity)
        throw SettingsInputError(std::string(field.name) + ": plik ustawień nie pomieści wartości " + quotedValue(text) +
                                 "; podaj najwyżej " + countedNoun(static_cast<long long>(capacity), kCharacters) +
                                 " ze strony kodowej 1250, bez znaku o kodzie 0.");
    // Stores the UTF-8 text as given; the converted bytes served the check alone.
    valueOf<std::string>(settings, field) = std::string(text);
}

void setFieldIndex(ModuleSettings &settings, const FieldDescription &field, long long index) {
    if (field.kind != FieldKind::List)
        throw SettingsInputError(std::string(field.name) + ": to pole nie jest listą; podaj wartość innego rodzaju.");
    // The limit is the 32-bit range, not the length of the list, and it is tested on the long long
    // before the value is narrowed to int.
    if (index < std::numeric_limits<std::int32_t>::min() || index > std::numeric_limits<std::int32_t>::max())
        throw SettingsInputError(std::string(field.name) + ": plik ustawień nie pomieści wartości " +
                                 std::to_string(index) + "; podaj numer pozycji listy od 0 do " +
                                 std::to_string(itemCount(field) - 1) + " albo -1 (brak wyboru).");
    valueOf<int>(settings, field) = int(index);
}

// Sets this one flag. Unlike selectButton, it neither clears the other buttons of a radio group
// nor fills in an SMS centre. A text or list field makes valueOf throw.
void setFieldFlag(ModuleSettings &settings, const FieldDescription &field, bool on) {
    valueOf<bool>(settings, field) = on;
}

} // namespace zb40
