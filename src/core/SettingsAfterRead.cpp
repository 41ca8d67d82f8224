/*
 * Turns a frame reading into settings, setting the network button that matches and clearing the
 * others.
 */
#include "core/SettingsAfterRead.h"

namespace zb40 {

ModuleSettings settingsAfterRead(const FrameReading &reading) {
    ModuleSettings s = reading.settings;
    s.RadioPLUS = reading.network == Network::Plus;
    s.RadioIDEA = reading.network == Network::Idea;
    s.RadioERA = reading.network == Network::Era;
    return s;
}

} // namespace zb40
