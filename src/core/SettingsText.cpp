/*
 * Turns ModuleSettings into label and value texts by walking the table from settingsDescription().
 * shownParameters takes each leading field together with the joined fields after it, gets the
 * label from lineLabel or gridCellLabel and the value from lineValue, and puts the grid cells
 * last. lineValue reads the members through the pointers in the descriptions, so the field's kind
 * decides how a value is read and worded. settingLabel searches the same table and steps back from
 * a joined field to its leader, so both ways of naming a setting agree.
 */
#include "core/SettingsText.h"

#include "core/ShownText.h"

#include <algorithm>
#include <vector>

namespace zb40 {

namespace {

struct TemplateShape {
    std::string_view literal; // fixed characters before the input positions
    int positions;
    char placeholder;
};

// `None` has no literal and no positions, so shownText returns an empty text for it whatever the
// input.
TemplateShape shapeOf(TextTemplate t) {
    switch (t) {
    case TextTemplate::Phone: return {"+48", 9, '_'};
    case TextTemplate::DigitPin:
    case TextTemplate::AnyPin: return {{}, 4, '_'};
    case TextTemplate::EventCode: return {{}, 2, ' '};
    case TextTemplate::TestCode: return {{}, 2, '_'};
    case TextTemplate::None: break;
    }
    return {{}, 0, ' '};
}

// The UTF-8 text split into its characters.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone sets the length; the bytes after it are not checked here. A stray
        // continuation byte (0x80 to 0xBF) counts as a character of its own, and the one-argument
        // shownText later replaces what is malformed.
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // A sequence cut off by the end of the text is shortened to what is left, so `i` ends
        // exactly at the size.
        n = std::min(n, text.size() - i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string oneLine(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// V must be the type of the member the description points to. lineValue derives it from the kind:
// std::string for Text, bool for Flag and Choice, int for List.
template <typename V>
const V &valueOf(const ModuleSettings &s, const FieldDescription &f) {
    return s.*std::get<V ModuleSettings::*>(f.member);
}

std::string listValue(const ModuleSettings &s, const FieldDescription &f) {
    const std::string_view item = itemText(f.list, valueOf<int>(s, f));
    // itemText gives an empty text for an index outside the list, so an index of -1 reads as no
    // selection, without a unit.
    if (item.empty()) return std::string(kNothingSelected);
    std::string v(item);
    if (!f.unit.empty()) v.append(" ").append(f.unit);
    return v;
}

// The fields shown on one line: `first` and those joining it.
std::span<const FieldDescription> lineFields(std::span<const FieldDescription> all, std::size_t first) {
    // The field at `first` is taken without a test, so the span is never empty and lineValue may
    // call front(). `first` must be a valid index.
    std::size_t end = first + 1;
    while (end < all.size() && all[end].joinsPrevious) ++end;
    return all.subspan(first, end - first);
}

std::string lineValue(const ModuleSettings &s, std::span<const FieldDescription> fields) {
    const FieldDescription &f = fields.front();
    switch (f.kind) {
    case FieldKind::Text: {
        const std::string &text = valueOf<std::string>(s, f);
        // An empty text and one of blanks both give npos here. Only grid cells get this wording:
        // an empty phone number goes on to shownText and becomes "+48" with nine underscores.
        if (f.cell.row >= 0 && text.find_first_not_of(' ') == std::string::npos) return std::string(kEmptyCode);
        return shownText(f.textTemplate, text);
    }
    case FieldKind::Flag: return std::string(valueOf<bool>(s, f) ? kChecked : kUnchecked);
    case FieldKind::List: {
        std::string v;
        for (const FieldDescription &part : fields) {
            if (!v.empty()) v += ' ';
            v += listValue(s, part);
        }
        return v;
    }
    case FieldKind::Choice: {
        // As the window ends after loading: the selected button of the highest rank.
        const FieldDescription *selected = nullptr;
        // Only a strictly higher rank replaces the selected button, so the earlier one wins a tie.
        for (const FieldDescription &button : fields)
            if (valueOf<bool>(s, button) && (!selected || button.rank > selected->rank)) selected = &button;
        return std::string(selected ? selected->caption : kNothingSelected);
    }
    }
    return {};
}

// The field's own label comes first. Without one, a radio group is named as the network buttons,
// and other kinds fall back to their caption.
std::string lineLabel(const FieldDescription &f) {
    if (!f.label.empty()) return oneLine(f.label);
    if (f.kind == FieldKind::Choice) return std::string(kNetworkLabel);
    return oneLine(f.caption);
}

std::string gridColumnName(int column, bool closing) {
    // Columns 3 to 10 are numbered from 1: column 3 gives "wejście 1" and column 10 "wejście 8".
    // Other columns use their heading, with its line breaks turned into blanks.
    if (column >= 3 && column <= 10) return "wejście " + std::to_string(column - 2);
    return oneLine(gridColumnHeading(column, closing));
}

} // namespace

std::string shownText(TextTemplate textTemplate, std::string_view text) {
    const TemplateShape shape = shapeOf(textTemplate);
    // The literal is dropped from the input and put back below, so "123" and "+48123" both show as
    // "+48123______". An empty literal matches any text and removes nothing.
    if (text.substr(0, shape.literal.size()) == shape.literal) text.remove_prefix(shape.literal.size());
    const std::vector<std::string_view> chars = characters(text);
    std::string shown(shape.literal);
    for (int p = 0; p < shape.positions; ++p) {
        // A blank holds its position instead of closing the gap: "12 4" under a PIN template shows
        // as "12_4".
        const bool held = std::size_t(p) < chars.size() && chars[std::size_t(p)] != " ";
        if (held) shown += zb40::shownText(chars[std::size_t(p)]);
        else shown += shape.placeholder;
    }
    return shown;
}

std::string_view itemText(ItemList list, int index) {
    const auto items = itemTexts(list);
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || std::size_t(index) >= items.size()) return {};
    return items[std::size_t(index)];
}

std::string gridCellLabel(GridCell cell) {
    const auto row = static_cast<GridRow>(cell.row);
    // This depends on the order of GridRow: rows from ClosingCodes on belong to the closing half,
    // those before it to the opening half.
    const bool closing = row >= GridRow::ClosingCodes;
    const GridRow codes = closing ? GridRow::ClosingCodes : GridRow::OpeningCodes;
    std::string label = std::string(gridRowCaption(codes)) + ", " + gridColumnName(cell.column, closing);
    if (row != codes) label += ", " + std::string(gridRowCaption(row));
    return label;
}

std::vector<ShownParameter> shownParameters(const ModuleSettings &settings) {
    const std::span<const FieldDescription> all = settingsDescription();
    std::vector<ShownParameter> shown;
    std::vector<ShownParameter> grid;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const FieldDescription &f = all[i];
        // Joined fields are skipped because lineFields has already handed them to their leader's
        // line. They therefore disappear together with a leader that is not carried.
        if (!f.carried || f.joinsPrevious) continue;
        const std::span<const FieldDescription> fields = lineFields(all, i);
        if (f.cell.row >= 0) grid.push_back({&f, gridCellLabel(f.cell), lineValue(settings, fields)});
        else shown.push_back({&f, lineLabel(f), lineValue(settings, fields)});
    }
    // The table's order need not follow the grid, so cells are sorted by row, then by column.
    std::stable_sort(grid.begin(), grid.end(), [](const ShownParameter &a, const ShownParameter &b) {
        return a.field->cell.row != b.field->cell.row ? a.field->cell.row < b.field->cell.row
                                                      : a.field->cell.column < b.field->cell.column;
    });
    shown.insert(shown.end(), grid.begin(), grid.end());
    return shown;
}

std::string parameterLine(const ShownParameter &parameter) {
    const bool colon = !parameter.label.empty() && parameter.label.back() == ':';
    return parameter.label + (colon ? " " : ": ") + parameter.value;
}

// The field is looked up by name, not by address, so a copy of a description works too. When the
// name is not in the table, the label comes from `field` itself.
std::string settingLabel(const FieldDescription &field) {
    if (field.cell.row >= 0) return gridCellLabel(field.cell);
    const std::span<const FieldDescription> all = settingsDescription();
    std::size_t i = 0;
    while (i < all.size() && all[i].name != field.name) ++i;
    while (i > 0 && i < all.size() && all[i].joinsPrevious) --i;
    std::string label = lineLabel(i < all.size() ? all[i] : field);
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
    return label;
}

} // namespace zb40
