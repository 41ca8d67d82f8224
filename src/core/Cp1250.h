#pragma once
// Windows code page 1250 <-> UTF-8. The window works with UTF-8 texts; the module
// frame and the settings file hold one CP1250 byte per character.
#include <string>
#include <string_view>

namespace zb40 {

// Every byte 0 … 255 maps to one character, so any byte text survives a round
// trip through utf8FromCp1250 and cp1250FromUtf8. The five bytes that CP1250
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control code
// points of the same value, as Windows does.
std::string utf8FromCp1250(std::string_view cp1250);

// A character that has no CP1250 byte becomes '?', and so does every byte of a
// malformed UTF-8 sequence.
std::string cp1250FromUtf8(std::string_view utf8);

} // namespace zb40
