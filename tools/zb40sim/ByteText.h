#pragma once
// Bytes as readable text and back: the log shows what went over the line, and
// --write-answer takes escapes so that a test can ask for "O\r\n".
#include <string>
#include <string_view>

namespace zb40sim {

// Printable ASCII stays as it is (a backslash doubles); CR, LF and TAB become
// \r, \n, \t; every other byte becomes \xHH.
std::string escapeBytes(std::string_view bytes);

// The reverse of escapeBytes, also accepting \0. Returns false on a malformed
// escape (a lone backslash at the end, \x without two hex digits, an unknown letter).
bool unescapeBytes(std::string_view text, std::string &bytes);

} // namespace zb40sim
