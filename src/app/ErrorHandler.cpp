#include "app/ErrorHandler.h"

#include "app/MessageBoxes.h"
#include "core/UserVisibleError.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace zb40 {
namespace {

QPointer<QWidget> &handlerWindow() {
    static QPointer<QWidget> window;
    return window;
}

// The text the installer is shown for an error, or nothing.
std::optional<QString> messageFor(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserVisibleError &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void installErrorHandler(QWidget *mainWindow) { handlerWindow() = mainWindow; }

void handleError(std::exception_ptr error) noexcept {
    try {
        if (error) {
            if (auto text = messageFor(error)) showPlainBox(handlerWindow().data(), *text);
        }
    } catch (...) {
        // Showing the message failed; the window is still enabled below.
    }
    try {
        if (QWidget *window = handlerWindow().data()) window->setEnabled(true);
    } catch (...) {
    }
}

} // namespace zb40
