/*
 * Renders a ModuleSettings as text: a grouped report, a grid of event codes, JSON, or a list of
 * differences. The functions keep no state and take their layout from the core's field
 * descriptions, so a field's group, grid cell and carried flag decide where it appears.
 * settingsReport prints the parameters outside the grid and leaves the rest to eventGrid. The grid
 * shows texts through their templates, whereas the JSON holds the members' plain values, which is
 * what settingsFromJson reads back.
 */
#include "cli/SettingsReport.h"

#include "core/SettingsDescription.h"
#include "core/SettingsDifferences.h"
#include "core/SettingsText.h"

#include <array>
#include <variant>

namespace zb40::cli {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Short column headings of the grid, and what they stand for.
constexpr std::array<const char *, kGridColumnCount> kColumnKeys{"Aku", "Zas", "1", "2", "3", "4",
                                                                 "5",   "6",   "7", "8", "Sab"};
// Room for a three-letter heading and a space before it. Justifying pads but does not cut, so a
// longer text would push the rest of its row to the right.
constexpr int kCellWidth = 4;

// f.member is a variant of pointers to members, and the type of the member picks the form: a flag
// becomes "x" or "-", a text goes through its template, and any other type leaves the cell empty.
QString gridCellText(const ModuleSettings &s, const FieldDescription &f) {
    return std::visit(
        [&](auto member) -> QString {
            const auto &value = s.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) return value ? QStringLiteral("x") : QStringLiteral("-");
            else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                return fromUtf8(shownText(f.textTemplate, value));
            else return {};
        },
        f.member);
}

QString jsonString(const QString &text) {
    QString quoted = QStringLiteral("\"");
    quoted.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) quoted += QLatin1Char('\\') + QString(c);
        // Control characters (C0, DEL, C1) escaped: the JSON reaches terminals too.
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            quoted += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// Headings can contain line breaks, which would tear the legend apart.
QString oneLine(std::string_view text) { return fromUtf8(text).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

} // namespace

QString eventGrid(const ModuleSettings &settings) {
    // One element more than there are columns, because cell.column counts from 1; element 0 stays
    // unused. A negative cell.row marks a field outside the grid.
    std::array<std::array<QString, kGridColumnCount + 1>, kGridRowCount> cells{};
    for (const FieldDescription &f : settingsDescription())
        if (f.cell.row >= 0) cells[std::size_t(f.cell.row)][std::size_t(f.cell.column)] = gridCellText(settings, f);

    // Measured on the QString and not on the UTF-8 bytes, where a Polish letter takes two and
    // would spoil the alignment.
    qsizetype labelWidth = 0;
    for (int row = 0; row < kGridRowCount; ++row)
        labelWidth = qMax(labelWidth, fromUtf8(gridRowCaption(GridRow(row))).size());

    QString grid = QStringLiteral("  ") + QString(labelWidth, QLatin1Char(' '));
    for (const char *key : kColumnKeys) grid += QString::fromLatin1(key).rightJustified(kCellWidth);
    grid += QLatin1Char('\n');
    // Blank cells at the end of a row would leave trailing spaces, so these are cut before the
    // line is added.
    for (int row = 0; row < kGridRowCount; ++row) {
        QString line = QStringLiteral("  ") + fromUtf8(gridRowCaption(GridRow(row))).leftJustified(labelWidth);
        for (int column = 1; column <= kGridColumnCount; ++column)
            line += cells[std::size_t(row)][std::size_t(column)].rightJustified(kCellWidth);
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        grid += line + QLatin1Char('\n');
    }
    // The numbers 1, 2 and 11 are the places of "Aku", "Zas" and "Sab" in kColumnKeys, so
    // reordering the keys means changing them here too.
    grid += QStringLiteral("  Aku: %1; Sab: %2 / %3; 1–8: wejścia\n"
                           "  Zas: %4 / %5; x: zaznaczone, -: nie\n")
                .arg(oneLine(gridColumnHeading(1, false)), oneLine(gridColumnHeading(11, false)),
                     oneLine(gridColumnHeading(11, true)), oneLine(gridColumnHeading(2, false)),
                     oneLine(gridColumnHeading(2, true)));
    // A code without a character is a blank cell above: named on a line of its own.
    for (const ShownParameter &p : shownParameters(settings))
        if (p.field->cell.row >= 0 && p.value == kEmptyCode)
            grid += QStringLiteral("  ") + fromUtf8(parameterLine(p)) + QLatin1Char('\n');
    return grid;
}

// Relies on shownParameters listing the grid's parameters last: the first one ends the loop, and
// an ordinary parameter after it would not be printed.
QString settingsReport(const ModuleSettings &settings) {
    QString report;
    const FieldDescription *previous = nullptr;
    for (const ShownParameter &p : shownParameters(settings)) {
        if (p.field->cell.row >= 0) break; // the grid follows
        // A caption is printed when the group differs from that of the parameter before, so a
        // group's parameters have to stand together. The blank line separates groups and is left
        // out before the first.
        if (!previous || previous->group != p.field->group) {
            if (previous) report += QLatin1Char('\n');
            report += fromUtf8(groupCaption(p.field->group)) + QLatin1Char('\n');
        }
        report += QStringLiteral("  ") + fromUtf8(parameterLine(p)) + QLatin1Char('\n');
        previous = p.field;
    }
    report += QLatin1Char('\n') + fromUtf8(groupCaption(SettingsGroup::EventCodes)) + QLatin1Char('\n');
    return report + eventGrid(settings);
}

// Writes exactly the fields marked as carried. settingsFromJson uses the same mark and refuses a
// missing or unknown field, so both sides have to keep to it.
QString settingsJson(const ModuleSettings &settings) {
    QStringList members;
    for (const FieldDescription &f : settingsDescription()) {
        if (!f.carried) continue;
        const QString value = std::visit(
            [&](auto member) -> QString {
                const auto &v = settings.*member;
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) return v ? QStringLiteral("true") : QStringLiteral("false");
                else if constexpr (std::is_same_v<V, int>) return QString::number(v);
                else return jsonString(QString::fromStdString(v));
            },
            f.member);
        // Both texts go into one call of arg, which replaces the markers in a single pass; with
        // chained calls, a "%2" inside a setting's text could be taken for a marker.
        members << QStringLiteral("  %1: %2").arg(jsonString(fromUtf8(f.name)), value);
    }
    return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n");
}

QStringList settingsDifferences(const ModuleSettings &a, const ModuleSettings &b) {
    QStringList lines;
    // The zb40:: is needed to reach the core's function, since this one has the same name and
    // parameters.
    for (const std::string &line : zb40::settingsDifferences(a, b)) lines << fromUtf8(line);
    return lines;
}

} // namespace zb40::cli
