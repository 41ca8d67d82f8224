#pragma once
// The program's one kind of error that the installer must see. An error of
// this kind (or derived from it: the serial port's errors, the settings files'
// errors) that ends a reaction is shown by the error handler in a plain
// message box; what() is the whole text shown, in UTF-8. Every other error is
// shown nowhere. Standard C++ only, so that every library can derive from it.
#include <stdexcept>
#include <string>

namespace zb40 {

class UserVisibleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zb40
