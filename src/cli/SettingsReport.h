#pragma once
// Settings as zb40ctl prints them: the window's groups with their parameters,
// the event codes as the window's grid, the fields as JSON, the differences
// between two sets of settings.
#include "core/ModuleSettings.h"

#include <QString>
#include <QStringList>

namespace zb40::cli {

// Every parameter, grouped as in the window:
//   Funkcje SMS
//     Czas blokady wejść: 30 min.
// and last the group "Kody zdarzeń" as a grid of eleven columns.
QString settingsReport(const ModuleSettings &settings);

// The event-code grid: one row per row of the window, one column per event,
// with a legend of the column headings.
QString eventGrid(const ModuleSettings &settings);

// The fields that settings files and the module carry, by ModuleSettings
// name, in member order: texts as strings, list indexes as numbers (-1: no
// selection), flags and radio buttons as true or false.
QString settingsJson(const ModuleSettings &settings);

// One line per parameter that the window would show differently:
// "<label>: <value in a> → <value in b>", in the window's order (the core's
// settingsDifferences, which the window's history shows too).
QStringList settingsDifferences(const ModuleSettings &a, const ModuleSettings &b);

} // namespace zb40::cli
