#pragma once
// The console a command-line program writes to.
namespace zb40::platform {

// Standard error is a terminal (a Windows console), on which progress may be
// redrawn in place; false for a file, a pipe or the NUL device.
bool standardErrorIsTerminal();

// Makes the console show UTF-8 output as such (Windows: the console's output
// code page, set back to what it was when the program ends, normally or by a
// Ctrl+C, Ctrl+Break or the console's closing that nothing of the program
// takes; POSIX terminals take UTF-8 already). Nothing else changes.
void useUtf8Console();

} // namespace zb40::platform
