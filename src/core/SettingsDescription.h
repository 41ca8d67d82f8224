#pragma once
// What the main window shows for every ModuleSettings member: the group box it
// sits in, its label and unit, the caption of a check box or radio button, the
// item list of a list choice, the template of a masked text, and its cell in
// the event-code grid. Texts are the window's own, in UTF-8; a label that the
// window shows on two lines holds a line feed between them.
//
// One entry per member, in the order of the members in ModuleSettings; code
// that shows settings outside the window (the command-line tool) reads them
// from here.
#include "core/ModuleSettings.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zb40 {

enum class SettingsGroup {
    ModuleData,        // "Dane modułu ZB40"
    ProgrammingPhones, // "Dodatkowe telefony programujące"
    ReceivingPhones,   // "Telefony odbiorcze"
    PeriodicTest,      // "Funkcje testu okresowego"
    Sms,               // "Funkcje SMS"
    Clip,              // "Funkcje CLIP"
    Relays,            // "Stan przekaźników"
    EventCodes,        // "Kody zdarzeń"
};
inline constexpr int kSettingsGroupCount = 8;

// The caption of the group's box.
std::string_view groupCaption(SettingsGroup group);

enum class FieldKind { Text, List, Flag, Choice };

enum class TextTemplate {
    None,
    Phone,     // "+48" and nine digits, placeholder "_"
    DigitPin,  // four digits, placeholder "_"
    AnyPin,    // four characters, placeholder "_"
    EventCode, // two characters, placeholder " "
    TestCode,  // two optional characters, placeholder "_"
};

enum class ItemList { None, OneTo99, Even2To198, Hours, Quarters, TestKind, TestType };

// The item texts of a list, in order.
std::span<const std::string> itemTexts(ItemList list);

// The event-code grid: eleven columns (1 … 11), six rows.
enum class GridRow {
    OpeningCodes,      // "Kody rozwarcia wejść"
    OpeningMainPhone,  // flags b: "Wybór zdarzeń dla telefonu głównego"
    OpeningCustomer,   // flags a: "Wybór zdarzeń dla telefonu klienta"
    ClosingCodes,      // "Kody zwarcia wejść"
    ClosingMainPhone,  // flags c
    ClosingCustomer,   // flags d
};
inline constexpr int kGridRowCount = 6;
inline constexpr int kGridColumnCount = 11;

std::string_view gridRowCaption(GridRow row);
// The labels above a column's codes, for the opening (rows 0-2) or closing
// (rows 3-5) half, lines joined by a line feed; the inputs' columns give their
// input number ("1" … "8"). Empty for column 1's closing half, which has none.
std::string_view gridColumnHeading(int column, bool closing);

struct GridCell {
    int row = -1; // a GridRow, or -1 outside the grid
    int column = 0;
};

using SettingsMember = std::variant<std::string ModuleSettings::*, int ModuleSettings::*, bool ModuleSettings::*>;

struct FieldDescription {
    std::string_view name; // the ModuleSettings member, named after its control
    SettingsMember member;
    FieldKind kind;
    SettingsGroup group;
    std::string_view label;   // the label beside the control; empty when it has none
    std::string_view unit;    // the unit after a list ("min.", "s.", …)
    std::string_view caption; // the caption of a check box or radio button
    TextTemplate textTemplate = TextTemplate::None;
    ItemList list = ItemList::None;
    GridCell cell;
    // Shown on the line of the field before it: the minutes beside the hours,
    // the other buttons of a radio group.
    bool joinsPrevious = false;
    // Radio buttons: when a settings file sets several buttons of one group,
    // the window ends with the one of the highest rank selected (it applies
    // them in that order).
    int rank = 0;
    // False for the values that only the installer types in the window for a
    // session (OldPIN, OperPIN, NewPIN, CheckBox1): neither settings files nor
    // the module's settings carry them.
    bool carried = true;
};

// Every member of ModuleSettings, in member order.
std::span<const FieldDescription> settingsDescription();

// The entry of a member, or null.
const FieldDescription *findField(std::string_view name);

} // namespace zb40
