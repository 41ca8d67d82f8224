#pragma once
// The settings that the window holds after "Odczytaj" has shown a frame.
#include "core/ModuleSettings.h"
#include "core/ParameterFrame.h"

namespace zb40 {

// The window's settings after reading `reading` into a window that shows its
// design defaults: every field the read applies comes from the frame, and the
// network button is the frame's (none for network bits "11", as on a fresh
// window). OldPIN, OperPIN, NewPIN and CheckBox1, which a read never touches,
// keep their design defaults.
ModuleSettings settingsAfterRead(const FrameReading &reading);

} // namespace zb40
