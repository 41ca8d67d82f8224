#pragma once
// Helpers for the program's own Polish messages, UTF-8.
#include <string>
#include <string_view>

namespace zb40 {

// A message inserted after a colon into another one continues its sentence,
// so its first letter goes to lower case: "Nie można odczytać pliku" →
// "nie można odczytać pliku". A first word that is an abbreviation or a name
// keeps its capital: "PIN", "COM3", "ZB40", "Ctrl+C", "Windows", and any word
// of several characters whose second one is not a lower-case letter. A word of
// one letter ("W mapie…", "Z pliku…") goes to lower case.
std::string continuingAfterColon(std::string_view message);

// Text in Polish quotation marks: „text”.
std::string quoted(std::string_view text);

} // namespace zb40
