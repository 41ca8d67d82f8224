/*
 * Builds the printable settings sheet from the settings and a request. settingsSheet takes the
 * header lines that have a value, groups the shown parameters into sections, and fills the event
 * table from the fields that have a grid cell. Labels and cell formats come from the field
 * descriptions, so the sheet follows the window's wording. framePins stands apart: it extracts
 * from a module frame the PINs that a caller can put in the request.
 */
#include "core/SettingsSheet.h"

#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/SettingsDescription.h"
#include "core/SettingsText.h"

#include <array>
#include <variant>

namespace zb40 {

namespace {

// Line breaks inside a label become spaces, and spaces at the end are dropped, including those
// made from final line breaks: "A\nB\n" gives "A B".
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char &c : line)
        if (c == '\n') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Prefers the label, then the caption; a member without a description is shown by its own name, so
// a line never fails for lack of one.
std::string labelOf(std::string_view member) {
    const FieldDescription *f = findField(member);
    return f ? oneLine(f->label.empty() ? f->caption : f->label) : std::string(member);
}

std::string pinText(const std::string &pin, bool show) { return show ? pin : std::string(kHiddenPin); }

// The SIM card's and the new PIN get lines only with a PIN change, since framePins leaves both
// empty otherwise. Hiding replaces the text of each PIN but keeps its line.
std::vector<SheetLine> pinLines(const SheetPins &pins, bool show) {
    std::vector<SheetLine> lines{{labelOf("OldPIN"), pinText(pins.modulePin, show)}};
    lines.push_back({labelOf("CheckBox1"), std::string(pins.change ? kChecked : kUnchecked)});
    if (pins.change) {
        lines.push_back({labelOf("OperPIN"), pinText(pins.simPin, show)});
        lines.push_back({labelOf("NewPIN"), pinText(pins.newPin, show)});
    }
    return lines;
}

// The grid's cells: the field in each row and column (null where there is none).
using Grid = std::array<std::array<const FieldDescription *, kGridColumnCount + 1>, kGridRowCount>;

// Columns count from 1, hence the extra array element; index 0 is not used by eventRows. The cells
// hold addresses of the descriptions, so the range from settingsDescription() must outlive the
// grid.
Grid gridFields() {
    Grid grid{};
    for (const FieldDescription &f : settingsDescription())
        if (f.cell.row >= 0) grid[std::size_t(f.cell.row)][std::size_t(f.cell.column)] = &f;
    return grid;
}

// A box that holds nothing: every input position blank.
bool holdsNothing(TextTemplate textTemplate, std::string_view text) {
    // Compared as shown, not with empty(), because a template may draw blank positions and a
    // stored text may consist of nothing but blanks.
    const std::string shown = shownText(textTemplate, text);
    const std::string blank = shownText(textTemplate, "");
    return shown == blank;
}

// The member's type picks the format: a blank text gives the dash, a flag gives yes or no. A
// missing field or a list member gives an empty string.
std::string cellValue(const ModuleSettings &s, const FieldDescription *f) {
    if (!f) return {};
    if (const auto *text = std::get_if<std::string ModuleSettings::*>(&f->member)) {
        if (holdsNothing(f->textTemplate, s.**text)) return std::string(kSheetNone);
        return shownText(f->textTemplate, s.**text);
    }
    if (const auto *flag = std::get_if<bool ModuleSettings::*>(&f->member))
        return std::string(s.**flag ? kChecked : kUnchecked);
    return {};
}

// Input columns 3 to 10 share one heading for both events, so a suffix tells them apart. In the
// last column the closing heading alone would not name its event, so the opening heading goes in
// front.
std::string eventName(int column, bool closing) {
    if (column >= 3 && column <= 10) {
        // The window numbers the inputs' columns 1 to 8 from the left.
        return "Wejście " + std::string(gridColumnHeading(column, false)) + (closing ? ": zwarcie" : ": rozwarcie");
    }
    if (column == kGridColumnCount && closing) {
        // "Sabotaż: powrót"
        std::string back = oneLine(gridColumnHeading(column, true));
        // Lowers only an ASCII capital, one byte in UTF-8; a first letter of several bytes is left
        // alone, as changing one byte would corrupt it.
        if (!back.empty() && back[0] >= 'A' && back[0] <= 'Z') back[0] = char(back[0] - 'A' + 'a');
        return oneLine(gridColumnHeading(column, false)) + ": " + back;
    }
    return oneLine(gridColumnHeading(column, closing));
}

// Relies on the order of GridRow: below each row of codes come the main phone's flags, then the
// customer's. Each column gives its opening event first, then its closing one, so related events
// stay adjacent.
std::vector<SheetEvent> eventRows(const ModuleSettings &s) {
    const Grid grid = gridFields();
    std::vector<SheetEvent> events;
    for (int column = 1; column <= kGridColumnCount; ++column) {
        for (const bool closing : {false, true}) {
            const auto codes = std::size_t(closing ? GridRow::ClosingCodes : GridRow::OpeningCodes);
            const FieldDescription *code = grid[codes][std::size_t(column)];
            if (!code) continue; // column 1 has no closing event
            events.push_back({eventName(column, closing), cellValue(s, code),
                              cellValue(s, grid[codes + 1][std::size_t(column)]),
                              cellValue(s, grid[codes + 2][std::size_t(column)])});
        }
    }
    return events;
}

} // namespace

