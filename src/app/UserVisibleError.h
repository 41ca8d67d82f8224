#pragma once
// Base of the errors whose message the installer is shown when they end a
// reaction (the error handler shows what() in a plain message box). Standard
// C++ only, so that any library of the program can derive from it.
// what() holds UTF-8.
#include <stdexcept>
#include <string>

namespace zb40 {

class UserVisibleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zb40
