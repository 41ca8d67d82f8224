#include "app/ModuleCommandTexts.h"

#include "core/FrameLayout.h"
#include "core/SettingsToFix.h"

namespace zb40 {

QString text::cannotProgram(const ConversionError &e) {
    return QStringLiteral("Nie można zaprogramować: ") + QString::fromStdString(settingToFix(e));
}

std::string stateStatusText(std::string_view state) {
    if (state == "AA" || state == "55") return "  INIT";
    if (state == frame::kStatePinChange) return "  Z_PIN";
    return {};
}

std::string networkStatusText(Network network) {
    switch (network) {
    case Network::Plus: return "  -  PLUS GSM";
    case Network::Idea: return "  -  GSM IDEA";
    case Network::Era: return "  -  ERA GSM";
    case Network::None: break;
    }
    return {};
}

std::string versionStatusText(const FrameReading &reading) {
    if (reading.network == Network::None) return {};
    return "Wersja: " + reading.version + networkStatusText(reading.network);
}

} // namespace zb40