SettingsSheet settingsSheet(const ModuleSettings &settings, const SheetRequest &request) {
    SettingsSheet sheet;
    sheet.title = std::string(kSheetTitle);
    if (!request.origin.empty()) sheet.header.push_back({std::string(kSheetOrigin), request.origin});
    if (!request.outcome.empty()) sheet.header.push_back({std::string(kSheetOutcome), request.outcome});
    if (!request.moduleVersion.empty())
        sheet.header.push_back({std::string(kSheetModuleVersion), request.moduleVersion});
    if (!request.printedAt.empty()) sheet.header.push_back({std::string(kSheetPrintedAt), request.printedAt});

    for (const ShownParameter &p : shownParameters(settings)) {
        if (p.field->cell.row >= 0) continue; // the event codes' table
        const std::string caption(groupCaption(p.field->group));
        // Only the last section is compared, so parameters of one group must arrive next to each
        // other; a group that came back later would open a second section with the same caption.
        if (sheet.sections.empty() || sheet.sections.back().caption != caption) sheet.sections.push_back({caption, {}});
        // The type test must precede std::get, which throws when the member is not a text. A blank
        // phone then prints the dash instead of its shown form.
        const bool emptyPhone = p.field->textTemplate == TextTemplate::Phone &&
                                std::holds_alternative<std::string ModuleSettings::*>(p.field->member) &&
                                holdsNothing(TextTemplate::Phone,
                                             settings.*std::get<std::string ModuleSettings::*>(p.field->member));
        sheet.sections.back().lines.push_back({p.label, emptyPhone ? std::string(kSheetNone) : p.value});
        // The PIN boxes follow the main programming phone in the window.
        if (p.field->name == "MaskEdit2" && request.pins) {
            // The PIN lines go into the section just extended, so they depend on MaskEdit2 being
            // among the shown parameters.
            for (SheetLine &line : pinLines(*request.pins, request.showPins))
                sheet.sections.back().lines.push_back(std::move(line));
        }
    }

    sheet.eventsCaption = std::string(groupCaption(SettingsGroup::EventCodes));
    // Where each code goes: the receiving numbers by the window's labels.
    sheet.eventHeadings = {"Zdarzenie", "Kod", "Na tel. główny SMS", "Na tel. klienta"};
    sheet.events = eventRows(settings);
    sheet.siteCaption = "Dane obiektu";
    const SheetSite &site = request.site;
    // Unlike the header's lines, these stay when their value is empty.
    sheet.site = {{"Obiekt", site.site},
                  {"Adres obiektu", site.address},
                  {"Numer karty SIM modułu", site.simNumber},
                  {"Numer abonenta w stacji monitorowania", site.subscriber},
                  {"Firma instalatora", site.installer}};
    sheet.notesCaption = "Uwagi";
    sheet.signatures = {"Podpis instalatora", "Podpis klienta"};
    return sheet;
}

// A label that already ends in a colon gets only a space, so "Kod:" and "Kod" with the value 12
// both give "Kod: 12".
std::string sheetLineText(const SheetLine &line) {
    const bool colon = !line.label.empty() && line.label.back() == ':';
    return line.label + (colon ? " " : ": ") + line.value;
}

std::optional<SheetPins> framePins(std::string_view frame) {
    const auto field = [&](const FrameField &f) { return utf8FromCp1250(frame.substr(f.offset(), f.width)); };
    // Must come before the first call of field, since substr throws when an offset lies past the
    // frame's end. A longer frame is accepted and its excess ignored.
    if (frame.size() < kFrameLength) return std::nullopt;
    SheetPins pins;
    pins.modulePin = field(frame::kModulePin);
    // Only an exact match of the state field counts as a change; with any other state simPin and
    // newPin stay empty, whatever the frame holds there.
    pins.change = frame.substr(frame::kState.offset(), frame::kState.width) == frame::kStatePinChange;
    if (pins.change) {
        pins.simPin = field(frame::kOperPIN);
        pins.newPin = field(frame::kNewPIN);
    }
    return pins;
}

} // namespace zb40
