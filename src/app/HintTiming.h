#pragma once
// Hint (tooltip) timing: a hint appears after the pointer has rested on a
// control for 1000 ms and stays up for at most 60000 ms.
class QWidget;

namespace zb40 {

inline constexpr int kHintShowDelayMs = 1000;
inline constexpr int kHintDurationMs = 60000;

// Makes the application's style report the show delay (once per
// application) and sets the display time of `root` and every widget inside it.
// The style is Qt's Fusion on every system, the one the tests see: the
// window's fixed layout and colours look the same on a Windows laptop, where
// Qt would otherwise take the system's own style, as under the tests.
void applyHintTiming(QWidget *root);

} // namespace zb40
