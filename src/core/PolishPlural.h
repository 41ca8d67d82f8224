#pragma once
// Polish plural forms: a number meets a noun by the number's last digits.
//   1                        -> one:  "1 znak"
//   2-4, 22-24, 32-34, ...   -> few:  "2 znaki", "22 znaki"
//   0, 5-21, 25-31, 112, ... -> many: "5 znaków", "12 znaków", "112 znaków"
#include <string>
#include <string_view>

namespace zb40 {

enum class PluralForm { One, Few, Many };

PluralForm polishPluralForm(long long count);

// The three forms of one noun (or noun phrase), as the number takes them.
struct PolishNoun {
    std::string_view one;  // 1 znak
    std::string_view few;  // 2 znaki
    std::string_view many; // 5 znaków
};

// The noun form that goes with `count`.
std::string_view pluralWord(long long count, const PolishNoun &noun);

// The number and the noun: "404 znaki", "1 znak", "5 znaków".
std::string countedNoun(long long count, const PolishNoun &noun);

// Nouns that messages count.
inline constexpr PolishNoun kCharacters{"znak", "znaki", "znaków"};
inline constexpr PolishNoun kProblems{"problem", "problemy", "problemów"};
inline constexpr PolishNoun kLines{"wiersz", "wiersze", "wierszy"};
inline constexpr PolishNoun kEntries{"wpis", "wpisy", "wpisów"};
inline constexpr PolishNoun kFiles{"plik", "pliki", "plików"};
inline constexpr PolishNoun kBytes{"bajt", "bajty", "bajtów"};
inline constexpr PolishNoun kRequests{"zapytanie", "zapytania", "zapytań"};
inline constexpr PolishNoun kOtherSkippedLines{"inny pominięty wiersz", "inne pominięte wiersze",
                                               "innych pominiętych wierszy"};
// "… i 5 innych problemów": what a capped list of problems or notes leaves out.
inline constexpr PolishNoun kOtherProblems{"inny problem", "inne problemy", "innych problemów"};
inline constexpr PolishNoun kOtherNotes{"inna uwaga", "inne uwagi", "innych uwag"};
inline constexpr PolishNoun kOtherChanges{"inna zmiana", "inne zmiany", "innych zmian"};

} // namespace zb40
