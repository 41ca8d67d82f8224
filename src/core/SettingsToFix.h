#pragma once
// The settings behind a failed conversion, as the window names them: messages
// point the installer to the window's fields, never to the members of
// ModuleSettings or to positions in the module's memory.
#include "core/ConversionError.h"

#include <string>
#include <string_view>

namespace zb40 {

// The settings that a field of the module's memory holds (`where` of a
// ConversionError: "<name> <first>-<last>"), each in „…”, joined by ", ":
// "„Okres testu”", "„Rodzaj sygnału”, „Rodzaj testu SMS”, „Sieć”, …". What the
// window has no field for is named in words: "PIN modułu", "stan modułu",
// "wersja oprogramowania modułu". Empty when `where` is empty.
std::string settingsInField(std::string_view where);

// What cannot be read in a saved state of the module's memory, in words:
// "nieczytelne ustawienie „Czas przełączenia”", "nieczytelne ustawienia
// „Rodzaj sygnału”, „Sieć”, …", "nieczytelny PIN modułu" (`where` of the
// ConversionError from decoding it).
std::string unreadableSettings(std::string_view where);

// What the installer does when the window's settings cannot be put into the
// module's memory (`e` from encoding them): "wybierz wartość w polu „Okres
// testu”", "popraw wartość w polu „Tel. CLIP”"; for several fields "wybierz
// wartości w polach „…”, „…”".
std::string settingToFix(const ConversionError &e);

} // namespace zb40
