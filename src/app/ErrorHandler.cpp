#include "app/ErrorHandler.h"

#include "app/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace zb40 {
namespace {

QPointer<QWidget> &handlerWindow() {
    static QPointer<QWidget> window;
    return window;
}

std::vector<ErrorMessageSource> &messageSources() {
    static std::vector<ErrorMessageSource> sources;
    return sources;
}

std::optional<QString> messageFor(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserVisibleError &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    for (const auto &source : messageSources())
        if (auto text = source(error)) return text;
    return std::nullopt;
}

} // namespace

void installErrorHandler(QWidget *mainWindow) { handlerWindow() = mainWindow; }

QWidget *errorHandlerWindow() { return handlerWindow().data(); }

void addErrorMessageSource(ErrorMessageSource source) { messageSources().push_back(std::move(source)); }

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
