#pragma once
// The program's one error handler. Every reaction (button, control, timer,
// start-up, shutdown) runs through guarded(), so an error that leaves it ends
// that reaction and lands in handleError() instead of crossing Qt's event loop.
//
// handleError(): a UserVisibleError (the serial port's errors, the settings
// files' errors) is shown in a plain message box with its text; every other
// error (conversion failures, anything else) is shown nowhere. In every case
// the main window is enabled again.
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace zb40 {

// Makes `mainWindow` the window that handleError() enables again and under
// which it shows its boxes. Called once by the window's start-up.
void installErrorHandler(QWidget *mainWindow);

// Handles the error in flight. Never throws.
void handleError(std::exception_ptr error) noexcept;

namespace detail {
// The reaction with the signal's arguments when it takes them, else without.
// (A function of its own: clang before 17 compiles both branches of this test
// in a generic lambda.)
template <class F, class... Args>
void runReaction(F &reaction, Args &&...args) {
    if constexpr (std::is_invocable_v<F &, Args...>)
        std::invoke(reaction, std::forward<Args>(args)...);
    else
        std::invoke(reaction);
}
} // namespace detail

// Wraps a reaction for QObject::connect: the returned callable runs `reaction`
// (with the signal's arguments when it takes them) and hands any error to
// handleError().
template <class F>
auto guarded(F reaction) {
    return [reaction = std::move(reaction)](auto &&...args) mutable noexcept {
        try {
            detail::runReaction(reaction, std::forward<decltype(args)>(args)...);
        } catch (...) {
            handleError(std::current_exception());
        }
    };
}

// Runs `step` at once under the same rule (for start-up and shutdown steps).
template <class F>
void runGuarded(F &&step) noexcept {
    try {
        std::invoke(std::forward<F>(step));
    } catch (...) {
        handleError(std::current_exception());
    }
}

} // namespace zb40
