#pragma once
// A path or a name from outside the program as a message shows it: control
// characters and bytes that are no UTF-8 as "�" (so a name can neither move
// a terminal's cursor nor start a line of its own), with the system's
// separators.
#include <QString>

namespace zb40 {

QString shownPath(const QString &path);

} // namespace zb40
