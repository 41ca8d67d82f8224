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

// Makes standard input give its bytes as they are (Windows: binary mode, in
// which no CR LF is made LF and no Ctrl+Z byte ends the input, as one would in
// UTF-16 text; POSIX gives them so already).
void readStandardInputAsBytes();

} // namespace zb40::platform
