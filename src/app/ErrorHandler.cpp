#include "app/ErrorHandler.h"

#include "app/MessageBoxes.h"
#include "app/ModuleCommandTexts.h"
#include "core/UserVisibleError.h"
#include "link/EVaCommError.h"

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

struct Message {
    QString text;
    QString help; // a line of the program's own under the text; empty when none
};

// What the installer is shown for an error, or nothing. A serial port's
// error keeps its own text and gets the line that says where to look.
std::optional<Message> messageFor(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EVaCommError &e) {
        return Message{e.message(), text::kPortHelp};
    } catch (const UserVisibleError &e) {
        return Message{QString::fromUtf8(e.what()), {}};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void installErrorHandler(QWidget *mainWindow) { handlerWindow() = mainWindow; }

void handleError(std::exception_ptr error) noexcept {
    try {
        if (error) {
            if (auto message = messageFor(error))
                showPlainBoxWithLine(handlerWindow().data(), message->text, message->help);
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
