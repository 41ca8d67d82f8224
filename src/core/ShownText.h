#pragma once
// Text from outside the program (a file's name or content) as a message may
// show it: control characters (C0, DEL, C1) and bytes that are not UTF-8
// become "�", so a name can neither move the terminal's cursor nor start a
// line of its own.
#include <string>
#include <string_view>

namespace zb40 {

std::string shownText(std::string_view utf8);

// Whether `bytes` are UTF-8 throughout (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

} // namespace zb40
