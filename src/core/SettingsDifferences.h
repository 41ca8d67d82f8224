#pragma once
// What changes between two sets of settings, in the window's own terms.
#include "core/ModuleSettings.h"

#include <string>
#include <vector>

namespace zb40 {

// One line per parameter that the window would show differently, in the
// window's order, UTF-8: "<label>: <value in a> → <value in b>"
// ("Limit SMS: 3 → 4 szt."). Empty when the window would show both alike.
std::vector<std::string> settingsDifferences(const ModuleSettings &a, const ModuleSettings &b);

} // namespace zb40
