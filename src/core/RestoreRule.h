#pragma once
// When a frame saved before a write (a history entry's, a backup's) may be
// written back onto a module, so that the module ends byte-identical to it.
// The same rule for zb40ctl restore and the window's restore.
#include <optional>
#include <string>
#include <string_view>

namespace zb40 {

// Why `saved` is not a whole frame of a ZB40 module that decodes, in the
// installer's words ("ma 22 znaki zamiast 261", "nie zaczyna się od „DANE”",
// "nieczytelne ustawienie „Czas trwania CLIP”");
// nothing when it is one.
std::optional<std::string> savedFrameProblem(std::string_view saved);

// Positions 1-5 and 260-261 are never sent by a write: a saved frame can be
// restored only onto a module (`current`, read without requiring it to
// decode) that already holds the saved frame's characters there.
bool holdsUnsentPositionsOf(std::string_view current, std::string_view saved);

} // namespace zb40

#include <vector>

namespace zb40 {

// One of the numbers by which an installer knows a site, where the module
// does not hold what a history entry's frames hold. Numbers as the window
// shows them ("+48500100206").
struct SiteNumberDifference {
    std::string label;   // "Tel. klienta", "Główny tel. progr."
    std::string module;  // in the module now
    std::string before;  // in the entry's state before its write
    std::string written; // in the frame the entry wrote; empty when it has none
};

// Whether the module now holding `current` is the module of a history entry
// whose frames are `before` and `written` (empty when the entry has none),
// judged by the site's numbers that the history lists ("Tel. klienta",
// "Główny tel. progr."). A write sends the frame position by position, so a
// write that broke off (or a module that took one character wrong) leaves each
// position holding either the state before or the frame written: each
// character of those numbers must be the one of `before` or of `written` at
// the same position. Nothing is returned for the entry's module; otherwise one
// item for each number that differs.
std::vector<SiteNumberDifference> siteNumberDifferences(std::string_view current, std::string_view before,
                                                        std::string_view written);

// "Tel. klienta: w module +48606000001, we wpisie +48500100206" (with the
// number written as well when it is another one).
std::string describeDifference(const SiteNumberDifference &difference);

} // namespace zb40

#include "core/ModuleSettings.h"

namespace zb40 {

// One of a site's numbers that programming a module with other settings
// would change. Numbers as the window shows them ("+48500100206").
struct SiteNumberChange {
    std::string label;    // "Tel. klienta", "Główny tel. progr."
    std::string module;   // in the module now
    std::string settings; // in the settings about to be programmed
};

// The site numbers ("Tel. klienta", "Główny tel. progr.") that programming
// `module` (as just read) with `settings` would change, when the module
// already holds a site: one of those numbers in it is neither empty nor the
// program's default (+48000000000). Nothing for a new module, or when the
// settings keep both numbers. Numbers are compared as the module stores them.
std::vector<SiteNumberChange> otherSiteNumbers(const ModuleSettings &module, const ModuleSettings &settings);

// Whether two sets of settings hold the same site numbers, as the module
// stores them.
bool sameSiteNumbers(const ModuleSettings &a, const ModuleSettings &b);

// "Tel. klienta: w module +48500100206, w oknie +48600000002"; `where` names
// the settings' side ("w oknie", "w pliku").
std::string describeChange(const SiteNumberChange &change, std::string_view where);

} // namespace zb40
