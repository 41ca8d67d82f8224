#include "core/RestoreRule.h"

#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"

namespace zb40 {

std::optional<std::string> savedFrameProblem(std::string_view saved) {
    if (saved.size() != kFrameLength)
        return "ma " + std::to_string(saved.size()) + " znaków zamiast " + std::to_string(kFrameLength);
    if (saved.substr(0, frame::kDataTag.size()) != frame::kDataTag) return std::string("nie zaczyna się od DANE");
    try {
        decodeFrame(std::string(saved));
    } catch (const ConversionError &e) {
        return "nieczytelne pole " + e.where();
    }
    return std::nullopt;
}

bool holdsUnsentPositionsOf(std::string_view current, std::string_view saved) {
    if (current.size() != kFrameLength || saved.size() != kFrameLength) return false;
    // 1-5 before the first position sent, 260-261 after the last.
    const std::size_t head = frame::kFirstSentPosition - 1;
    const std::size_t tail = frame::kLastSentPosition;
    return current.substr(0, head) == saved.substr(0, head) && current.substr(tail) == saved.substr(tail);
}

} // namespace zb40
