#pragma once
// What the list of a history entry's changes is headed with: the changes
// made only when the write was verified; for a write that broke off, was not
// checked or whose end is unknown, the changes intended, with a line that the
// module may hold part of them; for a write the module did not take, that
// nothing changed. The history dialog and `zb40ctl history --long` both
// head their lists so.
#include "core/WriteEnd.h"

#include <string>

namespace zb40 {

struct ChangeViewHeading {
    std::string title;   // "Zmiany wprowadzone tym programowaniem:"
    std::string caution; // a line under the title; empty when none
    bool listsChanges = true; // false: nothing was sent, no list follows
};

ChangeViewHeading changeViewHeading(const WriteEnd &end);

} // namespace zb40
