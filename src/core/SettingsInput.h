#pragma once
// Settings typed as text back into ModuleSettings: a parameter named by the
// label that the window (and "zb40ctl show") prints, or by its field's name,
// with the value as the window would show it; and a field's own value, as
// "zb40ctl show --json" prints it. A value that the window could not hold is
// refused with one message that names the parameter, the value and what is
// allowed. UTF-8 throughout.
#include "core/ModuleSettings.h"
#include "core/SettingsDescription.h"
#include "core/UserVisibleError.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zb40 {

// A name that is no parameter, or a value that the window could not hold;
// what() is the whole Polish message.
class SettingsInputError : public UserVisibleError {
public:
    using UserVisibleError::UserVisibleError;
};

// What a name reaches: the fields shown on one line (a duration's hours and
// minutes, a radio group's buttons), or a single field named by its name.
struct SettingsTarget {
    std::span<const FieldDescription> fields;
    std::string label; // the line's label as shown, or the field's name
    bool wholeLine = false;
};

// The target of `name`: a label as shown (the colon at its end and blanks
// around it may be left out; "Tel. klienta", "Okres testu", "Sieć",
// "Kody rozwarcia wejść, wejście 1"), or the name of a field that settings
// files carry ("MaskEditKlient", "CzasTestKwad", "RadioERA"). Throws
// SettingsInputError for any other name.
SettingsTarget findSettingsTarget(std::string_view name);

// Sets the target from a value as the window shows it:
//  - a phone number: nine digits, with or without "+48" in front ("_" or a
//    space for an empty position, and fewer than nine leave the rest empty);
//  - an event code: one or two characters; the test code: up to two ("_" is
//    an empty position);
//  - a list: an item's text, with or without its unit ("30", "30 min."), a
//    list of words also by the item's number from 0 ("1" for "CLIP (res)"),
//    any list by "#N" (the item's number from 0), or "(brak wyboru)";
//  - a duration line: "1 h. 30 min." as shown, or "1:30";
//  - a flag: "tak" or "nie" ("x" or "-" as the event grid shows them);
//  - a radio group's line: a button's caption or "(brak wyboru)"; one button
//    by its field name: "tak" (the others of its group are cleared) or "nie".
//    As a click in the window, a network button that becomes checked puts its
//    network's number into "Numer centrum SMS" (MaskEdit1); set that field
//    after the network to keep a number of one's own.
// Throws SettingsInputError, leaving `settings` as it was.
void setShownValue(ModuleSettings &settings, const SettingsTarget &target, std::string_view value);

// A field's own value, as settings files carry it ("zb40ctl show --json"
// prints it); each takes any value that a settings file's record can hold,
// whether or not the window could have made it (a module's memory may hold
// stray characters, or "F" in a phone number), and throws SettingsInputError,
// leaving `settings` as it was, for one that no record can hold. A text is
// stored as given: every character must have a byte in code page 1250, none
// may be U+0000 (a text ends at its first zero byte), and its bytes must fit
// its slot (20 for a phone number, 5 for the test code, 4 for an event code).
// A list's value is a signed 32-bit number: an item's number from 0, -1 for no
// selection; a number that names no item is kept, and reads back as -1.
void setFieldText(ModuleSettings &settings, const FieldDescription &field, std::string_view text);
void setFieldIndex(ModuleSettings &settings, const FieldDescription &field, long long index);
void setFieldFlag(ModuleSettings &settings, const FieldDescription &field, bool on);

} // namespace zb40
