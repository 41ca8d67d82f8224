#pragma once
// The program's one error handler. Every reaction (button, control, timer,
// start-up, shutdown) runs through guarded(), so an error that leaves it ends
// that reaction and lands in handleError() instead of crossing Qt's event loop.
//
// handleError(): an error the installer must see (a UserVisibleError, or a type
// registered with addVisibleErrorType) is shown in a plain message box; every
// other error (conversion failures, anything else) is shown nowhere. In every
// case the main window is enabled again.
#include "app/UserVisibleError.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace zb40 {

// Makes `mainWindow` the window that handleError() enables again and under
// which it shows its boxes. Called once by the window's start-up.
void installErrorHandler(QWidget *mainWindow);

// The window installed above, or nullptr.
QWidget *errorHandlerWindow();

// Handles the error in flight. Never throws.
void handleError(std::exception_ptr error) noexcept;

// Returns the text to show for an error, or nothing for an error that is not shown.
using ErrorMessageSource = std::function<std::optional<QString>(std::exception_ptr)>;

// Adds a source of messages: handleError() shows the first text any source gives.
void addErrorMessageSource(ErrorMessageSource source);

// Makes handleError() show errors of type E with the text message(e) gives.
// Registering the same type twice shows it once.
template <class E>
void addVisibleErrorType(std::function<QString(const E &)> message) {
    addErrorMessageSource([message = std::move(message)](std::exception_ptr p) -> std::optional<QString> {
        try {
            std::rethrow_exception(p);
        } catch (const E &e) {
            return message(e);
        } catch (...) {
            return std::nullopt;
        }
    });
}

// Wraps a reaction for QObject::connect: the returned callable runs `reaction`
// (with the signal's arguments when it takes them) and hands any error to
// handleError().
template <class F>
auto guarded(F reaction) {
    return [reaction = std::move(reaction)](auto &&...args) mutable noexcept {
        try {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                std::invoke(reaction, std::forward<decltype(args)>(args)...);
            else
                std::invoke(reaction);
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
