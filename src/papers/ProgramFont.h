#pragma once
// The program's own font: DejaVu Sans (regular and bold), built into the
// program, so that the window, its dialogs, the guide and the settings sheet's
// PDF show every Polish letter with the same metrics on every system, also
// where the system has no such font (Windows, Qt's offscreen platform there).
#include <QString>

namespace zb40 {

// The family of the program's font: "DejaVu Sans".
QString programFontFamily();

// Registers the built-in font files with Qt's font database (once; later
// calls do nothing). Needs a QGuiApplication. False when a file could not be
// registered.
bool registerProgramFont();

// registerProgramFont, and the application's default font takes the program's
// family (its size stays the platform's). Call it once at start, before the
// first widget.
void useProgramFont();

} // namespace zb40
