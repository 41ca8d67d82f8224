#pragma once
// Taking a path apart, the same on every system (standard C++ only).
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
