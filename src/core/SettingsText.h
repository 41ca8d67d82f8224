#pragma once
// Settings as text in the main window's own terms: "Czas blokady wejść: 30 min.",
// "Okres testu: 1 h. 00 min.", "Pk2: Rozw.", one line per parameter that the
// window shows, in the window's order. UTF-8.
#include "core/ModuleSettings.h"
#include "core/SettingsDescription.h"

#include <string>
#include <string_view>
#include <vector>

namespace zb40 {

// A list or radio group with nothing selected.
inline constexpr std::string_view kNothingSelected = "(brak wyboru)";
// An event code without a character, in a line of its own (show, diff, the
// history's changes): the grid's blank cell would say nothing there.
inline constexpr std::string_view kEmptyCode = "(pusty)";
// Flags.
inline constexpr std::string_view kChecked = "tak";
inline constexpr std::string_view kUnchecked = "nie";
// The network buttons have no label of their own in the window.
inline constexpr std::string_view kNetworkLabel = "Sieć";

// A masked text as its box shows it: the template's literal "+48" (whether or
// not the text starts with it), then the text's characters one per input
// position, with a space or a missing character shown as the template's
// placeholder; characters beyond the template are not shown. A control
// character (C0, DEL, C1) is shown as "�", as zb40::shownText shows it: the
// texts come from files and modules.
std::string shownText(TextTemplate textTemplate, std::string_view text);

// The item at `index`, or an empty text when the list has no such item.
std::string_view itemText(ItemList list, int index);

// One parameter as the window shows it: a label and the value of the fields
// shown together (the hours and minutes of a duration, the buttons of a radio
// group).
struct ShownParameter {
    const FieldDescription *field = nullptr; // the first of its fields
    std::string label;                       // on one line, without trailing blanks
    std::string value;
};

// Every parameter that settings files and the module carry, in the window's
// order, the event-code grid's cells last (row by row). A grid cell's label
// names its row and column: "Kody rozwarcia wejść, wejście 1",
// "Kody zwarcia wejść, Powrót zasil. zewnętrznego, Wybór zdarzeń dla telefonu klienta".
std::vector<ShownParameter> shownParameters(const ModuleSettings &settings);

// "<label>: <value>", with a single colon when the label ends with one.
std::string parameterLine(const ShownParameter &parameter);

// The label of a grid cell (see shownParameters).
std::string gridCellLabel(GridCell cell);

// A setting as messages name it: the window's label on one line, without the
// trailing colon and blanks ("Okres testu", "Czas przełączenia na numer
// dodatkowy"), the caption of a check box that has no label ("Zmiana PIN"),
// "Sieć" for the network buttons, the grid cell's label in the event-code
// grid. The minutes beside the hours take the label of the hours.
std::string settingLabel(const FieldDescription &field);

} // namespace zb40
