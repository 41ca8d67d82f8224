#pragma once
// Taking a path apart, the same on every system (standard C++ only).
#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <string_view>

namespace zb40::platform {

// Where the last component of `path` starts: after the last '/' or, when
// `backslashSeparates` (Windows), the last '\' as well.
inline std::size_t lastComponentStart(std::string_view path, bool backslashSeparates) {
    const std::size_t slash = path.find_last_of(backslashSeparates ? "/\\" : "/");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The folder part of `path`: "." when it has none, "/" for a file in the root.
inline std::string folderOf(std::string_view path, bool backslashSeparates) {
    const std::size_t start = lastComponentStart(path, backslashSeparates);
    if (start == 0) return ".";
    if (start == 1) return std::string(path.substr(0, 1));
    return std::string(path.substr(0, start - 1));
}

// The last component of `path`.
inline std::string nameOf(std::string_view path, bool backslashSeparates) {
    return std::string(path.substr(lastComponentStart(path, backslashSeparates)));
}

// True when the last component of `path` is one of Windows' reserved device
// names (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9), alone or with an
// extension ("NUL.dan"), in any case, trailing spaces before the extension
// ignored ("nul .txt"). On Windows such a name means the device whatever the
// folder; elsewhere it is an ordinary name.
inline bool isReservedDeviceName(std::string_view path) {
    std::string stem = nameOf(path, true);
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// Six letters and digits at random, for the name of a new file that no other
// file may have yet.
inline std::string randomNameLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string letters(6, 'a');
    for (char &c : letters) c = kLetters[pick(generator)];
    return letters;
}

} // namespace zb40::platform
