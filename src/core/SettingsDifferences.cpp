/*
 * Renders both settings as shown parameters, pairs them by index and reports the pairs whose
 * values differ.
 */
#include "core/SettingsDifferences.h"

#include "core/SettingsText.h"

namespace zb40 {

std::vector<std::string> settingsDifferences(const ModuleSettings &a, const ModuleSettings &b) {
    const std::vector<ShownParameter> shownA = shownParameters(a);
    const std::vector<ShownParameter> shownB = shownParameters(b);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < shownA.size() && i < shownB.size(); ++i) {
        if (shownA[i].value == shownB[i].value) continue;
        // Copying a's entry keeps its other parts, so parameterLine formats the joined values like
        // a single one.
        ShownParameter both = shownA[i];
        both.value += " → " + shownB[i].value;
        lines.push_back(parameterLine(both));
    }
    return lines;
}

} // namespace zb40
