/*
 * Translates the session messages of a window into SessionMessage and sets or removes the reason
 * shown while a window blocks the end of the session.
 */
#include "platform/SessionEnd.h"

#include <windows.h>

namespace zb40::platform {

namespace {

std::wstring wideOf(const std::string &utf8) {
    if (utf8.empty()) return {};
    // Malformed UTF-8 is replaced, not refused; if the conversion fails, the text is empty and
    // nothing is thrown.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

} // namespace

SessionMessage sessionMessage(const void *message) {
    if (!message) return {};
    const MSG &msg = *static_cast<const MSG *>(message);
    const auto window = reinterpret_cast<std::intptr_t>(msg.hwnd);
    switch (msg.message) {
    case WM_QUERYENDSESSION: return {SessionMessage::QueryEnd, window};
    // wParam is nonzero when the session really ends and zero when it was called off.
    case WM_ENDSESSION: return {msg.wParam ? SessionMessage::End : SessionMessage::EndCancelled, window};
    default: return {};
    }
}

void blockSessionEnd(std::intptr_t window, const std::string &reason) {
    ::ShutdownBlockReasonCreate(reinterpret_cast<HWND>(window), wideOf(reason).c_str());
}

void allowSessionEnd(std::intptr_t window) { ::ShutdownBlockReasonDestroy(reinterpret_cast<HWND>(window)); }

} // namespace zb40::platform
