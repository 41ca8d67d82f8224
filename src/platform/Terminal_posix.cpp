/*
 * Only the terminal check does any work here; the others are empty.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace zb40::platform {

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void useUtf8Console() {}

void readStandardInputAsBytes() {}

} // namespace zb40::platform
