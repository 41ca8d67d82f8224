#pragma once
// When a frame saved before a write (a history entry's, a backup's) may be
// written back onto a module, so that the module ends byte-identical to it.
// The same rule for zb40ctl restore and the window's restore.
#include <optional>
#include <string>
#include <string_view>

namespace zb40 {

// Why `saved` is not a whole frame of a ZB40 module that decodes, in the
// installer's words ("ma 100 znaków zamiast 261", "nie zaczyna się od DANE",
// "nieczytelne pole CzasPol 140-141"); nothing when it is one.
std::optional<std::string> savedFrameProblem(std::string_view saved);

// Positions 1-5 and 260-261 are never sent by a write: a saved frame can be
// restored only onto a module (`current`, read without requiring it to
// decode) that already holds the saved frame's characters there.
bool holdsUnsentPositionsOf(std::string_view current, std::string_view saved);

} // namespace zb40
